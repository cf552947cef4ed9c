/*
 * Builds message transports over local (Unix-domain) and TCP stream sockets, plus the code that
 * connects or listens to make them. Address text in the form unix:PATH or tcp:HOST:PORT is parsed
 * into an Address. SocketTransport::connectTo then blocks until connected, SocketConnector
 * connects from the event loop and reports through connected() or failed(), and SocketServer
 * listens and wraps each accepted socket. A SocketTransport reads framed messages through its
 * FrameReader and hands them to deliver(). Its counters m_userCalls and m_socketEvents record
 * whether its owner or a socket signal is on the stack, which decides whether the closed notice
 * runs at once or from the event loop, and whether the socket is deleted now or later.
 */
#include "socket_transport.h"

#include "host_log.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace host {

namespace {

// Parsed address: kind decides which other fields are filled, path for Unix, host and port for
// TCP.
struct Address {
    enum class Kind { Unix, Tcp };
    Kind kind = Kind::Unix;
    QString path; // absolute, for Unix
    QString host; // without brackets, for TCP
    quint16 port = 0;
};

// The longest encoded path that still leaves sun_path one byte for its terminating NUL, which
// probeSocketPath relies on when it copies the path without one.
constexpr qsizetype kMaxUnixPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

// Every error the public entry points report goes through here, e.g. what "Cannot connect to",
// address "tcp:h:x" and why "expected tcp:HOST:PORT with a port from 1 to 65535" are joined into
// one message.
[[noreturn]] void fail(const QString &what, const QString &address, const QString &why) {
    throw std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, address, why).toStdString());
}

// Parses "unix:PATH" or "tcp:HOST:PORT" (HOST may be "[v6]"); nullopt with `why` set otherwise.
std::optional<Address> parseAddress(const QString &text, bool allowPortZero, QString &why) {
    Address a;
    if (text.startsWith(QLatin1String("unix:"))) {
        const QString path = text.mid(5);
        if (path.isEmpty()) {
            why = QStringLiteral("the socket path is empty");
            return std::nullopt;
        }
        // QLocalSocket would put a bare name under the temp folder; a path is meant as given.
        a.path = QFileInfo(path).absoluteFilePath();
        // The limit counts bytes of the local 8-bit encoding after the path is made absolute, so a
        // short relative path can still fail once the working folder is prefixed.
        if (QFile::encodeName(a.path).size() > kMaxUnixPath) {
            why = QStringLiteral("the socket path is longer than %1 bytes").arg(kMaxUnixPath);
            return std::nullopt;
        }
        return a;
    }
    if (text.startsWith(QLatin1String("tcp:"))) {
        a.kind = Address::Kind::Tcp;
        const QString rest = text.mid(4);
        // The last colon splits host from port so IPv6 hosts keep their inner colons:
        // "tcp:[::1]:80" gives host "[::1]" and port text "80". No colon, or one at index 0 (empty
        // host), is rejected.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0) {
            why = QStringLiteral("expected tcp:HOST:PORT");
            return std::nullopt;
        }
        a.host = rest.left(colon);
        // Brackets are stripped only as a matching pair, so "[::1]" becomes "::1"; an unbracketed
        // "::1:80" splits into host "::1" and port 80.
        if (a.host.startsWith(QLatin1Char('[')) && a.host.endsWith(QLatin1Char(']')))
            a.host = a.host.mid(1, a.host.size() - 2);
        bool ok = false;
        // toUInt fails on empty or non-digit text, so "tcp:h:" and "tcp:h:x" are rejected; port 0
        // passes only for listening, where it lets the system choose a free port.
        const uint port = rest.mid(colon + 1).toUInt(&ok);
        if (a.host.isEmpty() || !ok || port > 65535 || (port == 0 && !allowPortZero)) {
            why = QStringLiteral("expected tcp:HOST:PORT with a port from %1 to 65535").arg(allowPortZero ? 0 : 1);
            return std::nullopt;
        }
        a.port = quint16(port);
        return a;
    }
    why = QStringLiteral("the address must be unix:PATH or tcp:HOST:PORT");
    return std::nullopt;
}

// Maps the common local-socket errors to short system-style texts; any other error falls back to
// Qt's own text.
QString localErrorText(const QLocalSocket &socket, int timeoutMs) {
    switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError: return QStringLiteral("No such file or directory");
    case QLocalSocket::ConnectionRefusedError: return QStringLiteral("Connection refused");
    case QLocalSocket::SocketAccessError: return QStringLiteral("Permission denied");
    case QLocalSocket::SocketTimeoutError: return QStringLiteral("timed out after %1 ms").arg(timeoutMs);
    default: return socket.errorString();
    }
}

