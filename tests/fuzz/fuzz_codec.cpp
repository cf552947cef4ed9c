// Feeds arbitrary bytes to the three decoders. Anything they accept must
// survive a trip through the encoder: encoding is canonical, so encoding the
// decoded value again gives the same bytes.
#include "host/codec.h"

#include <cstdint>
#include <cstdlib>

using namespace host;

namespace {

void check(bool ok)
{
    // Aborting makes the fuzzer record the current input as a crash.
    if (!ok)
        std::abort();
}

void value(QByteArrayView bytes)
{
    Value v;
    try {
        // Inputs rejected with DecodeError end the run quietly. Any other exception escapes and is
        // reported by the fuzzer.
        v = codec::decode(bytes);
    } catch (const codec::DecodeError &) {
        return;
    }
    (void)v.toText();
    const QByteArray encoded = codec::encode(v);
    // The first encoding may differ from the input, because the decoder accepts longer size forms
    // than the encoder writes. Only re-encoding an encoded value must give the same bytes.
    check(codec::encode(codec::decode(encoded)) == encoded);
}

void methodCall(QByteArrayView bytes)
{
    codec::MethodCall call;
    try {
        call = codec::decodeMethodCall(bytes);
    } catch (const codec::DecodeError &) {
        return;
    }
    const QByteArray encoded = codec::encodeMethodCall(call);
    check(codec::encodeMethodCall(codec::decodeMethodCall(encoded)) == encoded);
}

QByteArray reencode(const codec::Envelope &env)
{
    switch (env.kind) {
    case codec::Envelope::Kind::Success: return codec::encodeSuccessEnvelope(env.result);
    case codec::Envelope::Kind::Error: return codec::encodeErrorEnvelope(env.error);
    // A not-implemented envelope is no bytes at all, and empty input decodes back to that kind.
    case codec::Envelope::Kind::NotImplemented: return {};
    }
    std::abort();
}

void envelope(QByteArrayView bytes)
{
    codec::Envelope env;
    try {
        env = codec::decodeEnvelope(bytes);
    } catch (const codec::DecodeError &) {
        return;
    }
    const QByteArray encoded = reencode(env);
    const codec::Envelope again = codec::decodeEnvelope(encoded);
    check(again.kind == env.kind && reencode(again) == encoded);
}

} // namespace

// Each input is tried as a value, as a method call and as an envelope. Returning 0 marks the run
// as complete.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    value(bytes);
    methodCall(bytes);
    envelope(bytes);
    return 0;
}
