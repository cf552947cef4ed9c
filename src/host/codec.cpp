/*
 * Encodes and decodes values in the binary format of Flutter's standard message codec: a type
 * byte, then its payload, with sizes in a short form of one, three or five bytes, numbers
 * little-endian, and doubles and number-list data padded to their width counted from the start of
 * the message. Writer appends to a caller's QByteArray by visiting the Value variant; Reader walks
 * a byte view with a position and throws DecodeError through fail() on malformed input. The public
 * functions wrap both for bare values, method calls (name string, then argument) and reply
 * envelopes (0 and a result, or 1 and code, message, details). Every decoder requires all bytes to
 * be consumed.
 */
#include "codec.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace host::codec {

namespace {

// These numbers are the type bytes on the wire; changing one breaks exchange with the peer.
enum Type : std::uint8_t {
    Null = 0,
    True = 1,
    False = 2,
    Int32 = 3,
    Int64 = 4,
    LargeInt = 5, // never written; read as a string, as Flutter's reader does
    Float64 = 6,
    String = 7,
    Uint8List = 8,
    Int32List = 9,
    Int64List = 10,
    Float64List = 11,
    List = 12,
    Map = 13,
    Float32List = 14,
};

// Decides at compile time whether number lists can be copied as raw memory or must be converted
// item by item.
constexpr bool kLittleEndianHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// ---- writing ---------------------------------------------------------------

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Counts the UTF-8 bytes in advance so the size prefix can be written before the text; "é" counts
// 2, a surrogate pair counts 4 and a lone surrogate 3.
qsizetype utf8Length(QStringView s)
{
    const char16_t *p = s.utf16();
    const char16_t *end = p + s.size();
    qsizetype n = 0;
    for (; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (isHighSurrogate(u) && p + 1 < end && isLowSurrogate(p[1])) {
            n += 4;
            ++p;
        } else
            n += 3; // a lone surrogate becomes U+FFFD, as Dart's encoder writes it
    }
    return n;
}

// Writes exactly as many bytes as utf8Length counted, since both take the same branches; the
// caller has already grown the buffer by that count.
void writeUtf8(char *o, QStringView s)
{
    const char16_t *p = s.utf16();
    const char16_t *end = p + s.size();
    for (; p < end; ++p) {
        char32_t u = *p;
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (isHighSurrogate(char16_t(u)) && p + 1 < end && isLowSurrogate(p[1])) {
            // For example the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            if (isHighSurrogate(char16_t(u)) || isLowSurrogate(char16_t(u)))
                u = 0xFFFD;
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        }
    }
}

// Keeps a reference to the output array, so the array must outlive the Writer; bytes are only
// appended, never rewritten.
class Writer {
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    // Room for n more bytes at the end; grows by doubling so that many small
    // writes do not reallocate each time.
    char *grow(qsizetype n)
    {
        const qsizetype old = m_out.size();
        // With capacity 64, size 60 and n 10, the reserve is max(70, 128) = 128.
        if (m_out.capacity() - old < n)
            m_out.reserve(std::max(old + n, 2 * m_out.capacity()));
        // The new bytes are uninitialised until the caller fills them through the returned
        // pointer.
        m_out.resize(old + n);
        return m_out.data() + old;
    }

    void byte(std::uint8_t b) { *grow(1) = char(b); }

    template <typename T> void little(T v) { qToLittleEndian(v, grow(sizeof(T))); }

    // Alignment counts from the start of the whole message.
    void align(qsizetype a)
    {
        // At size 13 aligned to 8, mod is 5 and three zero bytes are written.
        const qsizetype mod = m_out.size() % a;
        if (mod)
            std::memset(grow(a - mod), 0, size_t(a - mod));
    }

    void size(qsizetype n)
    {
        // Oversize lengths raise std::length_error, not DecodeError, so encoders report them
        // differently from decoders.
        if (n < 0 || std::uint64_t(n) > 0xFFFFFFFFu)
            throw std::length_error("codec: size does not fit in 32 bits");
        // 253 takes one byte; 254 is written as 254 and two bytes; 70000 as 255 and four bytes.
        if (n < 254) {
            byte(std::uint8_t(n));
        } else if (n <= 0xFFFF) {
            byte(254);
            little(std::uint16_t(n));
        } else {
            byte(255);
            little(std::uint32_t(n));
        }
    }

