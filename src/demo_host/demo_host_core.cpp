/*
 * Routes method calls arriving on attached channels to named handlers and sends back their text
 * answers. Each channel's handler feeds handle(), which answers log:: calls at once, then injected
 * failures, then looks in the synchronous table, then the asynchronous one; every answer passes
 * through one reply lambda that replyDelayMs can delay. Handlers are registered during
 * construction by the register*Methods functions, which all share the one Engine, and errors
 * travel as ordinary text marked by error(). invokeLocal offers the same synchronous path without
 * a channel, and callUi sends calls the other way to every channel still alive.
 */
#include "demo_host_core.h"

#include "engine.h"
#include "house.h"
#include "host/host_log.h"
#include "modules.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace demo {

namespace {
// Separates arguments in the argument text; a part equal to kNull decodes to a null QString, so
// "x__:____NULL__" gives "x" and a null argument.
const QString kSeparator = QStringLiteral("__:__");
const QString kNull = QStringLiteral("__NULL__");
} // namespace

Args::Args(const QString &text)
{
    // A null text gives no arguments, while an empty text splits into one empty argument.
    if (text.isNull()) return;
    const QStringList parts = text.split(kSeparator);
    for (const QString &p : parts) m_values.append(p == kNull ? QString() : p);
}

DemoHostCore::DemoHostCore(DemoOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_engine(std::make_unique<Engine>(*this, m_options))
{
    // Registration needs the engine, so it runs after m_engine is built in the initializer list.
    registerMethods();
}

DemoHostCore::~DemoHostCore()
{
    // Methods hold state that leans on the engine: they go first.
    m_methods.clear();
    m_async.clear();
    m_engine.reset();
}

QString DemoHostCore::error(const QString &message) { return QStringLiteral("__MC_Error__") + message; }

void DemoHostCore::attach(host::MethodChannel *channel)
{
    m_channels.append(channel);
    // The handler captures this; detach clears it so no call reaches this core afterwards.
    channel->setHandler([this](host::codec::MethodCall &&call, host::Responder responder) {
        handle(std::move(call), std::move(responder));
    });
}

void DemoHostCore::detach(host::MethodChannel *channel)
{
    channel->setHandler({});
    m_channels.removeAll(channel);
}

void DemoHostCore::handle(host::codec::MethodCall &&call, host::Responder responder)
{
    const QString &method = call.method;
    const QString argText = call.argument.toText();

    // Log lines need no answer worth waiting for.
    if (method.startsWith(QLatin1String("log::"))) {
        // "log::warn" with text "x" is printed as "WARN x".
        printLog(method.mid(5), argText);
        responder.success({});
        return;
    }

    auto reply = [this, responder](QString result) {
        // A null result is sent as an empty value rather than as an empty string.
        auto send = [responder, result] { responder.success(result.isNull() ? host::Value() : host::Value(result)); };
        // The timer's context is this core, so delayed replies are dropped if the core is
        // destroyed first.
        if (m_options.replyDelayMs > 0) QTimer::singleShot(m_options.replyDelayMs, this, send);
        else send();
    };

    // Checked before the look-up, so any listed name fails with the demo message, even one no
    // table holds.
    if (m_options.failingMethods.contains(method)) {
        reply(error(QStringLiteral("Demo failure of ") + method));
        return;
    }
    const Args args(argText);
    try {
        // The synchronous table is searched first, so it wins when both tables hold a name.
        if (auto it = m_methods.constFind(method); it != m_methods.constEnd()) {
            reply(it.value()(args));
        } else if (auto at = m_async.constFind(method); at != m_async.constEnd()) {
            at.value()(args, reply);
        } else {
            reply(error(QStringLiteral("Unknown host method ") + method));
        }
    } catch (const MethodError &e) {
        reply(error(e.text()));
    }
}

QString DemoHostCore::invokeLocal(const QString &method, const QString &argumentText)
{
    if (m_options.failingMethods.contains(method)) return error(QStringLiteral("Demo failure of ") + method);
    const auto it = m_methods.constFind(method);
    // Names found only among asynchronous methods get their own error text, telling them apart
    // from unknown names.
    if (it == m_methods.constEnd())
        return error((m_async.contains(method) ? QStringLiteral("Not answered at once: ") : QStringLiteral("Unknown host method ")) + method);
    try {
        return it.value()(Args(argumentText));
    } catch (const MethodError &e) {
        return error(e.text());
    }
}

void DemoHostCore::printLog(const QString &level, const QString &text) const
{
    const QByteArray line = level.toUpper().toUtf8() + ' ' + text.toUtf8() + '\n';
    if (!m_options.logFile.isEmpty()) {
        // The file is opened in append mode for each line; if it cannot be opened, the line just
        // goes to stderr.
        QFile file(m_options.logFile);
        if (file.open(QIODevice::Append)) file.write(line);
    }
    // Quiet mode silences only stderr; the log file still gets every line.
    if (m_options.quietLog) return;
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void DemoHostCore::onGuiThread(std::function<QString()> work, std::function<void(QString)> reply)
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui) {
        // Without a GUI application, the work and the reply both run at once on the calling
        // thread.
        reply(work());
        return;
    }
    QPointer<DemoHostCore> self(this);
    QMetaObject::invokeMethod(gui, [self, work = std::move(work), reply = std::move(reply)] {
        QString result = work();
        // Back to the host thread; the core may be gone by now.
        if (self) QMetaObject::invokeMethod(self, [reply, result] { reply(result); }, Qt::QueuedConnection);
    });
}

void DemoHostCore::callUi(const QString &method, const QString &argument)
{
    // Channels destroyed elsewhere become null pointers and are skipped; the result of each invoke
    // is discarded.
    for (const QPointer<host::MethodChannel> &channel : std::as_const(m_channels))
        if (channel) (void)channel->invoke(method, argument.isNull() ? host::Value() : host::Value(argument));
}

void DemoHostCore::registerMethods()
{
    Engine &e = *m_engine;
    registerGcMethods(*this, e);
    registerThemeMethods(*this, e);
    registerTranslationMethods(*this, e);
    registerConfigMethods(*this, e);
    registerControllerMethods(*this, e);
    registerListenerMethods(*this, e);
    registerSettingsMethods(*this, e);
    registerHubMethods(*this, e);
    registerItemMethods(*this, e);
}

} // namespace demo
