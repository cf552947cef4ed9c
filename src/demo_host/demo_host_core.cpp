#include "demo_host_core.h"

#include "house.h"
#include "host/host_log.h"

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
const QString kSeparator = QStringLiteral("__:__");
const QString kNull = QStringLiteral("__NULL__");
const QString kVersion = QStringLiteral(VELTRANO_VERSION);
} // namespace

Args::Args(const QString &text)
{
    if (text.isNull()) return;
    const QStringList parts = text.split(kSeparator);
    for (const QString &p : parts) m_values.append(p == kNull ? QString() : p);
}

DemoHostCore::DemoHostCore(DemoOptions options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    registerMethods();
}

DemoHostCore::~DemoHostCore() = default;

QString DemoHostCore::error(const QString &message) { return QStringLiteral("__MC_Error__") + message; }

void DemoHostCore::attach(host::MethodChannel *channel)
{
    m_channels.append(channel);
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
        printLog(method.mid(5), argText);
        responder.success({});
        return;
    }

    auto reply = [this, responder](QString result) {
        auto send = [responder, result] { responder.success(result.isNull() ? host::Value() : host::Value(result)); };
        if (m_options.replyDelayMs > 0) QTimer::singleShot(m_options.replyDelayMs, this, send);
        else send();
    };

    if (m_options.failingMethods.contains(method)) {
        reply(error(QStringLiteral("Demo failure of ") + method));
        return;
    }
    const Args args(argText);
    try {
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

void DemoHostCore::printLog(const QString &level, const QString &text) const
{
    if (m_options.quietLog) return;
    const QByteArray line = level.toUpper().toUtf8() + ' ' + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void DemoHostCore::onGuiThread(std::function<QString()> work, std::function<void(QString)> reply)
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui) {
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

QJsonObject DemoHostCore::translationTable() const
{
    if (m_options.language == QLatin1String("en")) return {};
    QFile file(QStringLiteral(":/demo_host/translations_%1.json").arg(m_options.language));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcHostLink) << "No translation table for language" << m_options.language;
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void DemoHostCore::registerMethods()
{
    const auto boolText = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };

    // Build, platform, clipboard and URLs.
    add("gc::isDebug", [this, boolText](const Args &) { return boolText(m_options.debug); });
    add("gc::isAppMac", [this, boolText](const Args &) { return boolText(m_options.mac); });
    add("gc::version", [](const Args &) { return kVersion; });
    add("gc::configId", [this](const Args &) { return m_configId; });
    add("gc::setUiStartupFinished", [this](const Args &) {
        m_startupFinished = true;
        return QString();
    });
    addAsync("gc::openUrl", [this](const Args &a, std::function<void(QString)> reply) {
        const QUrl url(a[0]);
        if (!url.isValid() || url.scheme().isEmpty()) {
            reply(QStringLiteral("false"));
            return;
        }
        onGuiThread([url] { return QDesktopServices::openUrl(url) ? QStringLiteral("true") : QStringLiteral("false"); },
                    std::move(reply));
    });
    addAsync("gc::setClipboard", [this](const Args &a, std::function<void(QString)> reply) {
        m_clipboard = a[0];
        onGuiThread([text = a[0]] {
            if (auto *cb = QGuiApplication::clipboard()) cb->setText(text);
            return QString();
        }, std::move(reply));
    });
    addAsync("gc::clipboard", [this](const Args &, std::function<void(QString)> reply) {
        onGuiThread([fallback = m_clipboard] {
            auto *cb = QGuiApplication::clipboard();
            const QString text = cb ? cb->text() : fallback;
            return text.isEmpty() ? fallback : text;
        }, std::move(reply));
    });

    // Brand edition.
    add("brand::name", [this](const Args &) { return m_options.brand; });
    add("brand::registration", [this, boolText](const Args &) { return boolText(m_options.registration); });

    // Translations: the application's table, and configuration texts.
    add("translations::systemLanguage", [this](const Args &) { return m_options.language; });
    add("translations::systemTranslations", [this](const Args &) {
        return QString::fromUtf8(QJsonDocument(translationTable()).toJson(QJsonDocument::Compact));
    });
    // Configuration texts of the demo houses are written in the application language already.
    add("translations::config", [](const Args &a) { return a[0]; });
    add("translations::configP", [](const Args &a) {
        QString text = a[0];
        static const QRegularExpression placeholder(QStringLiteral("\\[\\[.+?]]"));
        const auto match = placeholder.match(text);
        if (match.hasMatch()) return text.replace(match.capturedStart(), match.capturedLength(), a[1]);
        return text + u' ' + a[1];
    });
}

} // namespace demo
