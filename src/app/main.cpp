// veltrano: the app. By default it embeds the demo host core on a thread of
// its own; with --host it drives an external host core over a socket.
#include "demo_host/demo_host_core.h"
#include "host/embedded_host.h"
#include "host/socket_transport.h"
#include "screens/web_screen.h"
#include "startup.h"
#include "ui/error_report.h"
#include "utils/errors.h"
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

QCoro::Task<void> run(host::MethodChannel *channel, QQmlApplicationEngine *engine, QString screenshot, int afterMs)
{
    try {
        co_await startUp(channel, engine);
    } catch (...) {
        reportUncaught(std::current_exception());
        std::fprintf(stderr, "veltrano: start-up failed: %s\n", qPrintable(errorText(std::current_exception())));
        QCoreApplication::exit(1);
        co_return;
    }
    if (screenshot.isEmpty()) co_return;
    QTimer::singleShot(afterMs, engine, [engine, screenshot] {
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
        const QImage image = window ? window->grabWindow() : QImage();
        if (image.isNull() || !image.save(screenshot, "PNG")) {
            std::fprintf(stderr, "veltrano: could not write the screenshot %s\n", qPrintable(screenshot));
            QCoreApplication::exit(1);
            return;
        }
        std::fprintf(stderr, "veltrano: screenshot written to %s\n", qPrintable(screenshot));
        QCoreApplication::quit();
    });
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

    std::unique_ptr<host::EmbeddedHost> embedded;
    std::unique_ptr<host::MethodChannel> external;
    host::MethodChannel *channel = nullptr;
    if (parser.isSet("host")) {
        try {
            external = std::make_unique<host::MethodChannel>(host::SocketTransport::connectTo(parser.value("host")));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "veltrano: %s\n", e.what());
            return 1;
        }
        channel = external.get();
        QObject::connect(channel, &host::MethodChannel::closed, &app, [](const QString &reason) {
            std::fprintf(stderr, "veltrano: the host core closed the connection: %s\n", qPrintable(reason));
            QCoreApplication::exit(1);
        });
    } else {
        const demo::DemoOptions options = demo::DemoOptions::from(parser);
        embedded = std::make_unique<host::EmbeddedHost>([options] { return std::make_unique<demo::DemoHostCore>(options); });
        channel = embedded->channel();
    }

    QQmlApplicationEngine engine;
    run(channel, &engine, parser.value("screenshot"), parser.value("after").toInt());
    const int code = app.exec();
    UiThread::setWindow(nullptr);
    return code;
}
