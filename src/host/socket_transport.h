#pragma once

#include "transport.h"

#include <QIODevice>
#include <QPointer>

#include <memory>

class QLocalServer;
class QTcpServer;

namespace host {

// A transport over a connected stream socket (QLocalSocket or QTcpSocket),
// speaking the length-prefixed frames of frame.h. An oversized or malformed
// frame closes the connection with a logged error.
class SocketTransport final : public Transport {
    Q_OBJECT
public:
    // Takes ownership of the socket, which must be connected.
    explicit SocketTransport(QIODevice *socket, QObject *parent = nullptr);
    ~SocketTransport() override;

    void send(Message message) override;
    [[nodiscard]] bool isOpen() const override;
    void close(const QString &reason) override;

    // Connects to "unix:PATH" or "tcp:HOST:PORT"; throws std::runtime_error
    // with a readable reason when the address is bad or nobody listens.
    [[nodiscard]] static std::unique_ptr<SocketTransport> connectTo(const QString &address, int timeoutMs = 5000);

private:
    void onReadyRead();
    void onDisconnected();
    void onSocketError(const QString &text);
    void shutDown(const QString &reason);

    QPointer<QIODevice> m_socket;
    FrameReader m_reader;
    bool m_open = true;
    bool m_closeNotified = false;
    int m_userCalls = 0;    // > 0 while send() or close() runs
    int m_socketEvents = 0; // > 0 while a signal of the socket is handled
};

// Listens on "unix:PATH" (socket file created with mode 0600) or
// "tcp:127.0.0.1:PORT" (loopback only) and hands out one transport per connection.
class SocketServer : public QObject {
    Q_OBJECT
public:
    explicit SocketServer(QObject *parent = nullptr);
    ~SocketServer() override;

    // Throws std::runtime_error with a readable reason on failure.
    void listen(const QString &address);
    // The address actually listened on (with the chosen port for "tcp:...:0").
    [[nodiscard]] QString address() const { return m_address; }

Q_SIGNALS:
    void connected(host::SocketTransport *transport); // caller takes ownership

private:
    void onNewConnection();

    QLocalServer *m_local = nullptr;
    QTcpServer *m_tcp = nullptr;
    QString m_address;
};

} // namespace host
