/*
 * Handles the arithmetic of a set-point: usable steps, slider divisions, clamping, and rounding of
 * stepped sums, plus the decimal text a value is sent as. AnalogValue holds one device's limits,
 * step and value. decrement, increment and slideTo all end in setValue, which changes the value at
 * once and then asks the host core to format it, so valueText follows value only when that answer
 * arrives.
 */
#include "analog_value.h"

#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>

#include <charconv>
#include <cmath>
#include <string_view>

namespace SetPoint {

// A missing, zero or negative step becomes 1.0; for example, 0.5 stays 0.5 and -1 gives 1.0.
double usableStep(std::optional<double> step) { return step && *step > 0 ? *step : 1.0; }

int divisions(double min, double max, double step)
{
    // For example, min 0, max 10 and step 0.3 give 33.33, truncated to 33. A zero step gives an
    // infinite or NaN quotient, which the check below turns into 1.
    const double d = std::trunc((max - min) / step);
    // A zero or broken step, or a huge range, still gives a usable slider.
    if (!std::isfinite(d) || d < 1) return 1;
    return d > 1e6 ? 1000000 : int(d);
}

double clamp(double value, double min, double max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

namespace {

// Digits after the point in the shortest text that reads back as `value` (at most 12).
int decimalsOf(double value)
{
    if (!std::isfinite(value)) return 0;
    char buffer[64];
    // With no precision given, fixed to_chars writes the shortest digits that read back exactly:
    // 20.1 gives "20.1", so 1 decimal, and 0.25 gives 2.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : std::min(int(text.size() - point - 1), 12);
}

// A step adds binary fractions: 20.1 + 0.1 is 20.200000000000003. The sum keeps
// only the decimals its value and its step have, so the host reads 20.2.
double stepped(double value, double step, double sum)
{
    // Value 20.1 and step 0.1 both have one decimal, so scale is 10 and round(202.00000000000003)
    // / 10 gives 20.2. If the scaled sum overflows, the raw sum is kept.
    const double scale = std::pow(10.0, std::max(decimalsOf(value), decimalsOf(step)));
    const double rounded = std::round(sum * scale) / scale;
    return std::isfinite(rounded) ? rounded : sum;
}

} // namespace

// The limit is applied after rounding, so value 0 with min 0 and step 1 stays at 0.
double minus(double value, double step, double min) { return std::max(stepped(value, step, value - step), min); }

double plus(double value, double step, double max) { return std::min(stepped(value, step, value + step), max); }

QString decimalText(double value)
{
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // 21 comes from to_chars as "21" and gets ".0" below; 1e-7 and 1e21 take the exponent branch.
    const bool fixed = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (fixed) {
        if (!text.contains(u'.')) text += QStringLiteral(".0");
    } else {
        // 1e+21 as written elsewhere: no leading zeros in the exponent.
        const qsizetype e = text.indexOf(u'e');
        // to_chars writes at least two exponent digits, so 1e-7 arrives as "1e-07" and leaves as
        // "1e-7", while "1e+21" is unchanged.
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.front();
        exponent = exponent.mid(1);
        while (exponent.size() > 1 && exponent.front() == u'0') exponent.remove(0, 1);
        text = mantissa + u'e' + sign + exponent;
    }
    return text;
}

} // namespace SetPoint

AnalogValue::AnalogValue(QString id, QString label, double min, double max, double step, double value,
                         QString valueText, QObject *parent)
    : QObject(parent), m_id(std::move(id)), m_label(std::move(label)), m_min(min), m_max(max), m_step(step),
      m_value(value), m_valueText(std::move(valueText))
{
}

QCoro::Task<QString> AnalogValue::format(QString id, double value)
{
    co_return co_await MC::call(QStringLiteral("analogDevice::formatWriteValue"), id, SetPoint::decimalText(value));
}

void AnalogValue::decrement() { setValue(SetPoint::minus(m_value, m_step, m_min)); }

void AnalogValue::increment() { setValue(SetPoint::plus(m_value, m_step, m_max)); }

void AnalogValue::slideTo(double value)
{
    // The raw position is compared before clamping. Past a limit while already at it, setValue
    // gets the same value: no valueChanged is emitted, but a format request still goes out.
    if (value != m_value) setValue(SetPoint::clamp(value, m_min, m_max));
}

void AnalogValue::setValue(double value)
{
    if (value != m_value) {
        m_value = value;
        emit valueChanged();
    }
    // The request runs even for an unchanged value. Its inputs are parameters, which are copied
    // into the coroutine frame; captures would live in the temporary lambda. The QPointer drops
    // the answer if this object is deleted first.
    [](QPointer<AnalogValue> self, QString id, double value) -> QCoro::Task<void> {
        try {
            const QString text = co_await format(id, value);
            if (!self) co_return;
            self->m_valueText = text;
            emit self->valueTextChanged();
        } catch (const VeltranoError &e) {
            // The text keeps its last answer; the value is still the new one.
            Log::debug(QStringLiteral("Formatting ") + id + QStringLiteral(" failed: ") + e.text());
        }
    }(QPointer<AnalogValue>(this), m_id, value);
}
