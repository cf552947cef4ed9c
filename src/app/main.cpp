// veltrano: the app. By default it embeds the demo host core on a thread of
// its own; with --host it drives an external host core over a socket and
// outlives it: it reconnects and starts over when the host core is back.
#include "demo_host/demo_host_core.h"
#include "host/embedded_host.h"
#include "host_session.h"
#include "screens/web_screen.h"
#include "startup.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/host_link.h"
#include "utils/ui_thread.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

namespace {

// Errors thrown from event handlers end up here instead of ending the process.
class VeltranoApplication final : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QGuiApplication::notify(receiver, event);
        } catch (...) {
            reportUncaught(std::current_exception());
            return false;
        }
    }
};

// Without a display the app still runs, rendered offscreen.
void chooseHeadlessPlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "veltrano: no display found; starting with the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// With --screenshot: renders the window into the file a moment after start-up and quits.
void takeScreenshotLater(QQmlApplicationEngine *engine, const QString &file, int afterMs)
{
    QTimer::singleShot(afterMs, engine, [engine, file] {
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
        const QImage image = window ? window->grabWindow() : QImage();
        if (image.isNull() || !image.save(file, "PNG")) {
            std::fprintf(stderr, "veltrano: could not write the screenshot %s\n", qPrintable(file));
            QCoreApplication::exit(1);
            return;
        }
        std::fprintf(stderr, "veltrano: screenshot written to %s\n", qPrintable(file));
        QCoreApplication::quit();
    });
}

void startUpFailed(const QString &reason)
{
    std::fprintf(stderr, "veltrano: start-up failed: %s\n", qPrintable(reason));
    QCoreApplication::exit(1);
}

// On the embedded host core: one start-up; a failure ends the app rather than
// leave it without a window.
QCoro::Task<void> run(host::MethodChannel *channel, QQmlApplicationEngine *engine, QString screenshot, int afterMs)
{
    try {
        co_await startUp(channel, engine);
    } catch (...) {
        reportUncaught(std::current_exception());
        startUpFailed(errorText(std::current_exception()));
        co_return;
    }
    if (!screenshot.isEmpty()) takeScreenshotLater(engine, screenshot, afterMs);
}

} // namespace

int main(int argc, char *argv[])
{
    chooseHeadlessPlatform();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software"); // no GPU offscreen
    WebScreen::initializeWebEngine();
    VeltranoApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrano"));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrano"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veltrano App: building and home automation."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"host", "Use the host core listening at unix:PATH or tcp:HOST:PORT instead of the embedded demo host.",
         "address"},
        {"screenshot", "Render the window into this PNG file and exit.", "file"},
        {"after", "With --screenshot: wait this many milliseconds first (default 1500).", "ms", "1500"},
    });
    demo::DemoOptions::addTo(parser);
    parser.process(app);
    installToolkitMessageHandler();

    const QString screenshot = parser.value("screenshot");
    const int afterMs = parser.value("after").toInt();
    std::unique_ptr<host::EmbeddedHost> embedded;
    QQmlApplicationEngine engine;
    std::unique_ptr<HostLink> link;
    std::unique_ptr<HostSession> session;
    if (parser.isSet("host")) {
        // An external host core: the window stays when it goes away, and the
        // app starts over whenever it is back.
        try {
            link = std::make_unique<HostLink>(parser.value("host"));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "veltrano: %s\n", e.what());
            return 1;
        }
        session = std::make_unique<HostSession>(link.get(), &engine);
        QObject::connect(session.get(), &HostSession::failed, &app, &startUpFailed);
        if (!screenshot.isEmpty()) {
            QObject::connect(session.get(), &HostSession::startedUp, &app, [&engine, screenshot, afterMs] {
                takeScreenshotLater(&engine, screenshot, afterMs);
            }, Qt::SingleShotConnection);
        }
        if (!session->start()) {
            std::fprintf(stderr, "veltrano: the root view could not be created\n");
            return 1;
        }
    } else {
        const demo::DemoOptions options = demo::DemoOptions::from(parser);
        embedded = std::make_unique<host::EmbeddedHost>([options] { return std::make_unique<demo::DemoHostCore>(options); });
        run(embedded->channel(), &engine, screenshot, afterMs);
    }

    const int code = app.exec();
    UiThread::setWindow(nullptr);
    return code;
}
