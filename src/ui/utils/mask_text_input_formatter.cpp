/*
 * Fits typed text to a mask in fit(), which walks the mask and the upper-cased text side by side
 * and backs both format() and cursorAfter(). validate() runs format() on each edit, moves the
 * cursor only when the text changed, and calls the text complete once it is as long as the mask.
 * setMask() emits changed() so an attached field validates again.
 */
#include "mask_text_input_formatter.h"

const QHash<QChar, QRegularExpression> &MaskTextInputFormatter::maskTranslator()
{
    static const QHash<QChar, QRegularExpression> translator{
        {u'#', QRegularExpression(QStringLiteral("^[0-9A-Z]$"))},
        {u'H', QRegularExpression(QStringLiteral("^[HR]$"))},
    };
    return translator;
}

void MaskTextInputFormatter::setMask(const QString &mask)
{
    if (m_mask == mask) return;
    m_mask = mask;
    emit maskChanged();
    emit changed();
}

namespace {
bool fitsAnyClass(const QString &mask, QChar c)
{
    const auto &classes = MaskTextInputFormatter::maskTranslator();
    // A character counts as typable only for classes whose letter appears in this mask, so with
    // "C-####" the "H" class is never consulted.
    for (auto it = classes.constBegin(); it != classes.constEnd(); ++it)
        if (mask.contains(it.key()) && it.value().match(QString(c)).hasMatch()) return true;
    return false;
}

// Walks the mask over the text; `consumed` counts the characters of the text used up.
QString fit(const QString &mask, const QString &text, qsizetype limit, qsizetype *written)
{
    const auto &classes = MaskTextInputFormatter::maskTranslator();
    const QString upper = text.toUpper();
    QString out;
    qsizetype in = 0;
    qsizetype writtenAtLimit = -1;
    // For "C-####-####-####" and "c1234": "C" is fixed and typed, so it is taken; "-" is fixed,
    // but "1" fits "#", so the dash is inserted without using input; "1234" fill the "#"s; the
    // text then runs out before the next dash, giving "C-1234". `written` gets the output length
    // at the moment `limit` input characters were used up, or the full length if that never
    // happens.
    for (qsizetype m = 0; m < mask.size() && in < upper.size(); ++m) {
        const QChar letter = mask.at(m);
        const auto cls = classes.constFind(letter);
        if (cls == classes.constEnd()) {
            // A fixed character: one typed as such is taken, not repeated.
            // Signs no mask letter takes (a pasted text's leading blanks) go first.
            while (in < upper.size() && upper.at(in) != letter && !fitsAnyClass(mask, upper.at(in))) {
                ++in;
                if (in == limit) writtenAtLimit = out.size();
            }
            if (in == upper.size()) break;
            out += letter;
            if (upper.at(in) == letter) {
                ++in;
                if (in == limit) writtenAtLimit = out.size();
            }
            continue;
        }
        while (in < upper.size() && !cls->match(QString(upper.at(in))).hasMatch()) {
            ++in;
            if (in == limit) writtenAtLimit = out.size();
        }
        if (in == upper.size()) break;
        out += upper.at(in++);
        if (in == limit) writtenAtLimit = out.size();
    }
    if (written) *written = writtenAtLimit < 0 ? out.size() : writtenAtLimit;
    return out;
}
} // namespace

QString MaskTextInputFormatter::format(const QString &text) const
{
    if (m_mask.isEmpty()) return text.toUpper();
    return fit(m_mask, text, -1, nullptr);
}

int MaskTextInputFormatter::cursorAfter(const QString &text, int typed) const
{
    if (m_mask.isEmpty()) return typed;
    // With this mask and "c1234", typed 1 gives 1 (after "C") and typed 2 gives 3 (after "C-1").
    if (typed <= 0) return 0;
    qsizetype written = 0;
    fit(m_mask, text, typed, &written);
    return int(written);
}

QValidator::State MaskTextInputFormatter::validate(QString &input, int &pos) const
{
    const QString formatted = format(input);
    if (formatted != input) {
        pos = cursorAfter(input, pos);
        input = formatted;
    }
    // fit() writes at most one character per mask position, so only a text filled to the last
    // position reaches the mask's length.
    return formatted.size() == m_mask.size() || m_mask.isEmpty() ? Acceptable : Intermediate;
}
