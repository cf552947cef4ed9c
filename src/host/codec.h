#pragma once

#include "value.h"

#include <QByteArrayView>

#include <stdexcept>

// The standard message codec and standard method codec of the Flutter
// framework's platform channels, byte for byte. Decoding is strict: every
// malformed input throws DecodeError and never reads past the given bytes.
namespace host::codec {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lists and maps nested deeper than this are refused, so that hostile input
// cannot run the recursive decoder off the stack.
inline constexpr int kMaxDepth = 1000;

[[nodiscard]] QByteArray encode(const Value &value);
// Appends to an existing message; alignment is relative to the start of `out`.
void encodeInto(QByteArray &out, const Value &value);
[[nodiscard]] Value decode(QByteArrayView bytes);

struct MethodCall {
    QString method;
    Value argument;
    friend bool operator==(const MethodCall &, const MethodCall &) = default;
};

struct MethodError {
    QString code;
    QString message; // null when the error has none
    Value details;
    friend bool operator==(const MethodError &, const MethodError &) = default;
};

[[nodiscard]] QByteArray encodeMethodCall(const MethodCall &call);
[[nodiscard]] MethodCall decodeMethodCall(QByteArrayView bytes);

[[nodiscard]] QByteArray encodeSuccessEnvelope(const Value &result);
[[nodiscard]] QByteArray encodeErrorEnvelope(const MethodError &error);

// A decoded reply envelope; an empty envelope means "not implemented".
struct Envelope {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    Value result;
    MethodError error;
};
[[nodiscard]] Envelope decodeEnvelope(QByteArrayView bytes);

// Strict UTF-8 as Dart's decoder reads it: malformed or truncated sequences,
// overlong forms, surrogates and code points past U+10FFFF throw DecodeError.
// A byte order mark is an ordinary character.
[[nodiscard]] QString decodeUtf8(QByteArrayView bytes);

} // namespace host::codec