    // The size counts elements, not bytes, and comes before the padding, so the padding depends on
    // where the size prefix ended.
    template <typename T> void numbers(const T *data, qsizetype count)
    {
        size(count);
        align(sizeof(T));
        char *o = grow(count * qsizetype(sizeof(T)));
        // On a big-endian host floats are bit-cast to integers of the same width so
        // qToLittleEndian can swap their bytes.
        if constexpr (kLittleEndianHost) {
            if (count)
                std::memcpy(o, data, size_t(count) * sizeof(T));
        } else {
            for (qsizetype i = 0; i < count; ++i, o += sizeof(T)) {
                if constexpr (std::is_floating_point_v<T>)
                    qToLittleEndian(std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(data[i]), o);
                else
                    qToLittleEndian(data[i], o);
            }
        }
    }

    // std::visit calls the operator() overload matching the variant's alternative, so nested
    // values recurse through value().
    void value(const Value &v) { std::visit(*this, v.data); }

    void operator()(std::monostate) { byte(Null); }
    void operator()(bool b) { byte(b ? True : False); }
    void operator()(std::int32_t i)
    {
        byte(Int32);
        little(i);
    }
    void operator()(std::int64_t i)
    {
        byte(Int64);
        little(i); // Flutter does not align int64, unlike float64
    }
    void operator()(double d)
    {
        byte(Float64);
        // The padding goes after the type byte, so the eight value bytes start on a multiple of 8
        // from the message start.
        align(8);
        little(std::bit_cast<std::uint64_t>(d));
    }
    void operator()(const QString &s)
    {
        byte(String);
        // The size is the UTF-8 byte count, not the number of QString units.
        const qsizetype n = utf8Length(s);
        size(n);
        if (n)
            writeUtf8(grow(n), s);
    }
    void operator()(const QByteArray &bytes)
    {
        byte(Uint8List);
        size(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(grow(bytes.size()), bytes.constData(), size_t(bytes.size()));
    }
    void operator()(const std::vector<std::int32_t> &v)
    {
        byte(Int32List);
        numbers(v.data(), qsizetype(v.size()));
    }
    void operator()(const std::vector<std::int64_t> &v)
    {
        byte(Int64List);
        numbers(v.data(), qsizetype(v.size()));
    }
    void operator()(const std::vector<float> &v)
    {
        byte(Float32List);
        numbers(v.data(), qsizetype(v.size()));
    }
    void operator()(const std::vector<double> &v)
    {
        byte(Float64List);
        numbers(v.data(), qsizetype(v.size()));
    }
    void operator()(const ValueList &list)
    {
        byte(List);
        size(qsizetype(list.size()));
        for (const Value &item : list)
            value(item);
    }
    void operator()(const ValueMap &map)
    {
        byte(Map);
        size(qsizetype(map.size()));
        // Entries are written in the map's own order, key before value, and read back in that
        // order.
        for (const auto &[key, item] : map) {
            value(key);
            value(item);
        }
    }

private:
    QByteArray &m_out;
};

constexpr qsizetype kStartCapacity = 64;

// ---- reading ---------------------------------------------------------------

[[noreturn]] void fail(const char *what, qsizetype at)
{
    // The offset in the message is the type byte or size where the problem was found.
    throw DecodeError(std::string("codec: ") + what + " at byte " + std::to_string(at));
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const std::uint8_t *>(bytes.data())), m_size(bytes.size())
    {
    }

    [[nodiscard]] qsizetype pos() const { return m_pos; }
    [[nodiscard]] qsizetype remaining() const { return m_size - m_pos; }
    [[nodiscard]] bool atEnd() const { return m_pos == m_size; }

    // Comparing in 64 bits keeps a huge n from wrapping; the returned pointer points into the
    // view, which must stay alive while it is used.
    const std::uint8_t *take(std::uint64_t n)
    {
        if (n > std::uint64_t(remaining()))
            fail("truncated value", m_pos);
        const std::uint8_t *p = m_data + m_pos;
        m_pos += qsizetype(n);
        return p;
    }

    std::uint8_t byte() { return *take(1); }

    template <typename T> T little() { return qFromLittleEndian<T>(take(sizeof(T))); }

    // Padding is skipped unread, as Flutter's reader does, but must be there.
    void align(qsizetype a)
    {
        // Truncated padding fails here like any other short read, even though its bytes are not
        // checked.
        const qsizetype mod = m_pos % a;
        if (mod)
            take(std::uint64_t(a - mod));
    }

    // Also accepts longer forms than needed, such as 254 followed by a two-byte 5.
    std::uint32_t size()
    {
        const std::uint8_t b = byte();
        if (b == 254)
            return little<std::uint16_t>();
        if (b == 255)
            return little<std::uint32_t>();
        return b;
    }

