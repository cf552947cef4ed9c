// Cuts arbitrary bytes into frames twice: fed whole, and fed in pieces whose
// sizes come from the first input byte. Both readers must agree message for
// message and fail at the same frame, and every accepted frame must encode
// back to exactly the bytes it came from.
#include "host/codec.h"
#include "host/frame.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace host;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Outcome {
    std::vector<Message> messages;
    bool failed = false;
};

// Pulls until the reader has nothing more or reports a bad frame.
void pull(FrameReader &reader, Outcome &out)
{
    while (!out.failed) {
        try {
            auto m = reader.next();
            if (!m)
                return;
            out.messages.push_back(std::move(*m));
        } catch (const FrameError &) {
            out.failed = true;
        }
    }
}

void decodeBody(const Message &m)
{
    try {
        if (m.kind == Message::Kind::Call)
            (void)codec::decodeMethodCall(m.body);
        else
            (void)codec::decodeEnvelope(m.body);
    } catch (const codec::DecodeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint32_t seed = data[0] | 1u;
    const QByteArrayView stream(data + 1, qsizetype(size - 1));

    Outcome whole;
    FrameReader wholeReader;
    wholeReader.feed(stream);
    pull(wholeReader, whole);

    Outcome pieces;
    FrameReader pieceReader;
    for (qsizetype at = 0; at < stream.size() && !pieces.failed;) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype n = std::min<qsizetype>(1 + (seed >> 16) % 64, stream.size() - at);
        pieceReader.feed(stream.sliced(at, n));
        at += n;
        pull(pieceReader, pieces);
    }

    check(whole.messages == pieces.messages);
    check(whole.failed == pieces.failed);

    QByteArray reencoded;
    for (const Message &m : whole.messages) {
        reencoded += encodeFrame(m);
        decodeBody(m);
    }
    check(reencoded.size() <= stream.size());
    check(stream.first(reencoded.size()) == QByteArrayView(reencoded));
    if (!whole.failed)
        check(wholeReader.buffered() == stream.size() - reencoded.size());
    return 0;
}
