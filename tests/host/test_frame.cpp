/*
 * Checks the byte layout of host messages and the incremental frame reader. A payload is a kind
 * byte, a little-endian 32-bit id, a little-endian 16-bit channel-name length counted in UTF-8
 * bytes, the name, then the body. A frame is that payload behind a big-endian 32-bit length.
 * Encoding is compared byte for byte and decoded back, and malformed payloads must throw
 * FrameError. FrameReader is fed streams cut in many ways: it must yield the same messages in
 * order, leave nothing buffered, and refuse an oversized length from the prefix alone.
 */
#include "host/codec.h"
#include "host/frame.h"

#include <QtTest>

using namespace host;

// Registers Message with the meta-type system so data rows can carry it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(host::Message)

namespace host {
// Lets QCOMPARE show both messages when they differ.
char *toString(const Message &m)
{
    // Only the first 64 body bytes are shown, as spaced hex, so failure output stays short for
    // large bodies; the two-argument arg() fills %3 and %4 together.
    return QTest::toString(QStringLiteral("kind %1 id %2 channel \"%3\" body %4")
                               .arg(int(m.kind))
                               .arg(m.id)
                               .arg(m.channel, QString::fromLatin1(m.body.left(64).toHex(' '))));
}
} // namespace host

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces used to group fields
// in the rows below do not change the bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

const QString kChannel = QStringLiteral("eu.veltrano.app/mc");

// Builds the 4-byte big-endian length prefix a frame puts before its payload; for example, 300
// gives 00 00 01 2c.
QByteArray beLength(std::uint32_t n)
{
    char b[4];
    qToBigEndian(n, b);
    return QByteArray(b, 4);
}

