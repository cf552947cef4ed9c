#include "startup.h"

#include "model/app_brand.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/navigate.h"
#include "model/pollers.h"
#include "screens/main_screen.h"
#include "ui/app_style.h"
#include "ui/back_key.h"
#include "ui/fonts.h"
#include "ui/messages.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

QCoro::Task<void> startUp(host::MethodChannel *channel, QQmlApplicationEngine *engine)
{
    MC::init(channel);
    Listeners::registerInbound();
    Pollers::registerInbound();
    Messages::registerInbound();
    Navigate::registerInbound();
    co_await GC::init();
    co_await AppBrand::init();
    co_await Translation::init();
    AppStyle::instance()->refresh();
    Fonts::load(); // again after a new connection: it finds what it loaded the first time

    QQuickWindow *window = loadRootView(engine);
    if (!window) throw VeltranoError(QStringLiteral("The root view could not be created"));
    window->setProperty("pagesShown", true);
}

QQuickWindow *loadRootView(QQmlApplicationEngine *engine)
{
    const bool fresh = engine->rootObjects().isEmpty();
    if (fresh) {
        // The module lives under "qrc:/Veltrano": its views in subfolders find the
        // module's other types through "import Veltrano" only with this path.
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl(QStringLiteral("qrc:/Veltrano/VeltranoApp.qml")));
    }
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
    if (window) {
        UiThread::setWindow(window);
        if (fresh) BackKey::install(window); // the window stays across new connections
    }
    return window;
}

void dropRootPages(QQmlApplicationEngine *engine)
{
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
    if (!window || !window->property("pagesShown").toBool()) return;
    mainScreenPrepareDispose(); // as when the launcher replaces it: its listeners go first
    window->setProperty("pagesShown", false);
    // The loader of the pages lets them go later; nothing of them may outlive this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
QtMessageHandler s_previous = nullptr;
thread_local bool t_inHandler = false;

void toolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Our own diagnostics and the toolkit's chatter keep going to the console.
    if (type == QtDebugMsg || type == QtInfoMsg || t_inHandler) {
        if (s_previous) s_previous(type, context, message);
        return;
    }
    t_inHandler = true;
    QString where = QStringLiteral("?");
    if (context.file && *context.file) {
        const QString file = QString::fromUtf8(context.file);
        where = file.mid(file.lastIndexOf(u'/') + 1) + u':' + QString::number(context.line);
    }
    // The location is the toolkit's (a QML file), not ours: it goes into the text.
    Log::error(QStringLiteral("Toolkit: ") + message + QStringLiteral(" (") + where + u')', std::nullopt);
    if (s_previous) s_previous(type, context, message);
    t_inHandler = false;
}
} // namespace

void installToolkitMessageHandler() { s_previous = qInstallMessageHandler(toolkitMessage); }
