/*
 * Implements the integer factory and the text form of Value. Value::integer picks the narrowest
 * integer width. toText returns a string as it is and null as a null QString, and sends every
 * other kind through JsonVisitor, which appends compact JSON into one QString and recurses through
 * appendJson for nested lists and maps.
 */
#include "value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace host {

Value Value::integer(std::int64_t i)
{
    // E.g. 5 fits and becomes int32, while 3000000000 exceeds 2147483647 and stays int64.
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
        return Value(static_cast<std::int32_t>(i));
    return Value(i);
}

namespace {

template <typename F> void appendFloat(QString &out, F f)
{
    // JSON has no words for these; use the ones JavaScript and Dart print.
    if (std::isnan(f)) {
        out += QLatin1String("NaN");
        return;
    }
    if (std::isinf(f)) {
        out += f < 0 ? QLatin1String("-Infinity") : QLatin1String("Infinity");
        return;
    }
    // to_chars without a format gives the shortest text that reads back to
    // the same value, which 'g' with a fixed precision does not.
    char buf[64];
    // For float elements the overload for float is chosen, so 0.1f prints "0.1" rather than the
    // longer text of its value as a double.
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    out += QLatin1String(buf, res.ptr - buf);
}

template <typename I> void appendInt(QString &out, I i)
{
    // 24 bytes hold the 20 characters of the int64 minimum, sign included.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, i);
    out += QLatin1String(buf, res.ptr - buf);
}

void appendQuoted(QString &out, QStringView s)
{
    out += u'"';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        default:
            if (u < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                const char esc[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xf]};
                out += QLatin1String(esc, sizeof esc);
            } else {
                out += c;
            }
        }
    }
    out += u'"';
}

template <typename Vec> void appendNumbers(QString &out, const Vec &v)
{
    out += u'[';
    bool first = true;
    for (const auto x : v) {
        if (!first)
            out += u',';
        first = false;
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(x)>>)
            appendFloat(out, x);
        else
            appendInt(out, x);
    }
    out += u']';
}

void appendJson(QString &out, const Value &value);

struct JsonVisitor {
    QString &out;
    void operator()(std::monostate) const { out += QLatin1String("null"); }
    void operator()(bool b) const { out += b ? QLatin1String("true") : QLatin1String("false"); }
    void operator()(std::int32_t i) const { appendInt(out, i); }
    void operator()(std::int64_t i) const { appendInt(out, i); }
    void operator()(double d) const { appendFloat(out, d); }
    void operator()(const QString &s) const { appendQuoted(out, s); }
    void operator()(const QByteArray &bytes) const
    {
        out += u'[';
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i)
                out += u',';
            // Each byte goes through uint8, so 0xff prints 255 rather than the -1 of a signed
            // char.
            appendInt(out, static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i])));
        }
        out += u']';
    }
    void operator()(const std::vector<std::int32_t> &v) const { appendNumbers(out, v); }
    void operator()(const std::vector<std::int64_t> &v) const { appendNumbers(out, v); }
    void operator()(const std::vector<float> &v) const { appendNumbers(out, v); }
    void operator()(const std::vector<double> &v) const { appendNumbers(out, v); }
    void operator()(const ValueList &list) const
    {
        out += u'[';
        bool first = true;
        for (const Value &item : list) {
            if (!first)
                out += u',';
            first = false;
            appendJson(out, item);
        }
        out += u']';
    }
    void operator()(const ValueMap &map) const
    {
        out += u'{';
        bool first = true;
        // Pairs are written in stored order with duplicate keys kept; e.g. key Value(1) gives "1",
        // and a null key is spelled "null" because toText would return an empty null string.
        for (const auto &[key, item] : map) {
            if (!first)
                out += u',';
            first = false;
            // JSON keys are strings; other keys are quoted in their text form.
            if (key.isString())
                appendQuoted(out, key.as<QString>());
            else
                appendQuoted(out, key.isNull() ? QStringLiteral("null") : key.toText());
            out += u':';
            appendJson(out, item);
        }
        out += u'}';
    }
};

void appendJson(QString &out, const Value &value) { std::visit(JsonVisitor{out}, value.data); }

} // namespace

QString Value::toText() const
{
    // A string returns before any quoting, so only strings nested in lists or maps are quoted.
    if (const auto *s = std::get_if<QString>(&data))
        return *s;
    if (isNull())
        return {};
    QString out;
    appendJson(out, *this);
    return out;
}

} // namespace host