// What stands at `path` before a Unix server binds there.
enum class PathState { Free, StaleSocket, LiveSocket, NotASocket, Unknown };

// lstat does not follow links, so a symlink at the path counts as NotASocket instead of probing
// whatever it points at.
PathState probeSocketPath(const QString &path, QString &why) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        // A missing file is the only lstat failure that means free; any other errno, such as a
        // permission error, gives Unknown with why set.
        if (errno == ENOENT) return PathState::Free;
        why = QString::fromLocal8Bit(std::strerror(errno));
        return PathState::Unknown;
    }
    if (!S_ISSOCK(st.st_mode)) return PathState::NotASocket;

    // A socket file outlives a crashed server; only one that refuses connections is stale.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return PathState::Unknown;
    }
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // No terminator is copied: addr is zero-filled and parseAddress limited the path to
    // kMaxUnixPath bytes, so the last byte of sun_path stays NUL.
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    // errno is saved before close() can overwrite it.
    const int err = errno;
    ::close(fd);
    // A completed connect or EAGAIN counts as live; only ECONNREFUSED marks the file stale, so
    // only then does listen() remove it.
    if (rc == 0 || err == EAGAIN) return PathState::LiveSocket;
    if (err == ECONNREFUSED) return PathState::StaleSocket;
    why = QString::fromLocal8Bit(std::strerror(err));
    return PathState::Unknown;
}

} // namespace

// ---------------------------------------------------------------------------

SocketTransport::SocketTransport(QIODevice *socket, QObject *parent) : Transport(parent), m_socket(socket) {
    Q_ASSERT(socket);
    // As a child the socket goes with the transport, unless the destructor detaches it first.
    socket->setParent(this);

    // enter() raises m_socketEvents for one socket signal handler and returns a guard that lowers
    // it on scope exit; the guard holds a QPointer, so it does nothing if the handler destroyed
    // the transport.
    auto enter = [this] {
        ++m_socketEvents;
        return qScopeGuard([guard = QPointer(this)] {
            if (guard) --guard->m_socketEvents;
        });
    };
    connect(socket, &QIODevice::readyRead, this, [this, enter] {
        auto g = enter();
        onReadyRead();
    });

    // For a plain QIODevice being open counts as connected; the casts below replace this with the
    // socket's own state.
    bool connectedNow = socket->isOpen();
    if (auto *tcp = qobject_cast<QAbstractSocket *>(socket)) {
        // Calls are small and latency-bound: do not let Nagle hold them back.
        if (tcp->socketType() == QAbstractSocket::TcpSocket)
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(tcp, &QAbstractSocket::disconnected, this, [this, enter] {
            auto g = enter();
            onDisconnected();
        });
        connect(tcp, &QAbstractSocket::errorOccurred, this, [this, tcp, enter](QAbstractSocket::SocketError e) {
            auto g = enter();
            // Leaving remote close to disconnected() keeps the shutdown reason "connection closed
            // by the peer" instead of an error text.
            if (e == QAbstractSocket::RemoteHostClosedError) return; // disconnected() follows
            onSocketError(tcp->errorString());
        });
        connectedNow = tcp->state() == QAbstractSocket::ConnectedState;
    } else if (auto *local = qobject_cast<QLocalSocket *>(socket)) {
        connect(local, &QLocalSocket::disconnected, this, [this, enter] {
            auto g = enter();
            onDisconnected();
        });
        connect(local, &QLocalSocket::errorOccurred, this, [this, local, enter](QLocalSocket::LocalSocketError e) {
            auto g = enter();
            if (e == QLocalSocket::PeerClosedError) return; // disconnected() follows
            onSocketError(local->errorString());
        });
        connectedNow = local->state() == QLocalSocket::ConnectedState;
    }

    // Bytes that arrived before we listened, or a peer that already left, are
    // handled from the event loop like any later ones.
    if (socket->bytesAvailable() > 0 || !connectedNow) {
        // The queued lambda counts itself as a socket event, so a shutDown inside it notifies
        // directly; it drains early bytes first, then reports a peer that had already gone, as
        // onDisconnected() does.
        QMetaObject::invokeMethod(
            this,
            [this, connectedNow] {
                ++m_socketEvents;
                QPointer guard(this);
                onReadyRead();
                if (guard && !connectedNow) onDisconnected();
                if (guard) --m_socketEvents;
            },
            Qt::QueuedConnection);
    }
}

