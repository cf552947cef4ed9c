// The socket link: framing on a real stream socket, the server's address
// rules, method channels over Unix and TCP sockets, and the demo host served
// from a child process.
#include "host/codec.h"
#include "host/frame.h"
#include "host/method_channel.h"
#include "host/socket_transport.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace host;

namespace {

// Spins the event loop until the future finishes or ms milliseconds pass, and returns false on
// timeout so callers can QVERIFY it.
bool waitFinished(const Future<MethodResult> &f, int ms = 5000) {
    return QTest::qWaitFor([&] { return f.isFinished(); }, ms);
}

QByteArray lengthPrefix(quint32 n) {
    // Four zero bytes are overwritten with n in big-endian order, the same prefix a frame carries.
    QByteArray out(4, '\0');
    qToBigEndian(n, out.data());
    return out;
}

// A payload put together by hand, so that tests can break it on purpose.
QByteArray rawPayload(quint8 kind, quint32 id, quint16 nameLength, const QByteArray &rest) {
    QByteArray p;
    p.append(char(kind));
    char le[4];
    // id and nameLength are written little-endian like a real header, but nameLength is taken as
    // given rather than from rest, so a row can claim more name bytes than follow.
    qToLittleEndian(id, le);
    p.append(le, 4);
    qToLittleEndian(nameLength, le);
    p.append(le, 2);
    p.append(rest);
    return p;
}

Message callMessage(quint32 id, const QString &method, const Value &arg) {
    // A Call on kChannelName whose body is an encoded method call, the same shape a MethodChannel
    // sends.
    return Message{Message::Kind::Call, id, kChannelName, codec::encodeMethodCall({method, arg})};
}

// Both ends of one connection made through a SocketServer.
struct Link {
    // Members are destroyed in reverse order, so both transports go before the server that
    // accepted one of them.
    SocketServer server;
    std::unique_ptr<SocketTransport> client;
    std::unique_ptr<SocketTransport> accepted;
};

std::unique_ptr<Link> openLink(const QString &listenAddress) {
    auto link = std::make_unique<Link>();
    // Connected before listen() so no incoming connection is missed; the lambda takes ownership of
    // the accepted transport.
    QObject::connect(&link->server, &SocketServer::connected, &link->server,
                     [l = link.get()](SocketTransport *t) { l->accepted.reset(t); });
    link->server.listen(listenAddress);
    // Connects to server.address() rather than the listen address, so a tcp port 0 is replaced by
    // the port actually bound.
    link->client = SocketTransport::connectTo(link->server.address(), 3000);
    // A null result makes the caller's QVERIFY fail when the server side does not show up within 3
    // seconds.
    if (!QTest::qWaitFor([&] { return link->accepted != nullptr; }, 3000)) return nullptr;
    return link;
}

// Channels on both ends of a socket link; index 0 is the connecting side.
struct ChannelPair {
    SocketServer server;
    std::unique_ptr<MethodChannel> ends[2];
};

std::unique_ptr<ChannelPair> openChannels(const QString &listenAddress) {
    auto link = openLink(listenAddress);
    if (!link) return nullptr;
    auto pair = std::make_unique<ChannelPair>();
    // Each channel takes ownership of its transport, moved out of the link; ends[0] gets the
    // connecting side, ends[1] the accepted one.
    pair->ends[0] = std::make_unique<MethodChannel>(std::move(link->client));
    pair->ends[1] = std::make_unique<MethodChannel>(std::move(link->accepted));
    return pair;
}

QString errorOf(const std::function<void()> &f) {
    try {
        // Only std::runtime_error is turned into text; an empty string means f did not throw, and
        // other exceptions propagate.
        f();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Leaves a socket file behind the way a crashed server does.
bool makeStaleSocketFile(const QString &path) {
    // bind() creates the socket file; closing the descriptor without listening or unlinking leaves
    // a file nobody serves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// veltrano-demo-host as a child process, serving one address.
class DemoHost {
public:
    ~DemoHost() {
        // Kills a host that is still running so no child outlives the test, then waits up to 3
        // seconds for it to exit.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // Starts the host and waits for its "listening on ADDRESS" line.
    bool start(const QString &listen, const QString &dataDir, const QStringList &extra = {}) {
        const QString program = qEnvironmentVariable("VELTRANO_DEMO_HOST");
        // Without the environment variable naming the program, start() reports failure; the tests
        // that use it skip first in that case.
        if (program.isEmpty()) return false;
        // Only stderr goes straight to the test's output; stdout stays readable here for the
        // address line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, QStringList{"--listen", listen, "--data-dir", dataDir, "--quiet"} + extra);
        if (!m_process.waitForStarted(5000)) return false;
        QByteArray out;
        // Lines are taken from the collected output one at a time. A line that does not announce
        // the address is skipped, and more output is read only when no full line is left.
        while (m_process.state() == QProcess::Running) {
            const qsizetype nl = out.indexOf('\n');
            if (nl >= 0) {
                const QByteArray line = out.left(nl).trimmed();
                out.remove(0, nl + 1);
                if (line.startsWith("listening on ")) {
                    // mid(13) drops the 13 characters of "listening on "; tests connect to this
                    // reported address, not to the one passed in, which for tcp has port 0.
                    m_address = QString::fromUtf8(line.mid(13));
                    return true;
                }
                continue;
            }
            // Each wait for more output may take up to 5 seconds; a silent child makes start()
            // fail, and so does one that exits.
            if (!m_process.waitForReadyRead(5000)) return false;
            out += m_process.readAllStandardOutput();
        }
        return false;
    }
    [[nodiscard]] QString address() const { return m_address; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_address;
};

} // namespace

class TestSocketTransport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counter that keeps every Unix socket path in the temporary directory unique within a run.
    int m_serial = 0;

    // A fresh listen address of the given kind ("unix" or "tcp").
    QString listenAddress(const QString &kind) {
        // Port 0 asks the system for a free port; the server's address() later reports the one
        // bound.
        if (kind == QLatin1String("tcp")) return QStringLiteral("tcp:127.0.0.1:0");
        // ++m_serial runs first, so paths go link1.sock, link2.sock and so on, and no earlier
        // row's file is reused.
        return QStringLiteral("unix:%1/link%2.sock").arg(m_dir.path()).arg(++m_serial);
    }
    static void addKinds() {
        // Each test whose _data slot calls this runs once over a Unix socket and once over TCP.
        QTest::addColumn<QString>("kind");
        QTest::newRow("unix") << QStringLiteral("unix");
        QTest::newRow("tcp") << QStringLiteral("tcp");
    }

private slots:
    void initTestCase() {
        // Socket files and data folders all live in this directory, which is removed with it at
        // the end.
        QVERIFY(m_dir.isValid());
    }

    // ---- method channels over a socket link ---------------------------------

    void callsBothWays_data() { addKinds(); }
    void callsBothWays() {
        QFETCH(QString, kind);
        auto pair = openChannels(listenAddress(kind));
        QVERIFY(pair);
        // The error carries a detail list mixing an integer and a string, compared whole after
        // crossing the socket.
        const codec::MethodError failure{"E_BAD", "bad argument", Value(ValueList{Value::integer(7), "x"})};
        pair->ends[1]->setHandler([&](codec::MethodCall &&call, Responder r) {
            if (call.method == QLatin1String("echo")) r.success(call.argument);
            else if (call.method == QLatin1String("fail")) r.error(failure);
            // anything else: the dropped responder answers "not implemented"
        });
        // The connecting end answers too, so calls flow both ways over one connection.
        pair->ends[0]->setHandler([](codec::MethodCall &&call, Responder r) {
            r.success(QStringLiteral("client saw ") + call.method);
        });

        // The argument exercises the codec across the socket: a non-ASCII string, a nested list
        // with bool, double, null and an integer above 32 bits (2^40), and bytes containing 0x00
        // and 0xff.
        const Value argument(ValueMap{
            {"name", "Küche"},
            {"values", ValueList{true, 2.5, nullptr, Value::integer(1LL << 40)}},
            {"bytes", QByteArray("\0\x01\xff", 3)},
        });
        auto echo = pair->ends[0]->invoke("echo", argument);
        auto fail = pair->ends[0]->invoke("fail", "x");
        auto missing = pair->ends[0]->invoke("nobody::home", "x");
        // Sent from the accepting side to the connecting one while the other three calls are in
        // flight.
        auto back = pair->ends[1]->invoke("ui::ping", "");

        // All four must finish before any result is read.
        for (const auto *f : {&echo, &fail, &missing, &back}) QVERIFY(waitFinished(*f));
        QCOMPARE(echo.result().kind, MethodResult::Kind::Success);
        QCOMPARE(echo.result().value, argument);
        QCOMPARE(fail.result().kind, MethodResult::Kind::Error);
        QCOMPARE(fail.result().error, failure);
        QCOMPARE(missing.result().kind, MethodResult::Kind::NotImplemented);
        QCOMPARE(back.result().kind, MethodResult::Kind::Success);
        QCOMPARE(back.result().value, Value("client saw ui::ping"));
    }

    void repliesOutOfOrder_data() { addKinds(); }
    void repliesOutOfOrder() {
        QFETCH(QString, kind);
        auto pair = openChannels(listenAddress(kind));
        QVERIFY(pair);
        constexpr int kCalls = 6;
        std::vector<std::pair<Value, Responder>> held;
        // Responders are held until the sixth call arrives, then answered newest first, each with
        // its own call's argument.
        pair->ends[1]->setHandler([&](codec::MethodCall &&call, Responder r) {
            held.emplace_back(call.argument, std::move(r));
            if (held.size() < kCalls) return;
            for (auto it = held.rbegin(); it != held.rend(); ++it) it->second.success(it->first);
        });

        std::vector<int> order;
        std::vector<Future<MethodResult>> calls;
        for (int i = 0; i < kCalls; ++i) {
            calls.push_back(pair->ends[0]->invoke("slow::echo", Value::integer(i)));
            // The continuation records each index in the order the replies complete.
            calls.back().then([&order, i](const Future<MethodResult> &) { order.push_back(i); });
        }
        QVERIFY(QTest::qWaitFor([&] { return int(order.size()) == kCalls; }, 5000));
        // Completion follows the reversed answering order, while each value still matches its
        // call's index, so replies are matched by id and not by position.
        QCOMPARE(order, (std::vector<int>{5, 4, 3, 2, 1, 0}));
        for (int i = 0; i < kCalls; ++i) {
            QCOMPARE(calls[i].result().kind, MethodResult::Kind::Success);
            QCOMPARE(calls[i].result().value, Value::integer(i));
        }
        QCOMPARE(pair->ends[0]->pendingCount(), 0);
    }

    // Either side going away fails what both sides still wait for.
    void droppedConnectionFailsPendingCalls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("dropper");
        QTest::addColumn<bool>("destroy");
        for (const char *kind : {"unix", "tcp"}) {
            QTest::addRow("%s, server closes", kind) << QString::fromLatin1(kind) << 1 << false;
            QTest::addRow("%s, server goes away", kind) << QString::fromLatin1(kind) << 1 << true;
            QTest::addRow("%s, client closes", kind) << QString::fromLatin1(kind) << 0 << false;
            QTest::addRow("%s, client goes away", kind) << QString::fromLatin1(kind) << 0 << true;
        }
    }
    void droppedConnectionFailsPendingCalls() {
        QFETCH(QString, kind);
        QFETCH(int, dropper);
        QFETCH(bool, destroy);
        auto pair = openChannels(listenAddress(kind));
        QVERIFY(pair);
        std::vector<Responder> held; // nobody answers
        // Handlers on both ends keep every responder, so no call is ever answered and all six stay
        // pending until the link drops.
        for (auto &end : pair->ends) end->setHandler([&](codec::MethodCall &&, Responder r) { held.push_back(r); });

        std::vector<Future<MethodResult>> calls[2];
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 3; ++i) calls[side].push_back(pair->ends[side]->invoke("wait::forever", Value::integer(i)));
        QVERIFY(QTest::qWaitFor([&] { return held.size() == 6; }, 5000));

        // dropper 1 is the accepting end and 0 the connecting end; the other end is the one
        // watched.
        const int other = 1 - dropper;
        QSignalSpy otherClosed(pair->ends[other].get(), &MethodChannel::closed);
        // reset() destroys the channel outright, while close() ends the link with the channel
        // still alive; both must fail calls on either side.
        if (destroy) pair->ends[dropper].reset();
        else pair->ends[dropper]->close("going away");

        for (int side = 0; side < 2; ++side) {
            for (const auto &call : calls[side]) {
                QVERIFY(waitFinished(call));
                QCOMPARE(call.result().kind, MethodResult::Kind::ChannelFailure);
                QVERIFY(!call.result().failure.isEmpty());
            }
        }
        // The surviving end emits closed exactly once, is no longer open and has nothing left
        // pending.
        QTRY_COMPARE(otherClosed.size(), 1);
        QVERIFY(!pair->ends[other]->isOpen());
        QCOMPARE(pair->ends[other]->pendingCount(), 0);
        // A call on the dead link fails at once instead of waiting forever.
        auto late = pair->ends[other]->invoke("too::late", "");
        QVERIFY(waitFinished(late, 1000));
        QCOMPARE(late.result().kind, MethodResult::Kind::ChannelFailure);
        // After a short wait the count is still 1, so the failed late call does not raise a second
        // closed.
        QTest::qWait(20);
        QCOMPARE(otherClosed.size(), 1);
    }

    // ---- the transport itself -------------------------------------------------

    void closeNotifiesOnceAndLater_data() { addKinds(); }
    void closeNotifiesOnceAndLater() {
        QFETCH(QString, kind);
        auto link = openLink(listenAddress(kind));
        QVERIFY(link);
        QStringList clientReasons, serverReasons;
        link->client->setClosedHandler([&](const QString &why) { clientReasons << why; });
        link->accepted->setClosedHandler([&](const QString &why) { serverReasons << why; });

        // close() takes effect at once for isOpen(), but its handler runs later from the event
        // loop.
        link->client->close("user quit");
        QVERIFY(!link->client->isOpen());
        QVERIFY2(clientReasons.isEmpty(), "the closed handler must not run inside close()");
        // A second close() is ignored; only the first reason is ever reported.
        link->client->close("again");
        link->client->send(callMessage(1, "after::close", "")); // dropped, no crash

        QTRY_COMPARE(clientReasons, QStringList{"user quit"});
        // The peer notices the hang-up and reports its own close exactly once.
        QTRY_COMPARE(serverReasons.size(), 1);
        QVERIFY(!link->accepted->isOpen());
        // The extra wait gives any duplicate notification time to show up before the counts are
        // checked again.
        QTest::qWait(20);
        QCOMPARE(clientReasons.size(), 1);
        QCOMPARE(serverReasons.size(), 1);
    }

    // A channel's owner may drop it from any callback, even one that runs
    // inside the socket's own signal.
    void ownerDeletesFromCallback_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inReceiver");
        QTest::newRow("unix, on a message") << "unix" << true;
        QTest::newRow("unix, on close") << "unix" << false;
        QTest::newRow("tcp, on a message") << "tcp" << true;
        QTest::newRow("tcp, on close") << "tcp" << false;
    }
    void ownerDeletesFromCallback() {
        QFETCH(QString, kind);
        QFETCH(bool, inReceiver);
        auto link = openLink(listenAddress(kind));
        QVERIFY(link);
        // After release(), only the callback's delete frees the transport; the unique_ptr in link
        // no longer owns it.
        SocketTransport *doomed = link->accepted.release();
        // QPointer turns null once the object is deleted, which is how the test sees the delete
        // happen.
        QPointer<SocketTransport> watch(doomed);
        if (inReceiver) doomed->setReceiver([doomed](Message &&) { delete doomed; });
        else doomed->setClosedHandler([doomed](const QString &) { delete doomed; });

        if (inReceiver) {
            // The second frame comes in the same read; nobody may touch the dead transport for it.
            link->client->send(callMessage(1, "first", ""));
            link->client->send(callMessage(2, "second", ""));
        } else {
            // Closing from the client makes the accepted end report the close, and that handler
            // deletes it.
            link->client->close("bye");
        }
        QTRY_VERIFY(watch.isNull());
        QTest::qWait(20); // the socket itself goes later
    }

    // What send() puts on the wire is exactly one frame per message, in order.
    void sendWritesFrames() {
        // mid(5) strips the 5-character "unix:" scheme to get the socket path for a plain
        // QLocalSocket.
        const QString address = listenAddress("unix");
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) { accepted.reset(t); });
        server.listen(address);
        // A bare QLocalSocket reads raw bytes, with no framing on the client side.
        QLocalSocket raw;
        raw.connectToServer(address.mid(5));
        QVERIFY(raw.waitForConnected(3000));
        QTRY_VERIFY(accepted);

