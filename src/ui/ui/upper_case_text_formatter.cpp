/*
 * Upper-cases what is typed into a QML field, keeping the cursor and selection after the same
 * characters. Each selection end is mapped through upperPosition; validate uses a collapsed cursor
 * and always accepts.
 */
#include "upper_case_text_formatter.h"

#include <algorithm>

namespace {
// Where `pos` in `text` lands in its upper-case form.
int upperPosition(const QString &text, int pos)
{
    pos = std::clamp(pos, 0, int(text.size()));
    // The upper-cased prefix's length: "straße" at 6 gives 7.
    return int(text.left(pos).toUpper().size());
}
} // namespace

UpperCaseTextFormatter::Value UpperCaseTextFormatter::formatEditUpdate(const Value &, const Value &newValue)
{
    return {newValue.text.toUpper(), upperPosition(newValue.text, newValue.selectionStart),
            upperPosition(newValue.text, newValue.selectionEnd)};
}

QValidator::State UpperCaseTextFormatter::validate(QString &input, int &pos) const
{
    const Value formatted = formatEditUpdate({}, {input, pos, pos});
    input = formatted.text;
    pos = formatted.selectionStart;
    return Acceptable;
}