SocketTransport::~SocketTransport() {
    // A socket already destroyed elsewhere clears the QPointer, leaving nothing to release.
    if (!m_socket) return;
    QIODevice *socket = m_socket;
    // All of the socket's connections to this transport are cut first, so closing or deleting it
    // below cannot call back into the half-destroyed transport.
    socket->disconnect(this);
    if (m_socketEvents > 0) {
        // Destroyed from inside one of the socket's own signals: the socket
        // still runs code after it returns, so let it go later.
        socket->setParent(nullptr);
        socket->close();
        socket->deleteLater();
    } else {
        // No socket signal is running, so the socket is deleted at once.
        delete socket;
    }
}

// While the write runs m_userCalls is raised, so a shutDown triggered from inside it defers the
// closed notice to the event loop instead of calling into the sender's stack.
void SocketTransport::send(Message message) {
    if (!m_open || !m_socket) {
        qCDebug(lcHostLink) << "dropping a message on a closed socket link, channel" << message.channel;
        return;
    }
    ++m_userCalls;
    QPointer guard(this);
    const QByteArray frame = encodeFrame(message);
    const qint64 written = m_socket->write(frame);
    // The write may emit signals whose handlers destroy the transport; then no member may be
    // touched.
    if (!guard) return;
    --m_userCalls;
    // A short write ends the link; the m_open check skips this when the write itself already
    // closed it. m_userCalls is raised again so the closed notice is queued.
    if (written != frame.size() && m_open) {
        ++m_userCalls;
        shutDown(QStringLiteral("write failed: %1").arg(m_socket ? m_socket->errorString() : QString()));
        if (guard) --m_userCalls;
    }
}

// m_open turns false in shutDown, while the socket's own isOpen reflects a device closed
// underneath.
bool SocketTransport::isOpen() const {
    return m_open && m_socket && m_socket->isOpen();
}

void SocketTransport::close(const QString &reason) {
    // Counting close() as a user call keeps the closed handler from running inside it; the handler
    // runs from the event loop, as Transport promises.
    ++m_userCalls;
    QPointer guard(this);
    shutDown(reason);
    if (guard) --m_userCalls;
}

// The shared path for every close cause. m_open drops first so onDisconnected and onSocketError
// ignore signals emitted during the disconnect, and m_closeNotified lets only the first cause send
// the notice.
void SocketTransport::shutDown(const QString &reason) {
    const bool wasOpen = m_open;
    m_open = false;
    QPointer guard(this);
    if (wasOpen && m_socket) {
        // close() flushes what is still buffered before the socket goes down;
        // it may emit disconnected() right here, which finds m_open false.
        if (auto *tcp = qobject_cast<QAbstractSocket *>(m_socket.data())) tcp->disconnectFromHost();
        else if (auto *local = qobject_cast<QLocalSocket *>(m_socket.data())) local->disconnectFromServer();
        else m_socket->close();
    }
    // The transport may have been destroyed by a handler of a signal the disconnect emitted.
    if (!guard || m_closeNotified) return;
    m_closeNotified = true;
    // The notice is direct only inside a socket signal with no user call on the stack, e.g. a bad
    // frame found from readyRead; close() by the owner, or a call outside any handler, is told
    // later. With this as context, a queued notice is dropped if the transport is destroyed first.
    if (m_userCalls > 0 || m_socketEvents == 0) {
        // The owner is on the stack (or nobody is): tell it from the event loop.
        QMetaObject::invokeMethod(this, [this, reason] { notifyClosed(reason); }, Qt::QueuedConnection);
    } else {
        notifyClosed(reason);
    }
}

// Reads everything buffered, then pulls whole frames in a loop; a partial frame stays in m_reader
// until more bytes arrive.
void SocketTransport::onReadyRead() {
    if (!m_open || !m_socket) return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty()) return;
    m_reader.feed(bytes);

    QPointer guard(this);
    // Each deliver() runs the receiver, which may close or destroy the transport, so both guard
    // and m_open are checked before the next frame.
    while (guard && m_open) {
        std::optional<Message> message;
        try {
            message = m_reader.next();
        } catch (const FrameError &e) {
            qCWarning(lcHostLink) << "closing the socket link after a bad frame:" << e.what();
            shutDown(QStringLiteral("bad frame: %1").arg(QString::fromUtf8(e.what())));
            return;
        }
        if (!message) return;
        deliver(std::move(*message));
    }
}

// Draining first delivers messages sent just before the hang-up ahead of the closed notice.
void SocketTransport::onDisconnected() {
    if (!m_open) return;
    // Frames that arrived just before the peer left still count.
    QPointer guard(this);
    if (m_socket && m_socket->bytesAvailable() > 0) onReadyRead();
    if (!guard || !m_open) return;
    shutDown(QStringLiteral("connection closed by the peer"));
}

