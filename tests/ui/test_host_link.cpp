// The link to an external host core: the back-off between attempts, the
// states a link goes through when its host core is missing, comes and goes,
// and that the calls a lost link breaks make no storm of messages.
#include "host/method_channel.h"
#include "host/socket_transport.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/toast.h"
#include "utils/host_link.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

// A host core in this process that holds every call unanswered (or answers
// "not implemented" when told to) and can drop its connections.
class HeldHost : public QObject {
public:
    explicit HeldHost(const QString &address) : m_address(address) {}

    void listen()
    {
        m_server = std::make_unique<host::SocketServer>();
        m_server->listen(m_address);
        connect(m_server.get(), &host::SocketServer::connected, this, [this](host::SocketTransport *transport) {
            auto channel = std::make_unique<host::MethodChannel>(std::unique_ptr<host::Transport>(transport));
            channel->setHandler([this](host::codec::MethodCall &&call, host::Responder responder) {
                if (call.method.startsWith(u"log::"_s)) responder.success({});
                else if (notImplemented) responder.notImplemented();
                else held.push_back(std::move(responder));
            });
            channels.push_back(std::move(channel));
        });
    }
    // Stops listening and closes every connection, as a host core that ends does.
    void stop()
    {
        m_server.reset();
        for (auto &c : channels) c->close(u"the host core ends"_s);
        held.clear(); // after the close: unanswered, not "not implemented"
    }

    bool notImplemented = false;
    std::vector<host::Responder> held;
    std::vector<std::unique_ptr<host::MethodChannel>> channels;

private:
    QString m_address;
    std::unique_ptr<host::SocketServer> m_server;
};

// A call through the bridge whose failure is shown as the screens show theirs.
QCoro::Task<void> callAndShowFailure(int *failures)
{
    try {
        co_await MC::call(u"house::rooms"_s);
    } catch (...) {
        ++*failures;
        Messages::error(std::current_exception());
    }
}

} // namespace

class TestHostLink : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString address() const { return u"unix:"_s + dir.filePath(u"host.sock"_s); }

