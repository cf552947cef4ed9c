#include "frame.h"

#include "codec.h"

#include <QtEndian>

#include <cstring>
#include <string>

namespace host {

namespace {

constexpr qsizetype kHeaderSize = 1 + 4 + 2; // kind, id, channel-name length
constexpr qsizetype kPrefixSize = 4;
// A buffer this large is given back once it has been drained, so that one
// big message does not pin its memory for the life of the connection.
constexpr qsizetype kKeepCapacity = 1024 * 1024;

QByteArray channelBytes(const Message &message)
{
    QByteArray name = message.channel.toUtf8();
    if (name.size() > 0xFFFF)
        throw FrameError("frame: channel name longer than 65535 bytes");
    return name;
}

void appendPayload(QByteArray &out, const Message &message, const QByteArray &name)
{
    char header[kHeaderSize];
    header[0] = char(message.kind);
    qToLittleEndian<std::uint32_t>(message.id, header + 1);
    qToLittleEndian<std::uint16_t>(std::uint16_t(name.size()), header + 5);
    out.append(header, kHeaderSize);
    out.append(name);
    out.append(message.body);
}

} // namespace

QByteArray encodePayload(const Message &message)
{
    const QByteArray name = channelBytes(message);
    QByteArray out;
    out.reserve(kHeaderSize + name.size() + message.body.size());
    appendPayload(out, message, name);
    return out;
}

QByteArray encodeFrame(const Message &message)
{
    const QByteArray name = channelBytes(message);
    const qsizetype size = kHeaderSize + name.size() + message.body.size();
    // The peer would drop the connection on it; better to fail the one call.
    if (size > qsizetype(kMaxFrameSize))
        throw FrameError("frame: message of " + std::to_string(size) + " bytes exceeds the frame limit");
    QByteArray out;
    out.reserve(kPrefixSize + size);
    char prefix[kPrefixSize];
    qToBigEndian<std::uint32_t>(std::uint32_t(size), prefix);
    out.append(prefix, kPrefixSize);
    appendPayload(out, message, name);
    return out;
}

Message decodePayload(QByteArrayView payload)
{
    if (payload.size() < kHeaderSize)
        throw FrameError("frame: payload of " + std::to_string(payload.size()) + " bytes is shorter than its header");
    const char *p = payload.data();
    const auto kind = std::uint8_t(p[0]);
    if (kind != std::uint8_t(Message::Kind::Call) && kind != std::uint8_t(Message::Kind::Reply))
        throw FrameError("frame: unknown message kind " + std::to_string(kind));
    Message message;
    message.kind = Message::Kind(kind);
    message.id = qFromLittleEndian<std::uint32_t>(p + 1);
    const qsizetype nameSize = qFromLittleEndian<std::uint16_t>(p + 5);
    if (kHeaderSize + nameSize > payload.size())
        throw FrameError("frame: channel name runs past the end of the payload");
    try {
        message.channel = codec::decodeUtf8(payload.sliced(kHeaderSize, nameSize));
    } catch (const codec::DecodeError &) {
        throw FrameError("frame: channel name is not valid UTF-8");
    }
    message.body = payload.sliced(kHeaderSize + nameSize).toByteArray();
    return message;
}

void FrameReader::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_pos > 0) {
        // Move the unread tail to the front only when it is no bigger than
        // what has been consumed, so every byte is moved a bounded number of
        // times however the stream is cut.
        const qsizetype left = m_buffer.size() - m_pos;
        if (left <= m_pos) {
            if (left)
                std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(left));
            m_buffer.resize(left); // keeps the capacity
            m_pos = 0;
        }
    }
    m_buffer.append(bytes);
}

std::optional<Message> FrameReader::next()
{
    const qsizetype available = m_buffer.size() - m_pos;
    if (available < kPrefixSize)
        return std::nullopt;
    const char *p = m_buffer.constData() + m_pos;
    const std::uint32_t size = qFromBigEndian<std::uint32_t>(p);
    // Refused on the prefix alone: nothing is buffered or reserved for it.
    if (size > kMaxFrameSize)
        throw FrameError("frame: length " + std::to_string(size) + " exceeds the limit of "
                         + std::to_string(kMaxFrameSize));
    if (available - kPrefixSize < qsizetype(size))
        return std::nullopt;
    // Decoded before the position moves, so a bad frame stays at the front
    // and every later call reports it again.
    Message message = decodePayload(QByteArrayView(p + kPrefixSize, size));
    m_pos += kPrefixSize + size;
    if (m_pos == m_buffer.size()) {
        if (m_buffer.capacity() > kKeepCapacity)
            m_buffer = QByteArray();
        else
            m_buffer.resize(0);
        m_pos = 0;
    }
    return message;
}

} // namespace host