void SocketTransport::onSocketError(const QString &text) {
    if (!m_open) return;
    qCInfo(lcHostLink) << "socket link error:" << text;
    shutDown(QStringLiteral("connection error: %1").arg(text));
}

// Blocking variant: on failure fail() throws and the unique_ptr deletes the socket; on success
// ownership moves into the transport.
std::unique_ptr<SocketTransport> SocketTransport::connectTo(const QString &address, int timeoutMs) {
    const QString what = QStringLiteral("Cannot connect to");
    QString why;
    const auto a = parseAddress(address, false, why);
    if (!a) fail(what, address, why);

    if (a->kind == Address::Kind::Unix) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(a->path);
        if (!socket->waitForConnected(timeoutMs)) fail(what, address, localErrorText(*socket, timeoutMs));
        return std::make_unique<SocketTransport>(socket.release());
    }

    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(a->host, a->port);
    if (!socket->waitForConnected(timeoutMs)) {
        fail(what, address,
             socket->error() == QAbstractSocket::SocketTimeoutError
                 ? QStringLiteral("timed out after %1 ms").arg(timeoutMs)
                 : socket->errorString());
    }
    return std::make_unique<SocketTransport>(socket.release());
}

void SocketTransport::checkAddress(const QString &address) {
    QString why;
    if (!parseAddress(address, false, why)) fail(QStringLiteral("Cannot connect to"), address, why);
}

// ---------------------------------------------------------------------------

SocketConnector::SocketConnector(const QString &address, int timeoutMs, QObject *parent)
    : QObject(parent), m_address(address), m_timeoutMs(timeoutMs) {
    // Malformed addresses throw here, at construction, so begin() uses the parsed address without
    // checking it.
    SocketTransport::checkAddress(address);
}

SocketConnector::~SocketConnector() = default; // the socket, a child, goes with it

void SocketConnector::start() {
    // Repeated calls are ignored: one attempt per connector.
    if (m_started) return;
    m_started = true;
    // From the event loop: a local socket may report failure inside connectToServer().
    QMetaObject::invokeMethod(this, &SocketConnector::begin, Qt::QueuedConnection);
}

void SocketConnector::begin() {
    QString why;
    const auto a = parseAddress(m_address, false, why);
    // Timer and socket are children of the connector, so destroying it stops the attempt and frees
    // both.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // If aborting emits errorOccurred, that finish() runs first and the timeout's own call is
    // ignored through m_done.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (auto *local = qobject_cast<QLocalSocket *>(m_socket)) local->abort();
        else if (auto *tcp = qobject_cast<QAbstractSocket *>(m_socket)) tcp->abort();
        finish(QStringLiteral("timed out after %1 ms").arg(m_timeoutMs));
    });
    m_timer->start(m_timeoutMs);

    if (a->kind == Address::Kind::Unix) {
        auto *socket = new QLocalSocket(this);
        m_socket = socket;
        connect(socket, &QLocalSocket::connected, this, [this] { finish({}); });
        connect(socket, &QLocalSocket::errorOccurred, this,
                [this, socket] { finish(localErrorText(*socket, m_timeoutMs)); });
        socket->connectToServer(a->path);
        return;
    }
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this] { finish({}); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { finish(socket->errorString()); });
    socket->connectToHost(a->host, a->port);
}

// Settles the attempt once: m_done drops any later call, and disconnecting the socket stops its
// signals from reaching the connector.
void SocketConnector::finish(const QString &failure) {
    if (m_done) return;
    m_done = true;
    m_timer->stop();
    QIODevice *socket = m_socket;
    socket->disconnect(this);
    // A null failure means success; finish({}) passes a null string, while any error text, even an
    // empty one, counts as failure.
    const QString reason = failure.isNull() ? QString() : QStringLiteral("Cannot connect to %1: %2").arg(m_address, failure);
    // Told from the event loop, so the receiver may delete the connector at once.
    QMetaObject::invokeMethod(
        this,
        [this, socket, reason] {
            if (!reason.isNull()) {
                Q_EMIT failed(reason);
                return;
            }
            // On success the socket leaves the connector: clearing m_socket keeps the connector
            // from touching it, and the new transport reparents it.
            m_socket = nullptr;
            Q_EMIT connected(new SocketTransport(socket));
        },
        Qt::QueuedConnection);
    // A failed socket is of no further use; a connected one waits for its transport.
    if (!reason.isNull()) {
        // The failed socket is freed later, since finish() may run inside one of its own signals.
        m_socket = nullptr;
        socket->deleteLater();
    }
}

