// The app over an external host core that comes and goes: veltrano-demo-host
// as a child process, the app's start-up, root view and pages in this
// process. The window waits for a host core that is not there yet, survives
// one that is killed, and starts over with the launcher when it is back.
#include "host_session.h"
#include "qml_view.h"
#include "screens/launcher_screen.h"
#include "screens/main_screen.h"
#include "ui/navigator.h"
#include "ui/toast.h"
#include "utils/host_link.h"
#include "utils/ui_thread.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
const QString kDarkDemo = u"C-DEMO-VELT-R001"_s;

// veltrano-demo-host serving one socket with a data folder of its own.
class DemoHostProcess {
public:
    bool start(const QString &socket, const QString &dataDir)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(qEnvironmentVariable("VELTRANO_DEMO_HOST"),
                        {u"--listen"_s, u"unix:"_s + socket, u"--data-dir"_s, dataDir, u"--quiet"_s, u"--no-keychain"_s});
        if (!m_process.waitForStarted(5000)) return false;
        QByteArray out;
        while (m_process.state() == QProcess::Running) {
            if (out.contains('\n')) return out.startsWith("listening on ");
            if (!m_process.waitForReadyRead(10000)) return false;
            out += m_process.readAllStandardOutput();
        }
        return false;
    }
    // Gone at once, as a crashed host core: no goodbye on the socket.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    ~DemoHostProcess() { kill(); }

private:
    QProcess m_process;
};

QString route()
{
    QQuickItem *page = Navigator::root() ? Navigator::root()->currentPage() : nullptr;
    return page ? page->property("route").toString() : QString();
}

LauncherScreenState *launcherState()
{
    QQuickItem *page = Navigator::root() ? Navigator::root()->currentPage() : nullptr;
    return page ? page->findChild<LauncherScreenState *>(u"launcherState"_s) : nullptr;
}

bool mainScreenReady() { return MainScreen::instance() && MainScreen::instance()->ready(); }

// Opens a demo by its ID once the launcher has settled on the ID page (a
// host core without configurations), and goes through the licence and
// notification pages to its main screen. The licence document counts as
// read: its viewer is not what this test is about.
bool loadDemo(const QString &id)
{
    if (!QTest::qWaitFor([] { return route() == LauncherScreen::kGetConfigId; }, 20000)) {
        qWarning() << "the launcher did not come to the ID page; it is at" << route();
        return false;
    }
    LauncherScreen::openConfigId(id);
    QObject *answered = nullptr; // the launcher page last acted on, so each is answered once
    const bool loaded = QTest::qWaitFor(
        [&] {
            if (mainScreenReady()) return true;
            LauncherScreenState *state = launcherState();
            if (!state || state == answered || state->property("loading").toBool()) return false;
            if (route() == LauncherScreen::kEula) {
                LauncherSession::instance()->setEulaSeen(true);
                state->acceptEula();
                answered = state;
            } else if (route() == LauncherScreen::kNotificationSettings) {
                state->continueNotifications();
                answered = state;
            }
            return false;
        },
        30000);
    if (!loaded) qWarning() << "the demo did not load; the launcher is at" << route();
    return loaded;
}

void save(QQuickWindow *window, const QString &name)
{
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(view::shotPath(name)));
}
} // namespace

class TestHostSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("VELTRANO_DEMO_HOST")) QSKIP("VELTRANO_DEMO_HOST is not set (run under CTest)");
    }

    void survivesItsHostCore()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(u"host.sock"_s);
        QQmlApplicationEngine engine;
        HostLink link(u"unix:"_s + socket, ReconnectBackoff(50, 400));
        HostSession session(&link, &engine);
        QSignalSpy failures(&session, &HostSession::failed);

        // Nobody listens yet: the window is there with the strip, and no pages.
        QVERIFY(session.start());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *strip = window->findChild<QQuickItem *>(u"hostLinkStrip"_s);
        QVERIFY(strip);
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(window->findChild<QQuickItem *>(u"hostLinkStripText"_s)->property("text").toString(),
                 u"The connection to the host core was lost. Reconnecting..."_s);
        QVERIFY(!Navigator::root());
        save(window, u"host_link_waiting.png"_s);

        // The host core comes up: start-up, the launcher's home, a demo.
        DemoHostProcess first;
        QVERIFY(first.start(socket, dir.filePath(u"first"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(session.startUps(), 1, 20000);
        QVERIFY(!strip->isVisible());
        QTRY_VERIFY(launcherState());
        QVERIFY(loadDemo(kDarkDemo));
        QPointer<QQuickItem> mainPage = Navigator::root()->currentPage();
        QVERIFY(mainPage && mainPage->isEnabled());

        // It is killed: the window stays with the strip over the last page,
        // which takes no input; calls that were under way make no toasts.
        first.kill();
        QTRY_VERIFY(strip->isVisible());
        QVERIFY(mainPage);
        QVERIFY(!mainPage->isEnabled());
        QTest::qWait(300); // a few attempts that fail, and whatever the page still had going
        QVERIFY(strip->isVisible());
        QVERIFY(!Toast::instance()->shown());
        save(window, u"host_link_lost.png"_s);

        // A fresh host core on the same socket: the app starts over from the
        // launcher, the old pages gone, and a demo loads again.
        DemoHostProcess second;
        QVERIFY(second.start(socket, dir.filePath(u"second"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(session.startUps(), 2, 20000);
        QVERIFY(!strip->isVisible());
        QVERIFY(!mainPage);
        QVERIFY(!MainScreen::instance());
        QTRY_VERIFY(launcherState());
        QCOMPARE(Navigator::root()->depth(), 1);
        QVERIFY(window->findChild<QQuickItem *>(u"launcherLogo"_s));
        save(window, u"host_link_back.png"_s);
        QVERIFY(loadDemo(kDarkDemo));
        QVERIFY(Navigator::root()->currentPage()->isEnabled());
        QCOMPARE(failures.size(), 0);

        mainScreenPrepareDispose();
        UiThread::setWindow(nullptr);
    }
};

QTEST_MAIN(TestHostSession)
#include "test_host_session.moc"
