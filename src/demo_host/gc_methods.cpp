// gc: build, platform, version, clipboard, URLs, feedback, notifications, readiness.
#include "demo_host_core.h"
#include "demo_log.h"
#include "engine.h"
#include "house.h"
#include "modules.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>
#include <QGuiApplication>
#include <QUrl>

#include <memory>

namespace demo {

QString stableUpdate(const QString &versionsFile, const QString &running)
{
    QFile file(versionsFile);
    if (!file.exists()) return QStringLiteral("false");
    if (!file.open(QIODevice::ReadOnly)) throw MethodError(QStringLiteral("Cannot read ") + versionsFile);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) throw MethodError(versionsFile + QStringLiteral(" is not a JSON object"));
    const QJsonValue stable = doc.object().value(QLatin1String("stable"));
    const QJsonValue name = stable.toObject().value(QLatin1String("name"));
    if (!name.isString()) return QStringLiteral("false");
    const QVersionNumber offered = QVersionNumber::fromString(name.toString());
    if (offered.isNull() || QVersionNumber::compare(offered, QVersionNumber::fromString(running)) <= 0)
        return QStringLiteral("false");
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

void registerGcMethods(DemoHostCore &core, Engine &engine)
{
    const DemoOptions &o = core.options();
    core.add("gc::isDebug", [&o](const Args &) { return boolText(o.debug); });
    core.add("gc::isAppMac", [&o](const Args &) { return boolText(o.mac); });
    core.add("gc::version", [](const Args &) { return QStringLiteral(VELTRANO_VERSION); });
    core.add("gc::userAgent", [](const Args &) { return QStringLiteral("VeltranoApp/" VELTRANO_VERSION " (demo host)"); });
    core.add("gc::configId", [&engine](const Args &) { return engine.hasHouse() ? engine.configId() : QString(); });
    core.add("gc::hasConfig", [&engine](const Args &) { return boolText(engine.hasHouse()); });
    core.add("gc::setUiStartupFinished", [&core, &engine](const Args &) {
        core.setStartupFinished();
        engine.uiStarted();
        return QString();
    });
    core.add("gc::setReady", [](const Args &) {
        qCInfo(lcDemoHost) << "The main screen is shown";
        return QString();
    });

    // Alarm notifications: a desktop demo has nothing to ask, so permission is given unless
    // the options say otherwise (as a phone that has not asked yet).
    auto permission = std::make_shared<QString>(core.options().notificationPermission);
    core.add("gc::notificationPermission", [permission](const Args &) { return *permission; });
    core.add("gc::requestNotificationPermission", [permission](const Args &) {
        *permission = QStringLiteral("Authorized");
        return QString();
    });
    core.add("gc::openPlatformAppSettings", [](const Args &) { return QString(); });

    // Published versions come from "versions.json" in the data folder, read at
    // every call: an update is offered while its stable version is newer than ours.
    core.add("gc::stableUpdate", [&engine](const Args &) {
        return stableUpdate(QDir(engine.store().folder()).filePath(QStringLiteral("versions.json")),
                            QStringLiteral(VELTRANO_VERSION));
    });

    // Feedback is accepted and counted; its text may hold personal data, so it is not printed.
    core.add("gc::feedback", [](const Args &a) {
        qCInfo(lcDemoHost) << "Feedback received," << a[0].size() << "characters";
        return boolText(!a[0].trimmed().isEmpty());
    });
    core.add("gc::feedbackWithReply", [](const Args &a) {
        qCInfo(lcDemoHost) << "Feedback with a request for reply received," << a[3].size() << "characters";
        return boolText(!a[3].trimmed().isEmpty());
    });

    core.addAsync("gc::openUrl", [&core](const Args &a, std::function<void(QString)> reply) {
        // The text as it came, so what a tapped link opens can be checked.
        qCInfo(lcDemoHost).noquote() << "Opening URL" << a[0];
        const QUrl url(a[0]);
        if (!url.isValid() || url.scheme().isEmpty()) {
            reply(QStringLiteral("false"));
            return;
        }
        core.onGuiThread([url] { return boolText(QDesktopServices::openUrl(url)); }, std::move(reply));
    });
    // The last text set is kept, so a platform without a clipboard still round-trips.
    auto clipboard = std::make_shared<QString>();
    core.addAsync("gc::setClipboard", [&core, clipboard](const Args &a, std::function<void(QString)> reply) {
        *clipboard = a[0];
        core.onGuiThread([text = a[0]] {
            if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                if (auto *cb = QGuiApplication::clipboard()) cb->setText(text);
            return QString();
        }, std::move(reply));
    });
    core.addAsync("gc::clipboard", [&core, clipboard](const Args &, std::function<void(QString)> reply) {
        core.onGuiThread([fallback = *clipboard] {
            auto *cb = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
            const QString text = cb ? cb->text() : fallback;
            return text.isEmpty() ? fallback : text;
        }, std::move(reply));
    });
}

} // namespace demo
