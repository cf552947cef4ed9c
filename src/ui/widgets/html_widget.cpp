/*
 * Turns the host's HTML source for an item into text the toolkit's rich text can draw. refresh()
 * fetches the source on every update, cleanSource() patches it, and restyle() wraps it through
 * styled() into m_html with the current font size, text colour and customer flag. Changing the
 * font size or text colour restyles the stored source without asking the host again. A tapped link
 * goes through escapeLink() and opens in a detached coroutine.
 */
#include "html_widget.h"

#include "model/customer.h"
#include "model/gc.h"
#include "ui/app_theme.h"
#include "ui/font.h"
#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

void replaceAll(QString &text, const QRegularExpression &pattern, const QString &with) { text.replace(pattern, with); }

// What a browser or mail program takes for syntax, each as the escape it needs.
constexpr std::array<std::pair<char16_t, const char16_t *>, 9> kFirstEscapes{{
    {u'\r', u"%0d"}, {u'\n', u"%0a"}, {u'\t', u"%09"}, {u'\u00b0', u"%b0"}, {u' ', u"%20"},
    {u'"', u"%22"}, {u'<', u"%3c"}, {u'>', u"%3e"}, {u'#', u"%23"},
}};
// Applied after lone percent signs are handled; each escape it writes is itself a valid %XX
// sequence.
constexpr std::array<std::pair<char16_t, const char16_t *>, 10> kThirdEscapes{{
    {u'{', u"%7b"}, {u'}', u"%7d"}, {u'|', u"%7c"}, {u'\\', u"%5c"}, {u'^', u"%5e"},
    {u'~', u"%7e"}, {u'[', u"%5b"}, {u']', u"%5d"}, {u'`', u"%60"}, {u'+', u"%2b"},
}};

template <std::size_t N>
void escapeEach(QString &text, const std::array<std::pair<char16_t, const char16_t *>, N> &escapes)
{
    for (const auto &[c, escape] : escapes) text.replace(QChar(c), QString::fromUtf16(escape));
}

// The size of each header level against the text, as the toolkit draws them.
constexpr std::array<double, 6> kHeaderScale{2.0, 1.5, 1.2, 1.0, 0.8, 0.7};

} // namespace

void HtmlWidgetState::setFontSize(int size)
{
    // Zero or negative sizes are ignored, and an unchanged size skips both restyle and rebuild.
    if (size <= 0 || size == m_fontSize) return;
    m_fontSize = size;
    restyle();
    rebuild();
}

void HtmlWidgetState::setTextColor(const QColor &color)
{
    if (color == m_textColor) return;
    m_textColor = color;
    restyle();
    rebuild();
}

QString HtmlWidgetState::cleanSource(const QString &source)
{
    // A null source stays null, so hasSource() tells a missing source from an empty one.
    if (source.isNull()) return source;
    QString out = source;
    out.remove(QStringLiteral("asset:"));
    static const QRegularExpression emptyParagraph(QStringLiteral("<p(.*)>\\s*</p>"),
                                                   QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::UseUnicodePropertiesOption);
    // \1 puts the paragraph's own attributes back, so <p class="x"> </p> becomes <p
    // class="x">&nbsp;</p> and keeps one line of height.
    replaceAll(out, emptyParagraph, QStringLiteral("<p\\1>&nbsp;</p>"));
    out.remove(QStringLiteral("line-height:0.1em"));
    return out;
}

QString HtmlWidgetState::escapeLink(const QString &url)
{
    QString out = url;
    escapeEach(out, kFirstEscapes);
    // A "%" that starts no escape is a percent sign of its own.
    static const QRegularExpression loosePercent(QStringLiteral("%(?![0-9a-fA-F]{2})"));
    // Escapes written by the first step are valid and stay; only a bare sign changes. Example:
    // "50% off" becomes "50%%20off" after the first step, then "50%25%20off", since the first "%"
    // is followed by "%2" rather than two hex digits.
    replaceAll(out, loosePercent, QStringLiteral("%25"));
    escapeEach(out, kThirdEscapes);
    // Only the first "?" starts the query.
    const qsizetype query = out.indexOf(u'?');
    // Everything up to and including the first "?" is kept: "a?b=1?c" becomes "a?b=1%3Fc".
    if (query >= 0) {
        const QString rest = out.mid(query + 1);
        out = out.left(query + 1) + QString(rest).replace(u'?', QStringLiteral("%3F"));
    }
    if (out.startsWith(QStringLiteral("mailto:"))) {
        static const QRegularExpression looseAmpersand(QStringLiteral("&(?!to|cc|bcc|subject|body)"));
        static const QRegularExpression looseEquals(QStringLiteral("(?<!to|cc|bcc|subject|body)="));
        // In a mailto link, an "&" or "=" not tied to to, cc, bcc, subject or body is part of a
        // value: "mailto:x?subject=A&B" becomes "mailto:x?subject=A%26B".
        replaceAll(out, looseAmpersand, QStringLiteral("%26"));
        replaceAll(out, looseEquals, QStringLiteral("%3d"));
    }
    return out;
}