// ---------------------------------------------------------------------------

SocketServer::SocketServer(QObject *parent) : QObject(parent) {}

SocketServer::~SocketServer() {
    // QLocalServer::close() also removes the socket file it made.
    if (m_local) m_local->close();
    if (m_tcp) m_tcp->close();
}

void SocketServer::listen(const QString &address) {
    const QString what = QStringLiteral("Cannot listen on");
    // One listener per object; a second listen() throws, naming the address in use.
    if (m_local || m_tcp) fail(what, address, QStringLiteral("this server already listens on ") + m_address);
    QString why;
    const auto a = parseAddress(address, true, why);
    if (!a) fail(what, address, why);

    if (a->kind == Address::Kind::Unix) {
        // Settles what stands at the path before binding, since binding fails on any existing
        // path.
        switch (probeSocketPath(a->path, why)) {
        case PathState::Free: break;
        case PathState::StaleSocket:
            if (!QFile::remove(a->path)) fail(what, address, QStringLiteral("cannot remove the stale socket file"));
            break;
        // fail() never returns, so these cases need no break.
        case PathState::LiveSocket: fail(what, address, QStringLiteral("another server is listening there"));
        case PathState::NotASocket: fail(what, address, QStringLiteral("a file that is not a socket is in the way"));
        case PathState::Unknown: fail(what, address, why);
        }
        auto server = std::make_unique<QLocalServer>(this);
        // The link is unauthenticated: only our own user may connect.
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // A missing parent folder is checked first so the message names it.
        if (!server->listen(a->path)) {
            const QString folder = QFileInfo(a->path).absolutePath();
            if (!QFileInfo(folder).isDir()) fail(what, address, QStringLiteral("the folder %1 does not exist").arg(folder));
            switch (server->serverError()) {
            case QAbstractSocket::SocketAccessError: fail(what, address, QStringLiteral("Permission denied"));
            case QAbstractSocket::HostNotFoundError: fail(what, address, QStringLiteral("cannot create a socket file there"));
            default: fail(what, address, server->errorString());
            }
        }
        const QByteArray native = QFile::encodeName(a->path);
        struct stat st {};
        // Forces owner read and write only when the permission bits are anything else.
        if (::stat(native.constData(), &st) == 0 && (st.st_mode & 0777) != 0600) ::chmod(native.constData(), 0600);
        m_local = server.release();
        connect(m_local, &QLocalServer::newConnection, this, &SocketServer::onNewConnection);
        m_address = QStringLiteral("unix:") + a->path;
        return;
    }

    QHostAddress host;
    // "localhost" maps to the loopback address without a lookup; any other name fails setAddress,
    // so only numeric hosts and localhost reach the loopback check.
    if (a->host == QLatin1String("localhost")) host = QHostAddress(QHostAddress::LocalHost);
    else if (!host.setAddress(a->host)) fail(what, address, QStringLiteral("the host must be a numeric loopback address"));
    if (!host.isLoopback())
        fail(what, address, QStringLiteral("only loopback addresses are allowed: the link is unauthenticated"));

    auto server = std::make_unique<QTcpServer>(this);
    if (!server->listen(host, a->port)) fail(what, address, server->errorString());
    m_tcp = server.release();
    connect(m_tcp, &QTcpServer::newConnection, this, &SocketServer::onNewConnection);
    const QHostAddress bound = m_tcp->serverAddress();
    const QString hostText = bound.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + bound.toString() + QLatin1Char(']')
                                 : bound.toString();
    m_address = QStringLiteral("tcp:%1:%2").arg(hostText).arg(m_tcp->serverPort());
}

void SocketServer::onNewConnection() {
    // Every pending connection is taken in one pass; if a receiver destroys the server, the guard
    // ends the loop.
    QPointer guard(this);
    for (;;) {
        QIODevice *socket = nullptr;
        if (m_local && m_local->hasPendingConnections()) socket = m_local->nextPendingConnection();
        else if (m_tcp && m_tcp->hasPendingConnections()) socket = m_tcp->nextPendingConnection();
        if (!socket) return;
        auto *transport = new SocketTransport(socket);
        // With no receiver connected nobody would own the transport, so it is deleted, which
        // closes the connection.
        if (!isSignalConnected(QMetaMethod::fromSignal(&SocketServer::connected))) {
            qCWarning(lcHostLink) << "nobody takes the connection on" << m_address << "- closing it";
            delete transport;
            continue;
        }
        Q_EMIT connected(transport);
        if (!guard) return;
    }
}

} // namespace host
