// The web screen: the channel's message form, which pages count as the brand
// portal, the bridge script, history-aware back, and the launcher's portal
// pages served on a loopback port that close everything through the script
// channel (skipped where the web engine cannot start, saying so).
#include "qml_view.h"
#include "fake_host.h"
#include "model/app_brand.h"
#include "screens/launcher_screen.h"
#include "screens/web_screen.h"
#include "ui/navigator.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// Registers the statically linked QML plugin so that the window text can import its module.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// A plain white home page under the Navigator root, which launcher routes and the web screen are
// pushed onto.
const char *kWindow = "\n"
"import QtQuick\n"
"import QtQuick.Controls\n"
"import Veltrano\n"
"\n"
"ApplicationWindow {\n"
"    width: 480\n"
"    height: 640\n"
"    visible: true\n"
"    PageStack {\n"
"        id: stack\n"
"        anchors.fill: parent\n"
"        initialItem: Rectangle { objectName: \"home\"; color: \"white\" }\n"
"    }\n"
"    Navigator {\n"
"        view: stack\n"
"        Component.onCompleted: makeRoot()\n"
"    }\n"
"}\n"
"";

// A page that tells the app it is done as soon as the bridge is there.
const char *kPage = "<!DOCTYPE html>\n"
"<html><body><h1>Portal</h1>\n"
"<script>\n"
"function tell() {\n"
"  if (window.Veltrano) { window.Veltrano.closeAndNotify(\"Welcome \" + window.Veltrano.getLanguage(), %1); }\n"
"  else { setTimeout(tell, 50); }\n"
"}\n"
"tell();\n"
"</script></body></html>\n"
"";

// The brand portal on a loopback port: every page is `body`; the paths asked
// for are kept in order.
class PortalServer : public QTcpServer {
public:
    // Serves `body` for every path except the favicon. listen() without a port lets the system
    // pick a free one, which the test reads from serverPort().
    explicit PortalServer(QByteArray body) : m_body(std::move(body))
    {
        // One signal can stand for several connections, so every pending connection is taken in
        // the loop.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Each socket deletes itself once the client or answer() closes it.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // A request may arrive in pieces, so answer() runs on every read and collects the
                // pieces.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    [[nodiscard]] QStringList paths() const { return m_paths; }

private:
    // Waits for the blank line that ends the headers and ignores any request body. The path is the
    // second word of the request line, so "GET /RegistrationPage HTTP/1.1" gives
    // "/RegistrationPage"; a short line gives an empty path. Favicon requests get an empty 404 and
    // are not recorded, so paths().value(0) is the page itself.
    void answer(QTcpSocket *socket)
    {
        // operator[] inserts an empty buffer for a socket seen for the first time.
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(line.value(1));
        // Dropped once the headers are complete, so a closed socket leaves no entry behind.
        m_requests.remove(socket);
        const bool page = path != u"/favicon.ico"_s;
        if (page) m_paths << path;
        const QByteArray body = page ? m_body : QByteArray();
        socket->write((page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes after the pending answer is written, which matches the "Connection: close"
        // header.
        socket->disconnectFromHost();
    }

    QByteArray m_body;
    QStringList m_paths;
    QHash<QTcpSocket *, QByteArray> m_requests;
};
} // namespace

class TestWebScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

private Q_SLOTS:
    // The user agent is later checked on the web view's profile. The system language "de" is what
    // the page's getLanguage() returns, giving "Welcome de". Each test starts with a fixed https
    // portal base.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        host->reply(u"gc::userAgent"_s, u"VeltranoTest/1.0"_s);
        host->reply(u"translations::systemLanguage"_s, u"de"_s);
        WebScreen::setPortalBaseForTest(u"https://portal.example.com/app/"_s);
    }

    // Restores the globals that tests change: the portal base, the default brand without
    // registration, and the launcher session.
    void cleanup()
    {
        WebScreen::setPortalBaseForTest(std::nullopt);
        AppBrand::setForTest(u"VELTRANO"_s, false);
        LauncherSession::reset();
        host.reset();
    }