private slots:
    void initTestCase() { qRegisterMetaType<host::MethodChannel *>(); }

    void backoffDoublesUpToItsLimit_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("waits");
        QTest::newRow("the app's") << 500 << 10000 << QList<int>{500, 1000, 2000, 4000, 8000, 10000, 10000};
        QTest::newRow("limit between doublings") << 30 << 100 << QList<int>{30, 60, 100, 100};
        QTest::newRow("limit is the first wait") << 50 << 50 << QList<int>{50, 50, 50};
    }
    void backoffDoublesUpToItsLimit()
    {
        QFETCH(int, first);
        QFETCH(int, max);
        QFETCH(QList<int>, waits);
        ReconnectBackoff backoff(first, max);
        QList<int> seen;
        for (qsizetype i = 0; i < waits.size(); ++i) seen.append(backoff.next());
        QCOMPARE(seen, waits);
        backoff.reset();
        QCOMPARE(backoff.next(), first);
    }

    void aMalformedAddressIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << u"/tmp/host.sock"_s;
        QTest::newRow("empty path") << u"unix:"_s;
        QTest::newRow("no port") << u"tcp:127.0.0.1"_s;
    }
    void aMalformedAddressIsRefusedAtOnce()
    {
        QFETCH(QString, address);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, HostLink{address});
    }

    // Missing at start, then there, then gone, then back: the waits follow the
    // back-off, which starts over after each connection.
    void followsItsHostCoreThroughOutages()
    {
        HeldHost core(address());
        HostLink link(address(), ReconnectBackoff(20, 80));
        QSignalSpy failedAttempts(&link, &HostLink::attemptFailed);
        QSignalSpy connections(&link, &HostLink::connected);
        QSignalSpy losses(&link, &HostLink::lost);
        QList<HostLink::State> states;
        connect(&link, &HostLink::stateChanged, this, [&states](HostLink::State s) { states.append(s); });

        QCOMPARE(HostLink::current(), &link);
        QVERIFY(!HostLinkStatus::instance()->down());
        link.start();
        QCOMPARE(link.state(), HostLink::State::Connecting);
        QVERIFY(!HostLinkStatus::instance()->down()); // the first attempt is no outage yet
        QTRY_VERIFY(failedAttempts.size() >= 4);
        QCOMPARE(failedAttempts.at(0).at(1).toInt(), 20);
        QCOMPARE(failedAttempts.at(1).at(1).toInt(), 40);
        QCOMPARE(failedAttempts.at(2).at(1).toInt(), 80);
        QCOMPARE(failedAttempts.at(3).at(1).toInt(), 80);
        QVERIFY2(failedAttempts.at(0).at(0).toString().contains(u"host.sock"_s),
                 qPrintable(failedAttempts.at(0).at(0).toString()));
        QVERIFY(HostLinkStatus::instance()->down());
        QVERIFY(!link.channel());
        QCOMPARE(states.mid(0, 4), (QList<HostLink::State>{HostLink::State::Connecting, HostLink::State::Waiting,
                                                            HostLink::State::Connecting, HostLink::State::Waiting}));

        core.listen();
        QTRY_COMPARE(connections.size(), 1);
        QCOMPARE(link.state(), HostLink::State::Connected);
        QVERIFY(link.isUp());
        QCOMPARE(connections.at(0).at(0).value<host::MethodChannel *>(), link.channel());
        QVERIFY(!HostLinkStatus::instance()->down());
        QCOMPARE(losses.size(), 0);

        // What the link says when it reports the loss (its next attempt comes soon after).
        struct AtLoss {
            HostLink::State state;
            int retryDelayMs;
            bool down;
            bool hasChannel;
        };
        std::optional<AtLoss> atLoss;
        connect(&link, &HostLink::lost, this, [&] {
            atLoss = AtLoss{link.state(), link.retryDelayMs(), HostLinkStatus::instance()->down(), link.channel() != nullptr};
        });
        core.stop();
        QTRY_COMPARE(losses.size(), 1);
        QVERIFY(atLoss);
        QCOMPARE(atLoss->state, HostLink::State::Waiting);
        QCOMPARE(atLoss->retryDelayMs, 20); // the back-off started over
        QVERIFY(atLoss->down);
        QVERIFY(!atLoss->hasChannel);

        const qsizetype failedBefore = failedAttempts.size();
        QTRY_VERIFY(failedAttempts.size() >= failedBefore + 2); // nobody listens: it keeps trying
        core.listen();
        QTRY_COMPARE(connections.size(), 2);
        QVERIFY(link.isUp());
        QVERIFY(!HostLinkStatus::instance()->down());
        QCOMPARE(losses.size(), 1);
    }

    // Many calls in flight when the host core goes: each fails with a channel
    // error, and none of them becomes a toast; the strip is the one message.
    void pendingCallsFailOnceWithoutAStormOfToasts()
    {
        HeldHost core(address());
        core.listen();
        HostLink link(address(), ReconnectBackoff(10000, 10000));
        QSignalSpy connections(&link, &HostLink::connected);
        QSignalSpy losses(&link, &HostLink::lost);
        link.start();
        QTRY_COMPARE(connections.size(), 1);
        MC::init(link.channel());
        Toast::instance()->dismiss();
        QSignalSpy toasts(Toast::instance(), &Toast::changed);

        constexpr int kCalls = 25;
        int failures = 0;
        for (int i = 0; i < kCalls; ++i) (void)callAndShowFailure(&failures);
        QTRY_COMPARE(int(core.held.size()), kCalls);
        QCOMPARE(failures, 0);

        core.stop();
        QTRY_COMPARE(failures, kCalls);
        QCOMPARE(losses.size(), 1);
        QVERIFY(HostLinkStatus::instance()->down());
        QVERIFY(!Toast::instance()->shown());
        QCOMPARE(toasts.size(), 0);
        // An uncaught one is not shown either, even in a debug build.
        QVERIFY(isLostLinkError(std::make_exception_ptr(ChannelError(u"connection closed by the peer"_s))));
        QVERIFY(!isLostLinkError(std::make_exception_ptr(HostError(u"no such room"_s))));
    }

    // A channel failure on a link that is up is a fault of its own and is shown.
    void aFailureOnALiveLinkIsStillShown()
    {
        HeldHost core(address());
        core.notImplemented = true;
        core.listen();
        HostLink link(address());
        QSignalSpy connections(&link, &HostLink::connected);
        link.start();
        QTRY_COMPARE(connections.size(), 1);
        MC::init(link.channel());
        Toast::instance()->dismiss();

        int failures = 0;
        (void)callAndShowFailure(&failures);
        QTRY_COMPARE(failures, 1);
        QVERIFY(Toast::instance()->shown());
        QVERIFY2(Toast::instance()->text().contains(u"does not implement house::rooms"_s),
                 qPrintable(Toast::instance()->text()));
        Toast::instance()->dismiss();
        core.stop();
    }

    // The strip says what happened in the application language once one was
    // loaded; before that (no host core ever answered) in English.
    void stripTextFollowsTheLoadedTable()
    {
        const QString key = u"The connection to the host core was lost. Reconnecting..."_s;
        const auto saved = Translation::systemTranslations;
        Translation::systemTranslations.clear();
        QCOMPARE(HostLinkStatus::instance()->text(), key);
        Translation::systemTranslations.insert(key, u"Verbindung weg"_s);
        QCOMPARE(HostLinkStatus::instance()->text(), u"Verbindung weg"_s);
        Translation::systemTranslations = saved;
    }
};

QTEST_MAIN(TestHostLink)
#include "test_host_link.moc"