    template <typename T> std::vector<T> numbers()
    {
        const std::uint32_t count = size();
        align(sizeof(T));
        // take() checks the byte count against what is left before anything
        // is allocated, so a lying count cannot ask for gigabytes.
        const std::uint8_t *p = take(std::uint64_t(count) * sizeof(T));
        std::vector<T> out(count);
        if constexpr (kLittleEndianHost) {
            if (count)
                std::memcpy(out.data(), p, size_t(count) * sizeof(T));
        } else {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            for (std::uint32_t i = 0; i < count; ++i, p += sizeof(T))
                out[i] = std::bit_cast<T>(qFromLittleEndian<Bits>(p));
        }
        return out;
    }

    Value value(int depth)
    {
        // The start of the value, used in error messages instead of the position reached when the
        // fault shows.
        const qsizetype at = m_pos;
        switch (byte()) {
        case Null: return {};
        case True: return true;
        case False: return false;
        case Int32: return little<std::int32_t>();
        case Int64: return little<std::int64_t>();
        case Float64:
            align(8);
            return std::bit_cast<double>(little<std::uint64_t>());
        case LargeInt:
        case String: {
            const std::uint32_t n = size();
            // take() checks the length against what is left before any decoding.
            const auto *p = take(n);
            QString s;
            try {
                // The decoder's error is replaced by one giving the string's position in the
                // message.
                s = decodeUtf8(QByteArrayView(p, qsizetype(n)));
            } catch (const DecodeError &) {
                fail("invalid UTF-8 in string", at);
            }
            return s;
        }
        case Uint8List: {
            const std::uint32_t n = size();
            const auto *p = take(n);
            // The bytes are copied, so the result does not depend on the input buffer.
            return QByteArray(reinterpret_cast<const char *>(p), qsizetype(n));
        }
        case Int32List: return numbers<std::int32_t>();
        case Int64List: return numbers<std::int64_t>();
        case Float32List: return numbers<float>();
        case Float64List: return numbers<double>();
        case List: {
            // Depth counts nested lists and maps from 0 at the top, which bounds the recursion on
            // hostile input.
            if (depth >= kMaxDepth)
                fail("nesting too deep", at);
            const std::uint32_t n = size();
            // Every item takes at least its type byte.
            if (n > std::uint64_t(remaining()))
                fail("list longer than the message", at);
            ValueList list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
                list.push_back(value(depth + 1));
            return list;
        }
        case Map: {
            if (depth >= kMaxDepth)
                fail("nesting too deep", at);
            const std::uint32_t n = size();
            // Each entry needs at least two type bytes, one for the key and one for the value.
            if (2 * std::uint64_t(n) > std::uint64_t(remaining()))
                fail("map longer than the message", at);
            ValueMap map;
            map.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                // The key is read in its own statement so it is decoded before the value; the
                // evaluation order of emplace_back's arguments alone does not guarantee that.
                Value key = value(depth + 1);
                map.emplace_back(std::move(key), value(depth + 1));
            }
            return map;
        }
        // Also rejects type bytes above Float32List.
        default: fail("unknown type byte", at);
        }
    }

    void expectEnd(const char *what)
    {
        if (!atEnd())
            fail(what, m_pos);
    }

private:
    const std::uint8_t *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

QString readString(Reader &r, const char *what)
{
    const qsizetype at = r.pos();
    Value v = r.value(0);
    if (!v.isString())
        fail(what, at);
    return std::get<QString>(std::move(v.data));
}

} // namespace