    // The form is "message__:__flag". Only the exact flag "true" closes, so "True" and "undefined"
    // keep the screen open. "__:__true" gives an empty message that still closes, and a text
    // without the separator gives no notice.
    void notices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("close");
        QTest::newRow("message, stay") << u"Saved__:__false"_s << true << u"Saved"_s << false;
        QTest::newRow("close only") << u"__:__true"_s << true << u""_s << true;
        QTest::newRow("message and close") << u"Hi__:__true"_s << true << u"Hi"_s << true;
        QTest::newRow("close must be exactly true") << u"Hi__:__True"_s << true << u"Hi"_s << false;
        QTest::newRow("undefined close") << u"Hi__:__undefined"_s << true << u"Hi"_s << false;
        QTest::newRow("no separator") << u"Hi true"_s << false << QString() << false;
    }
    // QTEST compares each field against the data column of the same name.
    void notices()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto notice = WebScreen::parseNotice(text);
        QCOMPARE(notice.has_value(), valid);
        if (!notice) return;
        QTEST(notice->message, "message");
        QTEST(notice->close, "close");
    }

    // A page counts as the portal only with the same scheme, host and port as the base. The host
    // is compared without regard to case, and 443 written out equals the https default. User info
    // before "@" does not change the host, which is evil.test.
    void portalOrigin_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("portal");
        QTest::newRow("a portal page") << u"https://portal.example.com/register?x=1"_s << true;
        QTest::newRow("explicit default port") << u"https://portal.example.com:443/"_s << true;
        QTest::newRow("upper-case host") << u"https://PORTAL.example.com/"_s << true;
        QTest::newRow("other scheme") << u"http://portal.example.com/"_s << false;
        QTest::newRow("other port") << u"https://portal.example.com:8443/"_s << false;
        QTest::newRow("look-alike host") << u"https://portal.example.com.evil.test/"_s << false;
        QTest::newRow("user info trick") << u"https://portal.example.com@evil.test/"_s << false;
        QTest::newRow("other site") << u"https://evil.test/portal.example.com"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void portalOrigin()
    {
        QFETCH(QString, page);
        QTEST(WebScreen::isPortalOrigin(QUrl(page)), "portal");
    }

    // An empty portal base means that no page is the portal, not even the usual one.
    void noPortalNoBridge()
    {
        WebScreen::setPortalBaseForTest(u""_s);
        QVERIFY(!WebScreen::isPortalOrigin(QUrl(u"https://portal.example.com/"_s)));
    }

    // The language is placed as a JSON string, so a quote in it cannot end the string early: the
    // embedded quotes appear escaped with backslashes.
    void bridgeScriptQuotesLanguage()
    {
        const QString script = WebScreen::bridgeScript(u"de\"; alert(1); \""_s);
        QVERIFY(script.contains(u"window.Veltrano"_s));
        QVERIFY(script.contains(u"VeltranoCloseAndNotify"_s));
        // The language is a JSON string literal: its quotes are escaped.
        QVERIFY(script.contains(u"\"de\\\"; alert(1); \\\"\""_s));
    }

    // The bridge script is given only when all three hold: the brand of the first rows, with
    // registration, and a page on the portal.
    void bridgeOnlyForQuenlorWithRegistrationOnPortal_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("script");
        QTest::newRow("Quenlor with registration, portal") << u"QUENLOR"_s << true << u"https://portal.example.com/a"_s << true;
        QTest::newRow("Quenlor with registration, other site") << u"QUENLOR"_s << true << u"https://evil.test/"_s << false;
        QTest::newRow("Quenlor without registration") << u"QUENLOR"_s << false << u"https://portal.example.com/a"_s << false;
        QTest::newRow("default edition") << u"VELTRANO"_s << true << u"https://portal.example.com/a"_s << false;
    }
    // The script is empty whenever the bridge is not due. When it is due, it is injected twice:
    // once at page start and once at page finish. Finishing a page always clears loading and logs
    // an info line.
    void bridgeOnlyForQuenlorWithRegistrationOnPortal()
    {
        QFETCH(QString, brand);
        QFETCH(bool, registration);
        QFETCH(QString, page);
        QFETCH(bool, script);
        AppBrand::setForTest(brand, registration);
        WebScreenState state;
        QCOMPARE(!waitTask(state.scriptForPage(QUrl(page))).isEmpty(), script);
        QSignalSpy injected(&state, &WebScreenState::inject);
        state.pageStarted(QUrl(page));
        state.pageFinished(QUrl(page));
        // Gives any inject signal a moment to arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(injected.count(), script ? 2 : 0); // on start and on finish
        QVERIFY(host->waitForLog(u"info"_s, u"Finished loading "_s + page));
        QVERIFY(!state.loading());
    }

    // Channel messages are judged by the page address: from another site they are ignored with a
    // warning. On the portal, a text without the separator is warned about, and a valid one is
    // logged as closeAndNotify(message, flag).
    void messagesOnlyFromPortal()
    {
        AppBrand::setForTest(u"QUENLOR"_s, true);
        WebScreenState state;
        state.setPageUrl(QUrl(u"https://evil.test/"_s));
        state.handleMessage(u"Hi__:__false"_s);
        QVERIFY(host->waitForLog(u"warn"_s, u"Ignoring a channel message from https://evil.test/"_s));
        state.setPageUrl(QUrl(u"https://portal.example.com/done"_s));
        state.handleMessage(u"no separator"_s);
        QVERIFY(host->waitForLog(u"warn"_s, u"without the separator"_s));
        state.handleMessage(u"Saved__:__false"_s);
        QVERIFY(host->waitForLog(u"info"_s, u"closeAndNotify(Saved, false)"_s));
    }

    // A failed load ends loading and logs the address followed by every error argument, separated
    // by spaces.
    void loadErrorIsLogged()
    {
        WebScreenState state;
        state.pageStarted(QUrl(u"https://x.test/"_s));
        QVERIFY(state.loading());
        state.pageFailed(QUrl(u"https://x.test/"_s), u"0"_s, -105, u"LoadFailed"_s, u"name not resolved"_s);
        QVERIFY(!state.loading());
        QVERIFY(host->waitForLog(u"warn"_s, u"Error loading https://x.test/: 0 -105 LoadFailed name not resolved"_s));
    }

    // Back walks the web history only when the view can go back and the page is not the first
    // address given by setUrl().
    void backWalksHistoryButNotPastFirstAddress()
    {
        WebScreenState state;
        state.setUrl(QUrl(u"https://a.test/start"_s));
        QVERIFY(state.shouldGoBack(true, QUrl(u"https://a.test/next"_s)));
        QVERIFY(!state.shouldGoBack(true, QUrl(u"https://a.test/start"_s)));
        QVERIFY(!state.shouldGoBack(false, QUrl(u"https://a.test/next"_s)));
    }

    // "Forgot password" and "Register" > "Manually" open the portal's page in
    // the web screen; the page says it is done through the script channel: the
    // launcher's login-or-register page replaces every route and the message
    // shows over it.
    void portalPagesOfTheLauncherCloseThroughChannel_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("forgot password") << u"/launcher/login"_s << u"Forgot password"_s << u"/PWDforgotten/"_s;
        QTest::newRow("register manually") << u"/launcher/register"_s << u"Manually"_s << u"/RegistrationPage"_s;
    }
    // Uses the brand with registration so that the bridge is injected, and an empty configuration
    // list so that the launcher has nothing to load. The portal base is switched to the loopback
    // server, whose page asks to close. Engine and window are local, so they end with this test.
    void portalPagesOfTheLauncherCloseThroughChannel()
    {
        QFETCH(QString, route);
        QFETCH(QString, button);
        QFETCH(QString, path);
        AppBrand::setForTest(u"QUENLOR"_s, true);
        host->reply(u"config::list"_s, u"{}"_s);
        PortalServer portal(QString::fromLatin1(kPage).arg(u"true"_s).toUtf8());
        QVERIFY(portal.isListening());
        const QString base = u"http://127.0.0.1:%1"_s.arg(portal.serverPort());
        WebScreen::setPortalBaseForTest(base);
        const auto engine = view::makeEngine();
        const auto window = view::makeWindow(*engine, kWindow);
        QVERIFY(window);

        LauncherScreen::open(route);
        QTRY_VERIFY(Navigator::root()->currentPage() && Navigator::root()->currentPage()->property("route") == route);
        auto *launcher = Navigator::root()->currentPage()->findChild<LauncherScreenState *>(u"launcherState"_s);
        QVERIFY(launcher);
        // The buttons are looked up only after the launcher has finished loading.
        QTRY_VERIFY(!launcher->loading());
        QQuickItem *pressed = nullptr;
        // The assignment sits inside QTRY_VERIFY so that the lookup is repeated until the button
        // exists and is visible.
        QTRY_VERIFY((pressed = view::findItem(Navigator::root()->currentPage(), u"launcherButton_"_s + button)) &&
                    pressed->isVisible());
        QTest::qWait(400); // the page's fade
        view::tap(window.get(), pressed);

        QTRY_VERIFY(Navigator::root()->currentPage() &&
                    Navigator::root()->currentPage()->objectName() == u"webScreen"_s);
        // Depth 2: the web screen sits on top of the launcher route.
        QCOMPARE(Navigator::root()->depth(), 2);
        QQuickItem *page = Navigator::root()->currentPage();
        // The address is the base plus the button's path, e.g. the loopback base followed by
        // "/RegistrationPage".
        QCOMPARE(page->property("url").toString(), base + path);
        // A missing "Finished loading" log within 30 seconds is taken to mean the web engine
        // cannot run here, so the rest is skipped with a reason.
        if (!host->waitForLog(u"info"_s, u"Finished loading "_s, 30000))
            QSKIP("QtWebEngine could not load a page here (no Chromium process): the script channel is not tested");
        QCOMPARE(portal.paths().value(0), path);
        auto *webView = page->findChild<QQuickItem *>(u"webView"_s);
        QVERIFY(webView);
        // The web profile's user agent is the one answered by gc::userAgent in init().
        QCOMPARE(webView->property("profile").value<QObject *>()->property("httpUserAgent").toString(), u"VeltranoTest/1.0"_s);
        // The page calls window.Veltrano.closeAndNotify("Welcome de", true).
        QVERIFY(host->waitForLog(u"info"_s, u"closeAndNotify(Welcome de, true)"_s, 20000));
        // Closing replaces the whole stack with the login-or-register route, leaving depth 1.
        QTRY_VERIFY(Navigator::root()->currentPage() &&
                    Navigator::root()->currentPage()->property("route") == u"/launcher/loginOrRegister"_s);
        QCOMPARE(Navigator::root()->depth(), 1);
        // The message dialog logs its message alone.
        const auto messageAlone = [&] {
            const QStringList lines = host->logs(u"info"_s);
            return std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.endsWith(u"] Welcome de"_s); });
        };
        QTRY_VERIFY2(messageAlone(), qPrintable(host->logs(u"info"_s).join(u" | "_s)));
        QTest::qWait(500); // the dialog's opening
        // The file name comes from the data tag with spaces turned into underscores, e.g.
        // web_screen_closed_forgot_password.png.
        QVERIFY(window->grabWindow().save(view::shotPath(u"web_screen_closed_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".png"_s)));
    }

    // An edition without a portal has nothing to open.
    void noPortalNothingToOpen()
    {
        WebScreen::setPortalBaseForTest(u""_s);
        host->reply(u"config::list"_s, u"{}"_s);
        const auto engine = view::makeEngine();
        const auto window = view::makeWindow(*engine, kWindow);
        QVERIFY(window);
        LauncherScreen::open(u"/launcher/register"_s);
        QTRY_VERIFY(Navigator::root()->currentPage() &&
                    Navigator::root()->currentPage()->property("route") == u"/launcher/register"_s);
        auto *launcher = Navigator::root()->currentPage()->findChild<LauncherScreenState *>(u"launcherState"_s);
        QVERIFY(launcher);
        launcher->registerManually();
        QVERIFY(host->waitForLog(u"warn"_s, u"This edition has no brand portal"_s));
        QCOMPARE(Navigator::root()->depth(), 1);
        QCOMPARE(Navigator::root()->currentPage()->property("route").toString(), u"/launcher/register"_s);
    }
};

// A custom main is needed because the web engine must be initialized before the QGuiApplication is
// constructed.
int main(int argc, char *argv[])
{
    WebScreen::initializeWebEngine();
    QGuiApplication app(argc, argv);
    TestWebScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_screen.moc"
