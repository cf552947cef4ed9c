#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace host {

struct Value;
using ValueList = std::vector<Value>;
// Keys of the codec's maps may be any value, and their order is kept as sent.
using ValueMap = std::vector<std::pair<Value, Value>>;

// One value of the standard message codec. Integers keep the width they were
// decoded with (int32 or int64) so that a value re-encodes to the same bytes.
struct Value {
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, QString,
                                 QByteArray,                  // uint8 list
                                 std::vector<std::int32_t>,   // int32 list
                                 std::vector<std::int64_t>,   // int64 list
                                 std::vector<float>,          // float32 list
                                 std::vector<double>,         // float64 list
                                 ValueList, ValueMap>;
    Storage data;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data(b) {}
    Value(std::int32_t i) : data(i) {}
    Value(std::int64_t i) : data(i) {}
    Value(double d) : data(d) {}
    Value(const QString &s) : data(s) {}
    Value(QString &&s) : data(std::move(s)) {}
    Value(const char *s) : data(QString::fromUtf8(s)) {}
    Value(QByteArray bytes) : data(std::move(bytes)) {}
    Value(std::vector<std::int32_t> v) : data(std::move(v)) {}
    Value(std::vector<std::int64_t> v) : data(std::move(v)) {}
    Value(std::vector<float> v) : data(std::move(v)) {}
    Value(std::vector<double> v) : data(std::move(v)) {}
    Value(ValueList v) : data(std::move(v)) {}
    Value(ValueMap v) : data(std::move(v)) {}

    // An integer in the narrowest width the codec would choose for it: int32
    // when it fits, else int64, as a Dart int is written. A Value built from
    // an int64 directly always encodes as int64.
    [[nodiscard]] static Value integer(std::int64_t i);

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(data); }
    [[nodiscard]] bool isString() const { return std::holds_alternative<QString>(data); }
    template <typename T> [[nodiscard]] bool is() const { return std::holds_alternative<T>(data); }
    template <typename T> [[nodiscard]] const T &as() const { return std::get<T>(data); }

    // The text form of a value: a string as it is, null as a null QString,
    // "true"/"false", integers in decimal, a double as the shortest text that
    // reads back to the same double ("0.1", "1", "1e+21"; NaN, Infinity,
    // -Infinity). Lists, maps and typed lists become compact JSON, with
    // strings inside quoted and map keys that are not strings quoted in
    // their text form.
    [[nodiscard]] QString toText() const;

    friend bool operator==(const Value &, const Value &) = default;
};

} // namespace host