// Strict decoding: overlong forms, encoded surrogates, code points past U+10FFFF, stray
// continuation bytes and truncated sequences all throw DecodeError with the offending byte's
// offset.
QString decodeUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const auto *const begin = p;
    const auto *const end = p + bytes.size();
    // Valid UTF-8 never gives more UTF-16 units than it has bytes.
    QString s(bytes.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<char16_t *>(s.data());
    const auto bad = [&] { throw DecodeError("invalid UTF-8 at byte " + std::to_string(p - begin)); };
    const auto cont = [](std::uint8_t b) { return (b & 0xC0) == 0x80; };

    while (p < end) {
        // ASCII runs eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // A set high bit in any of the eight bytes means a non-ASCII byte, and the per-byte
            // branches below take over.
            if (word & 0x8080808080808080ull)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = p[i];
            o += 8;
            p += 8;
        }
        if (p == end)
            break;
        const std::uint8_t c = *p;
        if (c < 0x80) {
            *o++ = c;
            ++p;
        } else if (c < 0xC2) {
            bad(); // stray continuation byte, or an overlong two-byte form
        } else if (c < 0xE0) {
            // For example C3 A9 gives U+00E9.
            if (end - p < 2 || !cont(p[1]))
                bad();
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            if (end - p < 3)
                bad();
            // After E0 the second byte must be at least A0, which rules out overlong forms; after
            // ED at most 9F, which keeps out U+D800 to U+DFFF.
            const std::uint8_t lo = c == 0xE0 ? 0xA0 : 0x80; // overlong
            const std::uint8_t hi = c == 0xED ? 0x9F : 0xBF; // surrogates
            if (p[1] < lo || p[1] > hi || !cont(p[2]))
                bad();
            *o++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (c < 0xF5) {
            if (end - p < 4)
                bad();
            // After F0 the second byte must be at least 90 (overlong); after F4 at most 8F (past
            // U+10FFFF).
            const std::uint8_t lo = c == 0xF0 ? 0x90 : 0x80; // overlong
            const std::uint8_t hi = c == 0xF4 ? 0x8F : 0xBF; // past U+10FFFF
            if (p[1] < lo || p[1] > hi || !cont(p[2]) || !cont(p[3]))
                bad();
            const char32_t cp = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12)
                | (char32_t(p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
            *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            p += 4;
        } else {
            bad();
        }
    }
    // Cuts the string to the units actually written.
    s.truncate(o - reinterpret_cast<const char16_t *>(s.constData()));
    return s;
}

// Appends after whatever `out` holds, and alignment counts from the start of `out`, so earlier
// content changes the padding.
void encodeInto(QByteArray &out, const Value &value)
{
    Writer w(out);
    w.value(value);
}

QByteArray encode(const Value &value)
{
    QByteArray out;
    out.reserve(kStartCapacity);
    encodeInto(out, value);
    return out;
}

// A valid value followed by anything else is rejected.
Value decode(QByteArrayView bytes)
{
    Reader r(bytes);
    Value v = r.value(0);
    r.expectEnd("trailing bytes after the value");
    return v;
}

QByteArray encodeMethodCall(const MethodCall &call)
{
    QByteArray out;
    out.reserve(kStartCapacity);
    Writer w(out);
    // Calling the QString overload directly writes the method name as a string value.
    w(call.method);
    w.value(call.argument);
    return out;
}

MethodCall decodeMethodCall(QByteArrayView bytes)
{
    Reader r(bytes);
    MethodCall call;
    call.method = readString(r, "method name is not a string");
    call.argument = r.value(0);
    r.expectEnd("trailing bytes after the method call");
    return call;
}

QByteArray encodeSuccessEnvelope(const Value &result)
{
    QByteArray out;
    out.reserve(kStartCapacity);
    Writer w(out);
    // The leading 0 marks success.
    w.byte(0);
    w.value(result);
    return out;
}

QByteArray encodeErrorEnvelope(const MethodError &error)
{
    QByteArray out;
    out.reserve(kStartCapacity);
    Writer w(out);
    w.byte(1);
    w(error.code);
    // A null message is written as a null value, while an empty but non-null one is written as an
    // empty string.
    if (error.message.isNull())
        w(std::monostate{});
    else
        w(error.message);
    w.value(error.details);
    return out;
}

Envelope decodeEnvelope(QByteArrayView bytes)
{
    Envelope env;
    // An empty reply yields a default envelope without reading anything.
    if (bytes.isEmpty())
        return env; // not implemented
    Reader r(bytes);
    switch (r.byte()) {
    case 0:
        env.kind = Envelope::Kind::Success;
        env.result = r.value(0);
        break;
    case 1: {
        env.kind = Envelope::Kind::Error;
        env.error.code = readString(r, "error code is not a string");
        const qsizetype at = r.pos();
        Value message = r.value(0);
        // Any value that is neither a string nor null is rejected, matching what the encoder can
        // write.
        if (message.isString())
            env.error.message = std::get<QString>(std::move(message.data));
        else if (!message.isNull())
            fail("error message is neither a string nor null", at);
        env.error.details = r.value(0);
        // Newer peers append a stack trace (string or null); it is accepted
        // and dropped, the text in code and message is what gets reported.
        if (!r.atEnd()) {
            const qsizetype traceAt = r.pos();
            const Value trace = r.value(0);
            if (!trace.isString() && !trace.isNull())
                fail("error stack trace is neither a string nor null", traceAt);
        }
        break;
    }
    // The kind byte is always the first byte, so the position reported is 0.
    default: fail("envelope is neither success (0) nor error (1)", 0);
    }
    r.expectEnd("trailing bytes after the envelope");
    return env;
}

} // namespace host::codec
