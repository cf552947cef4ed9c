// The launcher's host-side sequence once more, against veltrano-demo-host as a
// child process over a Unix socket: the contract holds on the wire too, the
// host calls back into the user interface over the same link, and what was
// stored is there after the process is started again.
#include "demo_harness.h"
#include "host/method_channel.h"
#include "host/socket_transport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The configuration ID used in both runs; it has to be in the test catalogue handed to the host
// with --catalogue, because the first run expects "config::loadFromCloud" to return "true" for it.
const QString kTest = u"C-TEST-0000-0001"_s;

// veltrano-demo-host with the test catalogue and a data folder of the test.
class Child {
public:
    // Starts the program named by VELTRANO_DEMO_HOST and reads its standard output until the first
    // complete line. It succeeds only if that line starts with "listening on ", so a Ui built
    // right afterwards finds the socket ready. It returns false if the program does not start
    // within 5 s, writes nothing for 10 s, or exits before a line arrives.
    bool start(const QString &dataDir, const QString &socket)
    {
        const QString program = qEnvironmentVariable("VELTRANO_DEMO_HOST");
        // The host's error output goes straight to the test's own, so only standard output is
        // scanned for the ready line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {u"--listen"_s, u"unix:"_s + socket, u"--data-dir"_s, dataDir, u"--quiet"_s, u"--no-keychain"_s,
                                  u"--catalogue"_s, testData(QStringLiteral("catalogue.json")), u"--slow-disable"_s, u"400"_s});
        if (!m_process.waitForStarted(5000)) return false;
        QByteArray out;
        while (m_process.state() == QProcess::Running) {
            // The line is checked before any more is read, so text after the first newline in the
            // same chunk is ignored.
            if (out.contains('\n')) return out.startsWith("listening on ");
            if (!m_process.waitForReadyRead(10000)) return false;
            out += m_process.readAllStandardOutput();
        }
        return false;
    }
    // Asks the host to end and kills it only if it is still running after 5 s. The second run in
    // the test reads the data folder the first one leaves behind.
    ~Child()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }

private:
    QProcess m_process;
};

// The user interface's end of the link: calls, and records what the host calls into it.
class Ui {
public:
    // Connects with a 5 s timeout. The handler records each call from the host as
    // "method(argument)" and answers it at once with an empty success, so the host never waits on
    // the test.
    explicit Ui(const QString &socket)
        : m_channel(std::make_unique<host::MethodChannel>(host::SocketTransport::connectTo(u"unix:"_s + socket, 5000)))
    {
        m_channel->setHandler([this](host::codec::MethodCall &&call, host::Responder r) {
            inbound.append(call.method + u'(' + call.argument.toText() + u')');
            r.success({});
        });
    }
    // The arguments travel as one text value: a null string becomes "__NULL__", and the parts are
    // joined with "__:__". For example {"boiler", QString()} is sent as "boiler__:____NULL__".
    // qWaitFor runs the event loop while it waits, so calls from the host land in inbound
    // meanwhile. A success with no value comes back as a null QString, which lets isNull() tell
    // "nothing returned" apart from empty text. A timeout or failure comes back as an
    // angle-bracketed marker.
    QString call(const QString &method, const QStringList &args = {})
    {
        QStringList encoded;
        for (const QString &a : args) encoded.append(a.isNull() ? u"__NULL__"_s : a);
        auto reply = m_channel->invoke(method, host::Value(encoded.join(u"__:__"_s)));
        if (!QTest::qWaitFor([&] { return reply.isFinished(); }, 10000)) return u"<no answer>"_s;
        const host::MethodResult &r = reply.result();
        if (r.kind != host::MethodResult::Kind::Success) return u"<failed: "_s + r.failure + u'>';
        return r.value.isNull() ? QString() : r.value.toText();
    }
    // Calls from the host, in the order they arrived; it fills only while the event loop runs.
    QStringList inbound;

private:
    std::unique_ptr<host::MethodChannel> m_channel;
};
} // namespace

