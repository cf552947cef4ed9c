#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// Framing of the socket transport: a 32-bit big-endian length, then the
// payload: u8 kind, u32 LE id, u16 LE channel-name length, the name, the body.
namespace host {

inline constexpr std::uint32_t kMaxFrameSize = 16u * 1024u * 1024u;

struct Message {
    enum class Kind : std::uint8_t { Call = 1, Reply = 2 };
    Kind kind = Kind::Call;
    std::uint32_t id = 0;
    QString channel;
    QByteArray body; // method call, or reply envelope (empty = not implemented)
    friend bool operator==(const Message &, const Message &) = default;
};

struct FrameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[nodiscard]] QByteArray encodePayload(const Message &message);
[[nodiscard]] Message decodePayload(QByteArrayView payload); // throws FrameError
[[nodiscard]] QByteArray encodeFrame(const Message &message); // length prefix + payload

// Cuts a byte stream into messages. Feed it what the socket read; it keeps
// a partial frame until the rest arrives. An oversized or unparsable frame
// throws FrameError, after which the reader must not be used again.
class FrameReader {
public:
    void feed(QByteArrayView bytes);
    // The next complete message, if any. Throws FrameError on a bad frame.
    [[nodiscard]] std::optional<Message> next();
    [[nodiscard]] qsizetype buffered() const { return m_buffer.size() - m_pos; }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};

} // namespace host