// Pulls every complete message the reader currently holds; next() returns an empty optional once
// no whole frame is buffered, which ends the loop.
std::vector<Message> drain(FrameReader &reader)
{
    std::vector<Message> out;
    while (auto m = reader.next())
        out.push_back(std::move(*m));
    return out;
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT

private slots:
    // The call and reply shown byte for byte in docs/host-protocol.md.
    void documentedExample()
    {
        // The expected frames are written out field by field, so encoder output and reader input
        // are both tied to one fixed byte sequence.
        const QByteArray callFrame = hex("00000028"
                                         "01"
                                         "2a000000"
                                         "1200"
                                         "65752e76656c7472616e6f2e6170702f6d63"
                                         "07 0b 67633a3a69734465627567"
                                         "07 00");
        const QByteArray replyFrame = hex("00000020"
                                          "02"
                                          "2a000000"
                                          "1200"
                                          "65752e76656c7472616e6f2e6170702f6d63"
                                          "00"
                                          "07 04 74727565");

        const Message call{Message::Kind::Call, 42, kChannel, codec::encodeMethodCall({"gc::isDebug", ""})};
        const Message reply{Message::Kind::Reply, 42, kChannel, codec::encodeSuccessEnvelope("true")};
        QCOMPARE(encodeFrame(call).toHex(' '), callFrame.toHex(' '));
        QCOMPARE(encodeFrame(reply).toHex(' '), replyFrame.toHex(' '));

        FrameReader reader;
        // Both frames arrive in one feed, so the reader must split them by the length prefix
        // rather than once per feed call.
        reader.feed(callFrame + replyFrame);
        const auto messages = drain(reader);
        QCOMPARE(messages.size(), size_t(2));
        QCOMPARE(messages[0], call);
        QCOMPARE(messages[1], reply);
        // Beyond the framing, each body decodes back to the method call or success envelope that
        // built it.
        QCOMPARE(codec::decodeMethodCall(messages[0].body), (codec::MethodCall{"gc::isDebug", ""}));
        const auto envelope = codec::decodeEnvelope(messages[1].body);
        QCOMPARE(envelope.kind, codec::Envelope::Kind::Success);
        QCOMPARE(envelope.result, Value("true"));
    }

    void payloadLayout_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QByteArray>("payload");

        // The shortest payload: kind, four id bytes and a zero name length, with no name and no
        // body after them.
        QTest::newRow("call, nothing else") << Message{Message::Kind::Call, 0, "", {}} << hex("01 00000000 0000");
        // 0x01020304 is written 04 03 02 01, so the id is little-endian, unlike the frame's
        // big-endian length prefix.
        QTest::newRow("id little-endian")
            << Message{Message::Kind::Reply, 0x01020304, "c", hex("0000")} << hex("02 04030201 0100 63 0000");
        QTest::newRow("largest id") << Message{Message::Kind::Call, 0xFFFFFFFF, "", hex("00")} << hex("01 ffffffff 0000 00");
        // ü is one UTF-16 unit but two UTF-8 bytes, so the stored name length is 2 (02 00), not
        // the QString size of 1.
        QTest::newRow("channel length in UTF-8 bytes")
            << Message{Message::Kind::Call, 1, QString::fromUtf16(u"\u00fc"), {}} << hex("01 01000000 0200 c3bc");
        // Bodies carry no length of their own. This row ends right after the name, and in the
        // other rows the body bytes simply follow it, so the decoder takes the rest of the payload
        // as the body.
        QTest::newRow("reply with empty body (not implemented)")
            << Message{Message::Kind::Reply, 7, "ab", {}} << hex("02 07000000 0200 6162");
    }
    void payloadLayout()
    {
        QFETCH(Message, message);
        QFETCH(QByteArray, payload);
        // Each row is checked three ways: encoding, decoding back to an equal Message, and the
        // whole frame as big-endian payload length plus payload.
        QCOMPARE(encodePayload(message).toHex(' '), payload.toHex(' '));
        QCOMPARE(decodePayload(payload), message);
        QCOMPARE(encodeFrame(message).toHex(' '), (beLength(std::uint32_t(payload.size())) + payload).toHex(' '));
    }

    void payloadRejects_data()
    {
        QTest::addColumn<QByteArray>("payload");

        QTest::newRow("empty") << QByteArray();
        // Only six of the seven header bytes are present.
        QTest::newRow("header cut short") << hex("01 00000000 00");
        // Kind values 0, 3 and 255 are refused, unlike 1 for Call and 2 for Reply.
        QTest::newRow("kind 0") << hex("00 00000000 0000");
        QTest::newRow("kind 3") << hex("03 00000000 0000");
        QTest::newRow("kind 255") << hex("ff 00000000 0000");
        // The name claims 5 bytes but only 4 follow.
        QTest::newRow("channel name past the end") << hex("01 00000000 0500 61626364");
        // ffff read little-endian claims 65535 name bytes against the single byte present.
        QTest::newRow("channel name length huge") << hex("01 00000000 ffff 61");
        // A lone 0xff byte is never valid UTF-8, so decoding the name must throw.
        QTest::newRow("channel name not UTF-8") << hex("01 00000000 0100 ff");
    }
    void payloadRejects()
    {
        QFETCH(QByteArray, payload);
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)decodePayload(payload));
    }

    // However the socket cuts the stream, the same messages come out in order.
    void readerReassemblesAnyChunking()
    {
        const std::vector<Message> sent{
            {Message::Kind::Call, 1, kChannel, codec::encodeMethodCall({"log::info", "[a.cpp:1] hello"})},
            {Message::Kind::Reply, 1, kChannel, {}},
            {Message::Kind::Reply, 2, kChannel, QByteArray(300, 'x')},
            {Message::Kind::Call, 3, "", hex("07 00 00")},
        };
        QByteArray stream;
        for (const auto &m : sent)
            stream += encodeFrame(m);

        // Every chunk size from 1 byte up to the whole stream is tried with a fresh reader; the
        // last slice of each pass may be shorter, hence the min.
        for (qsizetype chunk = 1; chunk <= stream.size(); ++chunk) {
            FrameReader reader;
            std::vector<Message> got;
            for (qsizetype at = 0; at < stream.size(); at += chunk) {
                reader.feed(QByteArrayView(stream).sliced(at, std::min(chunk, stream.size() - at)));
                // Draining after every feed lets messages come out mid-stream while part of the
                // next frame is still buffered.
                for (auto &m : drain(reader))
                    got.push_back(std::move(m));
            }
            QVERIFY2(got == sent, qPrintable(QStringLiteral("chunk size %1").arg(chunk)));
            // Nothing may remain buffered once the whole stream has been consumed.
            QCOMPARE(reader.buffered(), 0);
        }
    }

    // Big frames in uneven pieces, read while more keeps arriving: the
    // buffer is compacted under a partial frame without losing bytes.
    void readerKeepsPartialFramesAcrossCompaction()
    {
        std::vector<Message> sent;
        for (std::uint32_t i = 0; i < 40; ++i) {
            // Body sizes i*997 mod 20011 run from empty (i = 0) to almost 20 KB; for example, i =
            // 21 gives 926. Kinds alternate between Call and Reply, so frames straddle the piece
            // boundaries below.
            QByteArray body(qsizetype(i * 997 % 20011), char('a' + i % 26));
            sent.push_back({i % 2 ? Message::Kind::Reply : Message::Kind::Call, i, kChannel, body});
        }
        QByteArray stream;
        for (const auto &m : sent)
            stream += encodeFrame(m);

        FrameReader reader;
        std::vector<Message> got;
        // Piece sizes cycle through this list; mixing tiny and large pieces makes frames end at
        // varied offsets inside a feed.
        const qsizetype pieces[] = {1, 7, 4093, 3, 65536, 11, 1024, 5};
        qsizetype at = 0;
        for (int i = 0; at < stream.size(); ++i) {
            const qsizetype n = std::min(pieces[i % std::size(pieces)], stream.size() - at);
            reader.feed(QByteArrayView(stream).sliced(at, n));
            at += n;
            if (auto m = reader.next()) // one at a time, so a tail is often left behind
                got.push_back(std::move(*m));
        }
        // Whatever stayed queued behind the one-per-feed reads is collected at the end.
        for (auto &m : drain(reader))
            got.push_back(std::move(m));
        QCOMPARE(got.size(), sent.size());
        QVERIFY(got == sent);
        QCOMPARE(reader.buffered(), 0);
    }

    void readerWaitsForTheWholeFrame()
    {
        const Message m{Message::Kind::Call, 9, kChannel, hex("07 01 61 00")};
        const QByteArray frame = encodeFrame(m);
        FrameReader reader;
        // An empty reader has nothing to return.
        QVERIFY(!reader.next());
        // Three bytes do not yet make a length prefix.
        reader.feed(frame.left(3));
        QVERIFY(!reader.next());
        reader.feed(frame.mid(3, 1));
        QVERIFY(!reader.next());
        // With the four-byte prefix complete, the reader holds exactly those bytes and still waits
        // for the payload.
        QCOMPARE(reader.buffered(), 4);
        // Feeds everything except the final byte; a frame one byte short is still not a message.
        reader.feed(frame.mid(4, frame.size() - 5));
        QVERIFY(!reader.next());
        reader.feed(frame.right(1));
        QCOMPARE(reader.next(), std::optional<Message>(m));
        QVERIFY(!reader.next());
        QCOMPARE(reader.buffered(), 0);
    }

    void readerRefusesOversizedLength_data()
    {
        QTest::addColumn<std::uint32_t>("length");
        // The smallest refused length and the largest a 32-bit prefix can hold.
        QTest::newRow("limit + 1") << kMaxFrameSize + 1;
        QTest::newRow("4 GiB - 1") << 0xFFFFFFFFu;
    }
    void readerRefusesOversizedLength()
    {
        QFETCH(std::uint32_t, length);
        FrameReader reader;
        // Refused on the prefix alone, before any payload arrives.
        reader.feed(beLength(length));
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)reader.next());
        // A second call throws again, so the reader stays failed instead of resyncing.
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)reader.next());
    }

    void largestFrameIsAccepted()
    {
        // The payload header is 7 bytes (kind 1, id 4, name length 2). The channel name is ASCII,
        // so its QString size equals its UTF-8 byte count, and the body fills the payload to
        // exactly kMaxFrameSize.
        const qsizetype bodySize = qsizetype(kMaxFrameSize) - 7 - kChannel.size();
        const Message m{Message::Kind::Reply, 5, kChannel, QByteArray(bodySize, '\x5a')};
        const QByteArray frame = encodeFrame(m);
        QCOMPARE(frame.left(4), beLength(kMaxFrameSize));

        FrameReader reader;
        reader.feed(frame.left(4));
        QVERIFY(!reader.next()); // the limit itself is fine
        reader.feed(QByteArrayView(frame).sliced(4));
        QCOMPARE(reader.next(), std::optional<Message>(m));

        // One more body byte makes the payload kMaxFrameSize + 1, which the encoder refuses just
        // as the reader does.
        Message tooBig = m;
        tooBig.body += 'x';
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)encodeFrame(tooBig));
    }

    void readerReportsBadFrameAfterGoodOnes()
    {
        const Message good{Message::Kind::Call, 1, kChannel, hex("07 01 61 00")};
        FrameReader reader;
        // A prefix of 3 followed by three bytes is a complete frame whose payload is shorter than
        // the 7-byte header.
        reader.feed(encodeFrame(good) + beLength(3) + hex("01 0000"));
        QCOMPARE(reader.next(), std::optional<Message>(good));
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)reader.next());
        // Stays failed: the bad frame is not skipped over.
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)reader.next());
    }

    void encodeRefusesOverlongChannelName()
    {
        // 0xFFFF ASCII characters give a 65535-byte name, the most a 16-bit length can state; one
        // character more cannot be encoded.
        const Message ok{Message::Kind::Call, 1, QString(0xFFFF, u'c'), {}};
        QCOMPARE(decodePayload(encodePayload(ok)), ok);
        const Message tooLong{Message::Kind::Call, 1, QString(0x10000, u'c'), {}};
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)encodePayload(tooLong));
        // Framing the same message throws as well.
        QVERIFY_THROWS_EXCEPTION(FrameError, (void)encodeFrame(tooLong));
    }
};

QTEST_GUILESS_MAIN(TestFrame)
#include "test_frame.moc"