class TestSocketSequence : public QObject {
    Q_OBJECT
private slots:
    // The same data folder and socket path serve two host processes. At the end of the inner block
    // the Ui is destroyed first and then the Child, so the first host is gone before the second
    // one starts.
    void launcherSequenceOverTheSocket()
    {
        if (qEnvironmentVariableIsEmpty("VELTRANO_DEMO_HOST")) QSKIP("VELTRANO_DEMO_HOST is not set (run under CTest)");
        QTemporaryDir dir;
        const QString data = QDir(dir.path()).filePath(u"data"_s);
        const QString socket = QDir(dir.path()).filePath(u"host.sock"_s);
        {
            Child child;
            QVERIFY(child.start(data, socket));
            Ui ui(socket);
            // The data folder is fresh, so there is no last configuration and no cached copy until
            // "config::loadFromCloud" runs.
            QVERIFY(ui.call(u"config::lastConfigId"_s).isNull());
            QCOMPARE(ui.call(u"config::loadCached"_s, {kTest}), u"false"_s);
            QCOMPARE(ui.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
            QCOMPARE(ui.call(u"config::controllers"_s), u"[\"boiler\",\"vent\"]"_s);
            QVERIFY(ui.call(u"config::setEulaAccepted"_s).isNull());
            // Both controllers get their connection settings and a password, and each is fetched,
            // before "pairing::fetchAllControllers" and the reactivation run.
            for (const QString &c : {u"boiler"_s, u"vent"_s}) {
                QVERIFY(ui.call(u"controller::setHost"_s, {c, u"192.168.7.2"_s}).isNull());
                QVERIFY(ui.call(u"controller::setPort"_s, {c, u"80"_s}).isNull());
                QVERIFY(ui.call(u"controller::setPassword"_s, {c, u"Socket-Pa55"_s}).isNull());
                QVERIFY(ui.call(u"controller::setConnectionSelection"_s, {c, u"DIRECT"_s}).isNull());
                QCOMPARE(ui.call(u"pairing::fetchController"_s, {c}), u"OK"_s);
            }
            QCOMPARE(ui.call(u"pairing::fetchAllControllers"_s), u"true"_s);
            QCOMPARE(ui.call(u"pairing::reactivate"_s, {u"false"_s}), u"PAIRED"_s);
            QVERIFY(ui.call(u"config::setLastConfigId"_s, {kTest}).isNull());
            // Slow on purpose: the progress moves while the check runs.
            const QString before = ui.call(u"pollers::disableDevicesProgress"_s);
            QCOMPARE(before, u"0"_s);
            QCOMPARE(ui.call(u"pollers::disableDevices"_s), u"true"_s);
            // Once "pollers::disableDevices" has returned, the progress reads "1"; before it, the
            // progress read "0".
            QCOMPARE(ui.call(u"pollers::disableDevicesProgress"_s), u"1"_s);
            QVERIFY(ui.call(u"pollers::start"_s).isNull());
            QVERIFY(ui.call(u"listeners::addStateUpdateListener"_s, {u"temp"_s}).isNull());
            QVERIFY(ui.call(u"config::setInitialized"_s, {kTest, u"true"_s}).isNull());
            // The tick reports the watched temperature back over the same link.
            QTRY_VERIFY_WITH_TIMEOUT(ui.inbound.contains(u"listeners::notifyStateUpdated(temp__:__CHANGE)"_s), 5000);
        }
        // The second run uses the same folder. The last configuration, its initialized flag, the
        // cached configuration, the disabled devices, a controller password and a connection
        // selection all have to come back from what the first run stored.
        Child child;
        QVERIFY(child.start(data, socket));
        Ui ui(socket);
        QCOMPARE(ui.call(u"config::lastConfigId"_s), kTest);
        QCOMPARE(ui.call(u"config::initialized"_s, {kTest}), u"true"_s);
        QCOMPARE(ui.call(u"config::loadCached"_s, {kTest}), u"true"_s);
        QCOMPARE(ui.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"true"_s);
        QCOMPARE(ui.call(u"controller::password"_s, {u"vent"_s}), u"Socket-Pa55"_s);
        QCOMPARE(ui.call(u"controller::connectionSelection"_s, {u"boiler"_s}), u"DIRECT"_s);
    }
};

QTEST_GUILESS_MAIN(TestSocketSequence)
#include "test_socket_sequence.moc"