QString HtmlWidgetState::styled(const QString &source, int fontSize, bool quenlor, const QColor &linkColor)
{
    if (source.isNull()) return source;
    // Each family is single-quoted so names with spaces survive in the CSS list; the main family
    // comes first, then the fallbacks in order.
    QStringList families{u'\'' + AppTheme::FONT_FAMILY + u'\''};
    for (const QString &family : AppTheme::FONT_FAMILY_FALLBACK) families << u'\'' + family + u'\'';
    // The toolkit's rich text takes the rules from a style element anywhere in the text; the
    // root style goes on an element around the whole text, as it has no body rule.
    const QString open = QStringLiteral("<style>pre, tt { font-family: '%2'; }\n"
                                        "h1, h2, h3, h4, h5, h6, b, strong, dt { font-weight: 400; }\n"
                                        "a { color: %3; }</style>"
                                        "<div style=\"font-family: %1; font-weight: 300\">")
                             .arg(families.join(QStringLiteral(", ")), Font::ROBOTO_MONO,
                                  linkColor.name(QColor::HexRgb));
    const QString close = QStringLiteral("</div>");
    // Without the flag the source is only wrapped, and no header tag is rewritten.
    if (!quenlor) return open + source + close;

    // Quenlor headers: light, half a line above and a line below. The toolkit
    // keeps no padding on a paragraph, so the same room is given as margins.
    static const QRegularExpression header(QStringLiteral("<(h([1-6]))\\b([^>]*)>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleAttribute(QStringLiteral("\\bstyle\\s*=\\s*([\"'])"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString rest;
    qsizetype from = 0;
    for (auto it = header.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString tag = m.captured(1);
        Log::debug(QStringLiteral("Quenlor header style for <") + tag + u'>');
        // The pattern admits only digits 1 to 6, so the index stays within kHeaderScale. At
        // fontSize 14 an <h2> gives 14 × 1.5 = 21, so margin-top is qRound(10.5) = 11px and
        // margin-bottom is 21px.
        const double em = fontSize * kHeaderScale.at(m.captured(2).toInt() - 1);
        const QString style = QStringLiteral("font-weight:300; padding:0.5em 0 1em 0; margin-top:%1px; margin-bottom:%2px;")
                                  .arg(qRound(em * 0.5))
                                  .arg(qRound(em));
        QString attributes = m.captured(3);
        const QRegularExpressionMatch own = styleAttribute.match(attributes);
        // Added after the element's own styles, as an inline style of the hook wins.
        if (own.hasMatch()) {
            // The closing quote is the same character that opened the value, searched from just
            // after it: <h2 style="color:red"> becomes <h2 style="color:red;font-weight:300; …">.
            // If no closing quote is found, the attributes stay as they were.
            const qsizetype close = attributes.indexOf(own.captured(1), own.capturedEnd());
            if (close >= 0) attributes.insert(close, u';' + style);
        } else {
            attributes += QStringLiteral(" style=\"") + style + u'"';
        }
        // Text between matches is copied as it is, and each matched opening tag is replaced by the
        // rebuilt one; closing tags fall outside the pattern and pass through.
        rest += source.mid(from, m.capturedStart() - from) + u'<' + tag + attributes + u'>';
        from = m.capturedEnd();
    }
    // The text after the last header, or the whole source when no header matched.
    rest += source.mid(from);
    return open + rest + close;
}

void HtmlWidgetState::openLink(const QString &url) const
{
    // The escaped URL is a coroutine parameter and so lives in the coroutine frame; the lambda
    // captures nothing, so opening the link does not depend on this state still existing.
    runDetached([](QString escaped) -> QCoro::Task<void> { co_await GC::openUrl(escaped); }(escapeLink(url)));
}

// The customer flag is read on every restyle rather than kept.
void HtmlWidgetState::restyle() { m_html = styled(m_source, m_fontSize, Customer::isQuenlor(), m_textColor); }

QCoro::Task<void> HtmlWidgetState::refresh()
{
    QPointer<HtmlWidgetState> self(this);
    // Uncached, so the source is fetched again on every update.
    const QString source = co_await MC::call(QStringLiteral("htmlWidget::getSource"), itemId());
    if (!self) co_return;
    m_source = cleanSource(source);
    // Restyled before the base refresh runs, so html already matches the new source.
    restyle();
    co_await AbstractWidgetState::refresh();
    // The base refresh may suspend, so liveness is checked again before itemId() is read.
    if (!self) co_return;
    if (isVisible() && m_source.isNull()) Log::warn(QStringLiteral("Html widget ") + itemId() + QStringLiteral(" without source"));
}
