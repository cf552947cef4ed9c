#pragma once

#include "transport.h"

#include <QIODevice>
#include <QPointer>

#include <memory>

class QLocalServer;
class QTcpServer;
class QTimer;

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
    // with a readable reason when the address is bad or nobody listens. Blocks:
    // for tests and tools; the app connects with SocketConnector.
    [[nodiscard]] static std::unique_ptr<SocketTransport> connectTo(const QString &address, int timeoutMs = 5000);
    // Throws std::runtime_error when `address` is not "unix:PATH" or "tcp:HOST:PORT".
    static void checkAddress(const QString &address);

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

// One connection attempt that never blocks: start() returns at once and, from
// the event loop, exactly one of connected() or failed() follows (unless the
// connector is destroyed first, which abandons the attempt).
class SocketConnector : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error for a malformed address: retrying cannot help.
    explicit SocketConnector(const QString &address, int timeoutMs = 5000, QObject *parent = nullptr);
    ~SocketConnector() override;

    void start();
    [[nodiscard]] const QString &address() const { return m_address; }

Q_SIGNALS:
    void connected(host::SocketTransport *transport); // the receiver takes ownership
    void failed(const QString &reason);

private:
    void begin();
    void finish(const QString &failure);

    QString m_address;
    int m_timeoutMs;
    QIODevice *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    bool m_started = false;
    bool m_done = false;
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