        const Message a = callMessage(1, "first", "a");
        // A second channel name, an id near the 32-bit maximum and, for c, an empty body vary each
        // field.
        const Message b{Message::Kind::Reply, 0xfffffffe, "other/channel", codec::encodeSuccessEnvelope("b")};
        const Message c{Message::Kind::Reply, 3, kChannelName, {}};
        accepted->send(a);
        accepted->send(b);
        accepted->send(c);
        const QByteArray expected = encodeFrame(a) + encodeFrame(b) + encodeFrame(c);
        QByteArray got;
        // Bytes are collected until at least the expected amount has arrived, then compared
        // exactly, so extra bytes would fail too.
        QVERIFY(QTest::qWaitFor([&] {
            got += raw.readAll();
            return got.size() >= expected.size();
        }, 3000));
        QCOMPARE(got, expected);
    }

    // However the bytes are cut by the sender, the receiver sees whole messages.
    void framesSurviveAnySplit_data() {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("bodySize");
        QTest::newRow("1-byte writes") << 1 << 20;
        QTest::newRow("3-byte writes, across the length prefix") << 3 << 50;
        // bodySize -1 leaves out the large message and turns the chunk into the whole stream.
        QTest::newRow("everything in one write") << 1 << -1;
        // A multi-megabyte body forces the reader to gather many reads before one message is
        // complete.
        QTest::newRow("4 MiB body in 64 KiB writes") << 64 * 1024 << 4 * 1024 * 1024;
    }
    void framesSurviveAnySplit() {
        QFETCH(int, chunk);
        QFETCH(int, bodySize);
        const QString address = listenAddress("unix");
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        std::vector<Message> received;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) {
            accepted.reset(t);
            accepted->setReceiver([&](Message &&m) { received.push_back(std::move(m)); });
        });
        server.listen(address);
        QLocalSocket raw;
        raw.connectToServer(address.mid(5));
        QVERIFY(raw.waitForConnected(3000));
        QTRY_VERIFY(accepted);

        std::vector<Message> sent;
        sent.push_back(callMessage(1, "first::call", "ä"));
        if (bodySize > 0) {
            sent.push_back(Message{Message::Kind::Reply, 2, kChannelName,
                                   codec::encodeSuccessEnvelope(QByteArray(bodySize, 'z'))});
        }
        sent.push_back(Message{Message::Kind::Reply, 3, kChannelName, {}});
        QByteArray stream;
        for (const auto &m : sent) stream += encodeFrame(m);
        // For the single-write row the chunk becomes the stream's full length, so one write
        // carries every frame.
        if (bodySize < 0) chunk = int(stream.size());

        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            raw.write(stream.mid(at, chunk));
            raw.flush();
            if (chunk < 16) QCoreApplication::processEvents(); // let the server read each piece on its own
        }
        QTRY_COMPARE(received.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) QVERIFY2(received[i] == sent[i], qPrintable(QString::number(i)));
        // Splits of any size must leave the connection open; none of them counts as a bad frame.
        QVERIFY(accepted->isOpen());
    }

    // A peer that writes and hangs up at once: its last frames still arrive, before the close.
    void framesBeforeHangUpAreDelivered() {
        const QString address = listenAddress("unix");
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        QStringList events;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) {
            accepted.reset(t);
            // Messages and the close are recorded in one list, so their relative order is checked.
            accepted->setReceiver([&](Message &&m) { events << QString::number(m.id); });
            accepted->setClosedHandler([&](const QString &) { events << "closed"; });
        });
        server.listen(address);
        // The frames are written before the server has even accepted the connection.
        auto raw = std::make_unique<QLocalSocket>();
        raw->connectToServer(address.mid(5));
        QVERIFY(raw->waitForConnected(3000));
        // Both frames go out in one write, followed at once by the hang-up.
        raw->write(encodeFrame(callMessage(1, "last::words", "")) + encodeFrame(callMessage(2, "really::last", "")));
        QVERIFY(raw->waitForBytesWritten(3000));
        raw->disconnectFromServer();
        // Destroying the client socket leaves the server only the bytes already sent and a closed
        // connection.
        raw.reset();

        // Both messages must come before the close notification.
        QTRY_COMPARE(events, (QStringList{"1", "2", "closed"}));
        QVERIFY(!accepted->isOpen());
    }

    // Bytes that a socket buffered before it was handed to a transport are not lost.
    void wrapsASocketWithBufferedBytes() {
        const QString address = listenAddress("unix");
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) { accepted.reset(t); });
        server.listen(address);
        auto raw = std::make_unique<QLocalSocket>();
        raw->connectToServer(address.mid(5));
        QVERIFY(raw->waitForConnected(3000));
        QTRY_VERIFY(accepted);
        const Message hello = callMessage(7, "hello", "");
        // The hello frame is sent to the raw client socket, which buffers it unread.
        accepted->send(hello);
        // Waiting until bytes are available ensures the data sits in the socket's buffer before it
        // is wrapped.
        QVERIFY(QTest::qWaitFor([&] { return raw->bytesAvailable() > 0; }, 3000));

        // release() stops the unique_ptr from deleting the socket once the transport is built
        // around it.
        SocketTransport wrapped(raw.release());
        std::vector<Message> received;
        wrapped.setReceiver([&](Message &&m) { received.push_back(std::move(m)); });
        // The receiver is installed after construction and must still see the frame that was
        // already buffered.
        QTRY_COMPARE(received.size(), size_t(1));
        QVERIFY(received.front() == hello);
    }

    void badFrameClosesConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("delivered");
        // The real channel name's UTF-8 bytes make the malformed payloads look genuine apart from
        // their one defect.
        const QByteArray name = kChannelName.toUtf8();
        const QByteArray good = encodeFrame(callMessage(1, "good::call", ""));
        QTest::newRow("length one past the limit") << lengthPrefix(kMaxFrameSize + 1) << 0;
        QTest::newRow("length 4 GiB") << lengthPrefix(0xffffffffu) << 0;
        // Three payload bytes, fewer than the seven a header needs.
        QTest::newRow("payload shorter than its header") << lengthPrefix(3) + QByteArray("\x01\x00\x00", 3) << 0;
        // Kind 9 is neither Call nor Reply.
        const QByteArray unknownKind = rawPayload(9, 1, quint16(name.size()), name);
        QTest::newRow("unknown kind") << lengthPrefix(quint32(unknownKind.size())) + unknownKind << 0;
        // The header claims 500 name bytes, but only the real channel name follows.
        const QByteArray longName = rawPayload(1, 1, 500, name);
        QTest::newRow("channel name runs past the payload") << lengthPrefix(quint32(longName.size())) + longName << 0;
        // The good frame must be delivered before the oversized prefix closes the link.
        QTest::newRow("good frame, then oversized") << good + lengthPrefix(kMaxFrameSize + 1) << 1;
    }
    void badFrameClosesConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, delivered);
        const QString address = listenAddress("unix");
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        int received = 0;
        QStringList reasons;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) {
            accepted.reset(t);
            accepted->setReceiver([&](Message &&) { ++received; });
            accepted->setClosedHandler([&](const QString &why) { reasons << why; });
        });
        server.listen(address);
        QLocalSocket raw;
        raw.connectToServer(address.mid(5));
        QVERIFY(raw.waitForConnected(3000));
        QTRY_VERIFY(accepted);

        // The transport must log a warning matching "bad frame"; QTest fails the test if no such
        // message appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad frame"));
        raw.write(bytes);
        raw.flush();
        // Exactly one close is expected, and its reason must name the bad frame.
        QTRY_COMPARE(reasons.size(), 1);
        QVERIFY2(reasons.first().contains("bad frame"), qPrintable(reasons.first()));
        QVERIFY(!accepted->isOpen());
        QCOMPARE(received, delivered);
        // The peer is cut off, not left hanging.
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
    }

    // ---- addresses ------------------------------------------------------------

    void connectFailures_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        // An empty regular file: something exists at the path, but it is not a socket.
        const QString plain = m_dir.filePath("plain.txt");
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        quint16 closedPort = 0;
        {
            // The probe takes a free port and releases it at the end of this block, leaving a port
            // nobody listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        // Reasons are matched as substrings; the first three are system error texts, the rest
        // messages about the address form.
        QTest::newRow("no socket file") << "unix:" + m_dir.filePath("missing.sock") << "No such file or directory";
        QTest::newRow("a plain file") << "unix:" + plain << "Connection refused";
        QTest::newRow("nobody on the port") << QStringLiteral("tcp:127.0.0.1:%1").arg(closedPort) << "Connection refused";
        QTest::newRow("unknown scheme") << "pipe:/tmp/x" << "unix:PATH or tcp:HOST:PORT";
        QTest::newRow("empty path") << "unix:" << "path is empty";
        QTest::newRow("no port") << "tcp:127.0.0.1" << "tcp:HOST:PORT";
        QTest::newRow("port zero") << "tcp:127.0.0.1:0" << "port from 1 to 65535";
        QTest::newRow("port too big") << "tcp:127.0.0.1:70000" << "port from 1 to 65535";
        // A 201-character path is longer than a Unix socket address can hold.
        QTest::newRow("path too long") << "unix:/" + QString(200, 'p') << "longer than";
    }
    void connectFailures() {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        const QString error = errorOf([&] { (void)SocketTransport::connectTo(address, 2000); });
        // Each connect error begins with the address it was given, then the reason.
        QVERIFY2(error.startsWith("Cannot connect to " + address + ": "), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void listenFailures_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        // tcp listening is limited to loopback, so wildcard and LAN addresses are refused.
        QTest::newRow("any address") << "tcp:0.0.0.0:0" << "loopback";
        QTest::newRow("a LAN address") << "tcp:192.168.1.20:0" << "loopback";
        // A host name is refused; only a numeric loopback address is accepted.
        QTest::newRow("a host name") << "tcp:example.org:0" << "numeric loopback";
        QTest::newRow("unknown scheme") << "udp:127.0.0.1:0" << "unix:PATH or tcp:HOST:PORT";
        QTest::newRow("a plain file in the way") << "unix:" + m_dir.filePath("plain.txt") << "not a socket";
        QTest::newRow("missing folder") << "unix:" + m_dir.filePath("nowhere/x.sock") << "does not exist";
    }
    void listenFailures() {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        SocketServer server;
        const QString error = errorOf([&] { server.listen(address); });
        QVERIFY2(error.startsWith("Cannot listen on " + address + ": "), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // address.mid(5) is the file path; refusing to listen must not delete that file.
        if (address.endsWith("plain.txt")) QVERIFY(QFile::exists(address.mid(5))); // never deleted
    }

    void unixSocketFile() {
        const QString address = listenAddress("unix");
        const QByteArray path = QFile::encodeName(address.mid(5));
        {
            SocketServer server;
            server.listen(address);
            // For a Unix address, address() reports exactly the listen address.
            QCOMPARE(server.address(), address);
            struct stat st {};
            QCOMPARE(::stat(path.constData(), &st), 0);
            QVERIFY(S_ISSOCK(st.st_mode));
            // 0600: only the owner may read or write the socket file.
            QCOMPARE(st.st_mode & 0777, mode_t(0600));

            // A second server must not steal a live socket.
            SocketServer intruder;
            const QString error = errorOf([&] { intruder.listen(address); });
            QVERIFY2(error.contains("another server"), qPrintable(error));
            // The original server still accepts connections after the refused intrusion; the
            // temporary transport closes at the end of the statement.
            QVERIFY(SocketTransport::connectTo(address, 1000)->isOpen());
        }
        // Leaving the inner block destroys the server, which must remove its file.
        QVERIFY2(!QFile::exists(address.mid(5)), "the server leaves no socket file behind");

        // A socket file left by a crashed server is replaced.
        QVERIFY(makeStaleSocketFile(address.mid(5)));
        SocketServer server;
        std::unique_ptr<SocketTransport> accepted;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) { accepted.reset(t); });
        // listen() must succeed over the stale file, and the new server then accepts a client.
        server.listen(address);
        auto client = SocketTransport::connectTo(address, 1000);
        QTRY_VERIFY(accepted);
    }

    void tcpServer() {
        SocketServer server;
        server.listen("tcp:127.0.0.1:0");
        const QString address = server.address();
        QVERIFY2(address.startsWith("tcp:127.0.0.1:"), qPrintable(address));
        // section(':', 2) is the text after the second colon, the bound port, which must not be 0.
        QVERIFY(address.section(':', 2).toUInt() > 0);
        std::unique_ptr<SocketTransport> accepted;
        connect(&server, &SocketServer::connected, this, [&](SocketTransport *t) { accepted.reset(t); });
        auto client = SocketTransport::connectTo(address, 1000);
        QTRY_VERIFY(accepted);
        // Small calls must not wait for Nagle's algorithm on either end.
        for (SocketTransport *t : {client.get(), accepted.get()}) {
            // findChild locates the QTcpSocket each transport holds as a child; LowDelayOption 1
            // means TCP_NODELAY is set.
            auto *socket = t->findChild<QTcpSocket *>();
            QVERIFY(socket);
            QCOMPARE(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
        }
    }

    // ---- the demo host in a child process ---------------------------------------

    void demoHost_data() { addKinds(); }
    void demoHost() {
        QFETCH(QString, kind);
        // Without the host program's path in the environment the test is skipped, not failed.
        if (qEnvironmentVariableIsEmpty("VELTRANO_DEMO_HOST")) QSKIP("VELTRANO_DEMO_HOST is not set (run under CTest)");
        DemoHost demo;
        // Each kind gets its own data folder; the channel connects to the address the child
        // reports.
        QVERIFY(demo.start(listenAddress(kind), m_dir.filePath("demo-" + kind)));
        MethodChannel channel(SocketTransport::connectTo(demo.address(), 5000));

        auto debug = channel.invoke("gc::isDebug", "");
        QVERIFY(waitFinished(debug));
        QCOMPARE(debug.result().kind, MethodResult::Kind::Success);
        QCOMPARE(debug.result().value, Value("false"));

        auto unknown = channel.invoke("nosuch::method", "");
        QVERIFY(waitFinished(unknown));
        // An unknown method is still a Success at the channel level; the error lives in the
        // returned text.
        QCOMPARE(unknown.result().kind, MethodResult::Kind::Success);
        const QString text = unknown.result().value.toText();
        QVERIFY2(text.startsWith("__MC_Error__") && text.contains("nosuch::method"), qPrintable(text));

        std::vector<Future<MethodResult>> calls;
        // 200 calls alternate between two methods, and every one is expected to return "false".
        for (int i = 0; i < 200; ++i) calls.push_back(channel.invoke(i % 2 ? "gc::isDebug" : "gc::isAppMac", ""));
        // Waiting for pendingCount() to reach 0 covers all 200 replies at once, with a 10-second
        // limit.
        QVERIFY(QTest::qWaitFor([&] { return channel.pendingCount() == 0; }, 10000));
        for (const auto &c : calls) {
            QCOMPARE(c.result().kind, MethodResult::Kind::Success);
            QCOMPARE(c.result().value, Value("false"));
        }
    }

    // The app's connector: the answer comes from the event loop, never from
    // inside start(); a connection carries calls, a refusal names the address.
    void connectorReportsLater_data() { addKinds(); }
    void connectorReportsLater() {
        QFETCH(QString, kind);
        auto server = std::make_unique<SocketServer>();
        server->listen(listenAddress(kind));
        const QString address = server->address();
        std::unique_ptr<MethodChannel> serverEnd;
        connect(server.get(), &SocketServer::connected, this, [&](SocketTransport *t) {
            // The accepted transport is wrapped in a MethodChannel that echoes every argument
            // back.
            serverEnd = std::make_unique<MethodChannel>(std::unique_ptr<Transport>(t));
            serverEnd->setHandler([](codec::MethodCall &&call, Responder r) { r.success(call.argument); });
        });

        SocketConnector connector(address, 5000);
        std::unique_ptr<SocketTransport> transport;
        QString failure;
        connect(&connector, &SocketConnector::connected, this, [&](SocketTransport *t) { transport.reset(t); });
        connect(&connector, &SocketConnector::failed, this, [&](const QString &why) { failure = why; });
        // Right after start() neither signal has fired; the outcome arrives only through the event
        // loop.
        connector.start();
        QVERIFY(!transport && failure.isNull());
        QTRY_VERIFY(transport);
        MethodChannel channel(std::move(transport));
        auto echo = channel.invoke("echo", "hello");
        QVERIFY(waitFinished(echo));
        QCOMPARE(echo.result().value, Value("hello"));

        // Destroying the server closes its listening socket, so the same address is now refused.
        server.reset(); // nobody listens at the address any more
        SocketConnector refused(address, 5000);
        connect(&refused, &SocketConnector::connected, this, [&](SocketTransport *t) { transport.reset(t); });
        connect(&refused, &SocketConnector::failed, this, [&](const QString &why) { failure = why; });
        refused.start();
        // failure is still null from the first connector, so this check proves refused did not
        // report inside start().
        QVERIFY(failure.isNull());
        QTRY_VERIFY(!failure.isNull());
        QVERIFY2(failure.startsWith(QStringLiteral("Cannot connect to ") + address + QStringLiteral(": ")), qPrintable(failure));
        QVERIFY(!transport);
        // An unknown scheme is rejected by the constructor with an exception, not by a later
        // failed signal.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SocketConnector(QStringLiteral("udp:1.2.3.4:5")));
    }

    void demoHostKilled() {
        if (qEnvironmentVariableIsEmpty("VELTRANO_DEMO_HOST")) QSKIP("VELTRANO_DEMO_HOST is not set (run under CTest)");
        DemoHost demo;
        // Slow replies keep the calls pending when the host dies.
        QVERIFY(demo.start(listenAddress("unix"), m_dir.filePath("demo-killed"), {"--reply-delay", "5000"}));
        MethodChannel channel(SocketTransport::connectTo(demo.address(), 5000));
        QSignalSpy closed(&channel, &MethodChannel::closed);
        std::vector<Future<MethodResult>> calls;
        for (int i = 0; i < 5; ++i) calls.push_back(channel.invoke("gc::isDebug", ""));
        // The short wait lets the calls reach the host; with replies delayed by 5 seconds, all
        // five are still pending.
        QTest::qWait(100);
        QCOMPARE(channel.pendingCount(), 5);

        // Killing the child drops the connection without any close from its side.
        demo.process().kill();
        for (const auto &c : calls) {
            // Each call fails with ChannelFailure within 3 seconds, well before the delayed
            // replies would come.
            QVERIFY(waitFinished(c, 3000));
            QCOMPARE(c.result().kind, MethodResult::Kind::ChannelFailure);
        }
        // The channel emits closed once and no longer reports itself open.
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!channel.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestSocketTransport)
#include "test_socket_transport.moc"
