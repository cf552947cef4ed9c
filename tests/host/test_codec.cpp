/*
 * Pins the exact bytes the host codec writes and reads for values, method calls and result
 * envelopes, and the text that Value::toText gives. Most slots are driven by a _data table, and
 * wireForm checks each row both ways: encoding must produce the bytes, and decoding them must give
 * the value back. Further slots cover size escapes, alignment of wide payloads to the start of the
 * whole message, the nesting cap, UTF-8 validation, lone surrogates and inputs that must throw
 * DecodeError. Hex literals are spaced for reading, and comparisons go through toHex(' ') so a
 * failing QCOMPARE shows both sides as bytes.
 */
#include "host/codec.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace host;
using codec::DecodeError;

// Lets Value serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(host::Value)

namespace host {
// Lets QCOMPARE show both values when they differ.
char *toString(const Value &value)
{
    // A null Value has a null toText(), so it is shown as <null> rather than as an empty string.
    return QTest::toString(value.isNull() ? QStringLiteral("<null>") : value.toText());
}
} // namespace host
// Lets the envelope kind be a data column in decodesEnvelopes.
Q_DECLARE_METATYPE(host::codec::Envelope::Kind)

namespace {

// Hex with spaces for readability; QByteArray::fromHex skips them.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QString fromUtf16(const char16_t *s) { return QString::fromUtf16(s); }

// The width is fixed by the helper, not by the number. i32 always takes the four-byte form and i64
// the eight-byte one, unlike Value::integer, which picks the narrowest.
Value i32(std::int32_t i) { return Value(i); }
Value i64(std::int64_t i) { return Value(i); }

// [[[...[null]...]]] with `levels` lists around the null.
QByteArray nestedLists(int levels)
{
    // Each level writes the list type and a count of one, and the final null ends the chain. So
    // two levels give 0c 01 0c 01 00.
    QByteArray bytes;
    for (int i = 0; i < levels; ++i)
        bytes += hex("0c 01");
    bytes += char(0);
    return bytes;
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    // Every type's exact bytes, checked both ways.
    void wireForm_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("null") << Value() << hex("00");
        QTest::newRow("true") << Value(true) << hex("01");
        QTest::newRow("false") << Value(false) << hex("02");
        // Fixed-width numbers are little-endian, so -1 is ffffffff and int32 max ends in 7f.
        QTest::newRow("int32 5") << i32(5) << hex("03 05000000");
        QTest::newRow("int32 -1") << i32(-1) << hex("03 ffffffff");
        QTest::newRow("int64 kept wide") << i64(5) << hex("04 0500000000000000");
        // Value::integer uses type 03 when the number fits int32 and type 04 otherwise. The four
        // rows sit on both sides of each int32 limit.
        QTest::newRow("integer int32 max") << Value::integer(2147483647) << hex("03 ffffff7f");
        QTest::newRow("integer int32 min") << Value::integer(-2147483648LL) << hex("03 00000080");
        QTest::newRow("integer above int32") << Value::integer(2147483648LL) << hex("04 0000008000000000");
        QTest::newRow("integer below int32") << Value::integer(-2147483649LL) << hex("04 ffffff7fffffffff");
        // An 8-byte payload starts at a multiple of 8 from the message start. With the type byte
        // at 0, seven zero bytes pad up to offset 8.
        QTest::newRow("float64 padded to 8") << Value(1.5) << hex("06 00000000000000 000000000000f83f");
        // The list type, count, string type, length and two characters fill offsets 0 to 5, and
        // the double's type byte lands at 6. One padding byte then reaches 8.
        QTest::newRow("float64 after a string")
            << Value(ValueList{"ab", 1.5}) << hex("0c 02 07 02 6162 06 00 000000000000f83f");
        // With a three-character string, the type byte lands at 7 and the double already starts at
        // 8, so no padding is written.
        QTest::newRow("float64 already aligned")
            << Value(ValueList{"abc", 1.5}) << hex("0c 02 07 03 616263 06 000000000000f83f");
        // int64 is never padded; its payload follows the type byte wherever that falls.
        QTest::newRow("int64 not aligned")
            << Value(ValueList{"a", i64(1)}) << hex("0c 02 07 01 61 04 0100000000000000");
        QTest::newRow("empty string") << Value("") << hex("07 00");
        QTest::newRow("string 2-byte utf8") << Value("h\xc3\xa9llo") << hex("07 06 68c3a96c6c6f");
        QTest::newRow("string 3-byte utf8") << Value(fromUtf16(u"\u20ac")) << hex("07 03 e282ac");
        QTest::newRow("string surrogate pair") << Value(fromUtf16(u"\U0001F600")) << hex("07 04 f09f9880");
        // A NUL character is an ordinary byte, because strings carry their length rather than a
        // terminator.
        QTest::newRow("string with nul") << Value(QString(QChar(0))) << hex("07 01 00");
        QTest::newRow("uint8 list") << Value(QByteArray("\x01\x02\xff", 3)) << hex("08 03 0102ff");
        QTest::newRow("uint8 list empty") << Value(QByteArray()) << hex("08 00");
        // Typed lists align their elements to the element width. Type and count take 2 bytes, so
        // two zero bytes pad the int32 elements to offset 4.
        QTest::newRow("int32 list") << Value(std::vector<std::int32_t>{1, -1})
                                    << hex("09 02 0000 01000000 ffffffff");
        QTest::newRow("int32 list empty still pads") << Value(std::vector<std::int32_t>{}) << hex("09 00 0000");
        // int64 and float64 lists pad to 8, so six bytes follow the type and count.
        QTest::newRow("int64 list") << Value(std::vector<std::int64_t>{1}) << hex("0a 01 000000000000 0100000000000000");
        QTest::newRow("float32 list") << Value(std::vector<float>{1.0f, -2.0f}) << hex("0e 02 0000 0000803f 000000c0");
        QTest::newRow("float64 list") << Value(std::vector<double>{0.5}) << hex("0b 01 000000000000 000000000000e03f");
        QTest::newRow("list") << Value(ValueList{i32(1), "a"}) << hex("0c 02 03 01000000 07 01 61");
        QTest::newRow("list empty") << Value(ValueList{}) << hex("0c 00");
        // Maps keep insertion order and accept keys of any type, here a string and an int32.
        QTest::newRow("map keeps order and any key")
            << Value(ValueMap{{"a", Value()}, {i32(1), true}}) << hex("0d 02 07 01 61 00 03 01000000 01");
        // The int32 list's type and count sit at offsets 2 and 3 of the whole message, so its
        // element at 4 needs no padding.
        QTest::newRow("typed list inside list aligns to the message")
            << Value(ValueList{std::vector<std::int32_t>{7}}) << hex("0c 01 09 01 07000000");
    }
    void wireForm()
    {
        QFETCH(Value, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(codec::encode(value).toHex(' '), bytes.toHex(' '));
        QCOMPARE(codec::decode(bytes), value);
    }

    void sizeEscapes_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("header");

        // Sizes up to 253 fit in the size byte. 254 is followed by a two-byte little-endian size
        // and 255 by a four-byte one, so a size of exactly 254 already needs the escape.
        QTest::newRow("253: one byte") << 253 << hex("07 fd");
        QTest::newRow("254: escape 254") << 254 << hex("07 fe fe00");
        QTest::newRow("255: escape 254") << 255 << hex("07 fe ff00");
        QTest::newRow("65535: escape 254") << 65535 << hex("07 fe ffff");
        QTest::newRow("65536: escape 255") << 65536 << hex("07 ff 00000100");
    }
    void sizeEscapes()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, header);
        const Value value(QString(length, u'x'));
        const QByteArray bytes = codec::encode(value);
        QCOMPARE(bytes.left(header.size()).toHex(' '), header.toHex(' '));
        // Each x is one UTF-8 byte, so the body length equals the character count.
        QCOMPARE(bytes.size(), header.size() + length);
        QCOMPARE(codec::decode(bytes), value);
    }

    void sizeEscapesForCounts()
    {
        const Value list(ValueList(300, Value()));
        const QByteArray bytes = codec::encode(list);
        // 300 does not fit in one byte, so the count is the 254 marker followed by 2c01, which is
        // 0x012c = 300.
        QCOMPARE(bytes.left(4).toHex(' '), hex("0c fe 2c01").toHex(' '));
        QCOMPARE(codec::decode(bytes), list);

        // 70000 exceeds 65535, so the four-byte form is used: 70110100 is 0x00011170 = 70000.
        const Value big(std::vector<std::int32_t>(70000, 3));
        const QByteArray bigBytes = codec::encode(big);
        // type, 255 + u32 count = 6 bytes, then padding to 8.
        QCOMPARE(bigBytes.left(8).toHex(' '), hex("09 ff 70110100 0000").toHex(' '));
        QCOMPARE(codec::decode(bigBytes), big);
    }

    // Flutter's reader accepts these, so the decoder must too.
    void decodesWhatFlutterAccepts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Value>("value");

        // Type 05 holds a number as its text, and it decodes to that text as a string.
        QTest::newRow("large int reads as its text") << hex("05 02 3166") << Value("1f");
        // The decoder accepts longer size forms than needed, while the encoder writes the
        // shortest. So encoding a decoded value may not give back the input bytes.
        QTest::newRow("size escape used for a small size") << hex("07 fe 0100 61") << Value("a");
        QTest::newRow("five-byte size for a small size") << hex("07 ff 01000000 61") << Value("a");
        // Padding bytes are skipped without being read as zeros.
        QTest::newRow("padding is not checked") << hex("06 ffffffffffffff 000000000000f83f") << Value(1.5);
        QTest::newRow("byte order mark is kept") << hex("07 03 efbbbf") << Value(QString(QChar(0xFEFF)));
        // Both entries survive decoding, in their order, although their keys are equal.
        QTest::newRow("duplicate map keys kept") << hex("0d 02 00 01 00 02")
                                                 << Value(ValueMap{{Value(), true}, {Value(), false}});
    }
    void decodesWhatFlutterAccepts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Value, value);
        QCOMPARE(codec::decode(bytes), value);
    }

    void rejectsMalformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Each row ends early, uses an unknown type or leaves extra bytes. Every row must throw
        // DecodeError rather than return a partial value.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("int32 truncated") << hex("03 010000");
        QTest::newRow("int64 truncated") << hex("04 01000000000000");
        QTest::newRow("float64 padding missing") << hex("06 000000");
        QTest::newRow("float64 truncated") << hex("06 00000000000000 0000");
        // The types written above run from 0x00 to 0x0e. Anything past that, including the 0x80
        // range, is rejected.
        QTest::newRow("unknown type 15") << hex("0f");
        QTest::newRow("unknown type 127") << hex("7f");
        QTest::newRow("extension type 128") << hex("80 00");
        QTest::newRow("size escape truncated") << hex("07 fe 01");
        QTest::newRow("size 255 escape truncated") << hex("07 ff 010000");
        QTest::newRow("string past the end") << hex("07 05 6162");
        QTest::newRow("string invalid utf8") << hex("07 01 ff");
        QTest::newRow("large int invalid utf8") << hex("05 02 c0af");
        // A declared size far larger than the bytes that remain must throw instead of reading past
        // the end.
        QTest::newRow("uint8 list lies about size") << hex("08 ff ffffffff 00");
        QTest::newRow("int32 list lies about size") << hex("09 ff ffffffff 0000 00000000");
        QTest::newRow("int64 list lies about size") << hex("0a ff ffffff1f 00 0000000000000000");
        QTest::newRow("float32 list short by one") << hex("0e 02 0000 0000803f");
        QTest::newRow("float64 list padding missing") << hex("0b 01 0000");
        // Even an empty int64 list must carry its padding bytes: they are required, though their
        // content is not checked.
        QTest::newRow("typed list padding missing on empty list") << hex("0a 00");
        QTest::newRow("list lies about count") << hex("0c ff ffffffff 00");
        QTest::newRow("list item missing") << hex("0c 02 00");
        QTest::newRow("map lies about count") << hex("0d ff ffffffff 00 00");
        QTest::newRow("map value missing") << hex("0d 01 00");
        // decode reads exactly one value, so any byte after it is an error.
        QTest::newRow("trailing byte") << hex("00 00");
        QTest::newRow("trailing after list") << hex("0c 00 01");
    }
    void rejectsMalformed()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decode(bytes));
    }

    void nestingIsCapped()
    {
        // Exactly kMaxDepth nested lists must still decode, and one more must throw.
        const QByteArray deepest = nestedLists(codec::kMaxDepth);
        const Value v = codec::decode(deepest);
        int levels = 0;
        // Follows the first element of each list down to the null, counting one level per list.
        for (const Value *p = &v; p->is<ValueList>(); p = &p->as<ValueList>().front())
            ++levels;
        QCOMPARE(levels, codec::kMaxDepth);

        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decode(nestedLists(codec::kMaxDepth + 1)));
        // Far beyond the cap, as hostile input would be: an error, not a stack overflow.
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decode(nestedLists(1'000'000)));

        // Each 0d 01 00 opens a map with one entry whose key is null and whose value is the next
        // map. The final null is the innermost value, so kMaxDepth+1 maps must hit the same cap as
        // lists.
        QByteArray maps;
        for (int i = 0; i <= codec::kMaxDepth; ++i)
            maps += hex("0d 01 00");
        maps += char(0);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decode(maps));
    }

    void utf8Valid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        // The rows sit on each UTF-8 length boundary: 7F/80, 7FF/800, both edges of the surrogate
        // gap, FFFF/10000, and the top at 10FFFF.
        QTest::newRow("ascii longer than a word") << QByteArray("0123456789abcdefXYZ") << QString("0123456789abcdefXYZ");
        QTest::newRow("U+007F") << hex("7f") << fromUtf16(u"\u007f");
        QTest::newRow("U+0080") << hex("c280") << fromUtf16(u"\u0080");
        QTest::newRow("U+07FF") << hex("dfbf") << fromUtf16(u"\u07ff");
        QTest::newRow("U+0800") << hex("e0a080") << fromUtf16(u"\u0800");
        QTest::newRow("U+D7FF") << hex("ed9fbf") << fromUtf16(u"\ud7ff");
        QTest::newRow("U+E000") << hex("ee8080") << fromUtf16(u"\ue000");
        QTest::newRow("U+FFFF") << hex("efbfbf") << fromUtf16(u"\uffff");
        QTest::newRow("U+10000") << hex("f0908080") << fromUtf16(u"\U00010000");
        QTest::newRow("U+10FFFF") << hex("f48fbfbf") << fromUtf16(u"\U0010ffff");
        QTest::newRow("multibyte between ascii runs")
            << QByteArray("abcdefgh\xc3\xa9" "12345678\xe2\x82\xac" "xyz")
            << fromUtf16(u"abcdefgh\u00e912345678\u20acxyz");
    }
    void utf8Valid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(codec::decodeUtf8(bytes), text);
        // The encoder must write the same bytes. mid skips the type and size header, which is 2
        // bytes below 254 and 4 from there up to 65535.
        QCOMPARE(codec::encode(Value(text)).mid(bytes.size() < 254 ? 2 : 4), bytes);
    }

    void utf8Invalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Overlong forms, the surrogate range D800 to DFFF, anything above 10FFFF, invalid lead
        // bytes, truncated sequences and bad continuation bytes must all throw rather than be
        // replaced.
        QTest::newRow("stray continuation") << hex("80");
        QTest::newRow("overlong 2-byte C0") << hex("c080");
        QTest::newRow("overlong 2-byte C1") << hex("c1bf");
        QTest::newRow("overlong 3-byte") << hex("e09fbf");
        QTest::newRow("overlong 4-byte") << hex("f08fbfbf");
        QTest::newRow("surrogate D800") << hex("eda080");
        QTest::newRow("surrogate DFFF") << hex("edbfbf");
        QTest::newRow("past U+10FFFF") << hex("f4908080");
        QTest::newRow("lead byte F5") << hex("f5808080");
        QTest::newRow("lead byte FF") << hex("ff");
        QTest::newRow("2-byte truncated") << hex("c3");
        QTest::newRow("3-byte truncated") << hex("e282");
        QTest::newRow("4-byte truncated") << hex("f09f98");
        QTest::newRow("bad second byte") << hex("c341");
        QTest::newRow("bad third byte") << hex("e28241");
        QTest::newRow("bad fourth byte") << hex("f09f9841");
        QTest::newRow("error after an ascii run") << QByteArray("abcdefghijk\xff");
    }
    void utf8Invalid()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decodeUtf8(bytes));
    }

    // Written as Dart writes them: U+FFFD for a surrogate without its partner.
    void encodesLoneSurrogates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        // Each unpaired half becomes the three bytes efbfbd in its place, and the length counts
        // them. A high surrogate followed by a gives 4, and a reversed pair gives 6.
        QTest::newRow("high then ascii") << (QString(QChar(0xD800)) + u'a') << hex("07 04 efbfbd 61");
        QTest::newRow("high at the end") << QString(QChar(0xDBFF)) << hex("07 03 efbfbd");
        QTest::newRow("low alone") << QString(QChar(0xDC00)) << hex("07 03 efbfbd");
        QTest::newRow("pair reversed") << (QString(QChar(0xDC00)) + QChar(0xD800)) << hex("07 06 efbfbd efbfbd");
    }
    void encodesLoneSurrogates()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(codec::encode(Value(text)).toHex(' '), bytes.toHex(' '));
    }

    void roundTripsEveryType()
    {
        // Covers the extremes of each type: int32 and int64 limits, negative zero, infinity, the
        // smallest subnormal and the largest finite double. It also covers non-string map keys,
        // empty typed lists and maps nested in lists.
        const Value value(ValueMap{
            {"null", Value()},
            {"bools", ValueList{true, false}},
            {"ints", ValueList{i32(std::numeric_limits<std::int32_t>::min()), i64(std::numeric_limits<std::int64_t>::max()),
                               i64(std::numeric_limits<std::int64_t>::min())}},
            {"doubles", ValueList{0.1, -0.0, std::numeric_limits<double>::infinity(), 5e-324, 1.7976931348623157e308}},
            {fromUtf16(u"\u00fcnicode \U0001F600"), "x"},
            {QByteArray("\0\x7f\x80", 3), std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min(), 0}},
            {std::vector<std::int64_t>{-1, 1}, std::vector<float>{0.1f, -3.5f}},
            {std::vector<double>{}, ValueList{ValueMap{{i32(1), ValueList{}}}}},
            {1.5, ValueMap{}},
        });
        QCOMPARE(codec::decode(codec::encode(value)), value);
    }

    void encodeIntoAlignsToTheWholeBuffer()
    {
        // encodeInto appends to bytes already there and aligns against the whole buffer. With
        // three bytes present, the double needs four padding bytes, not seven.
        QByteArray out("\x01\x02\x03", 3);
        codec::encodeInto(out, Value(1.5));
        // Type byte at 3, padding 4..7, the double at 8.
        QCOMPARE(out.toHex(' '), hex("010203 06 00000000 000000000000f83f").toHex(' '));
    }

    void methodCall()
    {
        // A call is the method name as a string followed by exactly one argument value. An empty
        // argument string is written as 07 00.
        const codec::MethodCall call{"gc::isDebug", ""};
        const QByteArray bytes = hex("07 0b 67633a3a69734465627567 07 00");
        QCOMPARE(codec::encodeMethodCall(call).toHex(' '), bytes.toHex(' '));
        QCOMPARE(codec::decodeMethodCall(bytes), call);

        // Alignment counts from the start of the call, method name included.
        const codec::MethodCall withDouble{"m", 1.5};
        const QByteArray doubleBytes = hex("07 01 6d 06 00000000 000000000000f83f");
        QCOMPARE(codec::encodeMethodCall(withDouble).toHex(' '), doubleBytes.toHex(' '));
        QCOMPARE(codec::decodeMethodCall(doubleBytes), withDouble);
    }

    void methodCallRejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        // The method must be a string, so an int or null first value is rejected. So is a call
        // without an argument value or with bytes after it.
        QTest::newRow("method is an int") << hex("03 01000000 00");
        QTest::newRow("method is null") << hex("00 00");
        QTest::newRow("argument missing") << hex("07 01 6d");
        QTest::newRow("argument truncated") << hex("07 01 6d 07 03 61");
        QTest::newRow("trailing byte") << hex("07 01 6d 00 00");
    }
    void methodCallRejects()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decodeMethodCall(bytes));
    }

    void encodesEnvelopes()
    {
        // An envelope starts with a flag byte: 00 for success, followed by one value.
        QCOMPARE(codec::encodeSuccessEnvelope("true").toHex(' '), hex("00 07 04 74727565").toHex(' '));
        QCOMPARE(codec::encodeSuccessEnvelope(Value()).toHex(' '), hex("00 00").toHex(' '));
        // The flag byte counts for alignment.
        QCOMPARE(codec::encodeSuccessEnvelope(1.5).toHex(' '), hex("00 06 000000000000 000000000000f83f").toHex(' '));
        // An error gives flag 01, then code, message and details in that order. A null message is
        // written as 00, not as an empty string.
        QCOMPARE(codec::encodeErrorEnvelope({"E", QString(), Value()}).toHex(' '), hex("01 07 01 45 00 00").toHex(' '));
        // An empty message is still a string, unlike a null one.
        QCOMPARE(codec::encodeErrorEnvelope({"E", "", Value()}).toHex(' '), hex("01 07 01 45 07 00 00").toHex(' '));
        QCOMPARE(codec::encodeErrorEnvelope({"E", "boom", i32(3)}).toHex(' '),
                 hex("01 07 01 45 07 04 626f6f6d 03 03000000").toHex(' '));
    }

    void decodesEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<codec::Envelope::Kind>("kind");
        QTest::addColumn<Value>("result");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Value>("details");

        using K = codec::Envelope::Kind;
        // Empty input is not an error but the not-implemented kind.
        QTest::newRow("empty is not implemented") << QByteArray() << K::NotImplemented << Value() << QString() << QString() << Value();
        QTest::newRow("success text") << hex("00 07 04 74727565") << K::Success << Value("true") << QString() << QString() << Value();
        QTest::newRow("success null") << hex("00 00") << K::Success << Value() << QString() << QString() << Value();
        QTest::newRow("success aligned double")
            << hex("00 06 000000000000 000000000000f83f") << K::Success << Value(1.5) << QString() << QString() << Value();
        QTest::newRow("error null message") << hex("01 07 01 45 00 00") << K::Error << Value() << "E" << QString() << Value();
        QTest::newRow("error with details")
            << hex("01 07 01 45 07 04 626f6f6d 03 03000000") << K::Error << Value() << "E" << "boom" << i32(3);
        // A trailing field after details, a string or null, is accepted. The code, message and
        // details still decode as if it were absent.
        QTest::newRow("error with stack trace")
            << hex("01 07 01 45 00 00 07 02 6174") << K::Error << Value() << "E" << QString() << Value();
        QTest::newRow("error with null stack trace")
            << hex("01 07 01 45 00 00 00") << K::Error << Value() << "E" << QString() << Value();
    }
    void decodesEnvelopes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(codec::Envelope::Kind, kind);
        QFETCH(Value, result);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(Value, details);
        const codec::Envelope env = codec::decodeEnvelope(bytes);
        QCOMPARE(env.kind, kind);
        QCOMPARE(env.result, result);
        QCOMPARE(env.error.code, code);
        QCOMPARE(env.error.message, message);
        // QCOMPARE treats a null and an empty QString as equal, so null-ness is compared on its
        // own.
        QCOMPARE(env.error.message.isNull(), message.isNull());
        QCOMPARE(env.error.details, details);
    }

    void envelopeRejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("success without value") << hex("00");
        QTest::newRow("success trailing byte") << hex("00 00 00");
        // Only flags 00 and 01 are valid. The code must be a string, and a trailing field must be
        // a string or null with nothing after it.
        QTest::newRow("unknown flag") << hex("02 00");
        QTest::newRow("error without fields") << hex("01");
        QTest::newRow("error code not a string") << hex("01 03 01000000 00 00");
        QTest::newRow("error code null") << hex("01 00 00 00");
        QTest::newRow("error message an int") << hex("01 07 01 45 03 01000000 00");
        QTest::newRow("error details missing") << hex("01 07 01 45 00");
        QTest::newRow("error stack trace an int") << hex("01 07 01 45 00 00 03 01000000");
        QTest::newRow("error trailing after stack trace") << hex("01 07 01 45 00 00 00 00");
        QTest::newRow("error details malformed") << hex("01 07 01 45 00 0f");
    }
    void envelopeRejects()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decodeEnvelope(bytes));
    }

    void toText_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("text");

        // A top-level string comes back as is. Only inside lists and maps are strings quoted and
        // escaped, as in JSON.
        QTest::newRow("string as is") << Value("a \"b\"") << QString("a \"b\"");
        QTest::newRow("true") << Value(true) << QString("true");
        QTest::newRow("false") << Value(false) << QString("false");
        QTest::newRow("int32") << i32(-42) << QString("-42");
        QTest::newRow("int64 min") << i64(std::numeric_limits<std::int64_t>::min()) << QString("-9223372036854775808");
        // Doubles use the shortest text that reads back to the same value, so 0.1+0.2 needs 17
        // digits while 0.1 needs one.
        QTest::newRow("double 0.1") << Value(0.1) << QString("0.1");
        QTest::newRow("double 0.1+0.2") << Value(0.1 + 0.2) << QString("0.30000000000000004");
        // A whole double prints without a fraction. Exponents appear for very large and very small
        // values, as 1e+21 and 5e-324 show.
        QTest::newRow("double whole") << Value(3.0) << QString("3");
        QTest::newRow("double large") << Value(1e21) << QString("1e+21");
        QTest::newRow("double tiny") << Value(5e-324) << QString("5e-324");
        QTest::newRow("double negative zero") << Value(-0.0) << QString("-0");
        // NaN and the infinities are spelled NaN, Infinity and -Infinity, not nan or inf.
        QTest::newRow("double NaN") << Value(std::nan("")) << QString("NaN");
        QTest::newRow("double -inf") << Value(-std::numeric_limits<double>::infinity()) << QString("-Infinity");
        QTest::newRow("list") << Value(ValueList{i32(1), "a", Value(), true, 2.5}) << QString("[1,\"a\",null,true,2.5]");
        QTest::newRow("strings escaped inside")
            << Value(ValueList{QString("q\"b\\n\n\x01")}) << QString("[\"q\\\"b\\\\n\\n\\u0001\"]");
        // Map keys are rendered as text and then quoted, so 1 becomes "1" and a null key becomes
        // "null".
        QTest::newRow("map keys quoted")
            << Value(ValueMap{{"k", ValueList{}}, {i32(1), Value()}, {Value(), false}})
            << QString("{\"k\":[],\"1\":null,\"null\":false}");
        QTest::newRow("uint8 list") << Value(QByteArray("\x00\xff", 2)) << QString("[0,255]");
        QTest::newRow("int64 list") << Value(std::vector<std::int64_t>{-1, 10000000000}) << QString("[-1,10000000000]");
        // float32 elements use the shortest text for a float, so 0.1f prints as 0.1 rather than
        // the longer digits of its double value.
        QTest::newRow("float32 list shortest as float") << Value(std::vector<float>{0.1f, 1.0f}) << QString("[0.1,1]");
        QTest::newRow("float64 list") << Value(std::vector<double>{0.1, 1e100}) << QString("[0.1,1e+100]");
        QTest::newRow("nested") << Value(ValueMap{{"a", ValueMap{{"b", ValueList{ValueList{}}}}}})
                                << QString("{\"a\":{\"b\":[[]]}}");
    }
    void toText()
    {
        QFETCH(Value, value);
        QFETCH(QString, text);
        QCOMPARE(value.toText(), text);
    }

    void toTextOfNullIsNull()
    {
        // A null Value gives a null text, while an empty string gives an empty but non-null one.
        QVERIFY(Value().toText().isNull());
        QVERIFY(!Value("").toText().isNull());
    }

    void toTextDoubleReadsBack()
    {
        // Includes the smallest subnormal, the smallest normal and the largest finite double, plus
        // fractions with no short decimal form. Each text must parse back to exactly the same
        // double.
        for (const double d : {0.1, 1.0 / 3.0, 2.0 / 3.0, 123456.789, 1e-7, 9007199254740993.0, 4.9406564584124654e-324,
                               2.2250738585072014e-308, 1.7976931348623157e308, -8.5e17}) {
            bool ok = false;
            QCOMPARE(Value(d).toText().toDouble(&ok), d);
            QVERIFY(ok);
        }
    }
};

// Only a core application is created, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
