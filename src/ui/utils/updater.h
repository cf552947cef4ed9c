#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

// One published version of the application. Members are checked by type: one
// that is there with the wrong type fails the whole answer; one that is
// missing or null reads as empty.
struct VersionInfo {
    QString name;      // the version's display name
    QString link;      // download page
    QString storeLink; // application store page

    // Throws VeltranoError naming the member that has the wrong type.
    [[nodiscard]] static VersionInfo fromJson(const QJsonObject &object, const QString &what);
    // The store page, else the download page; empty when neither is given.
    [[nodiscard]] QString downloadAddress() const;
    friend bool operator==(const VersionInfo &, const VersionInfo &) = default;
};

// The answer of "gc::stableUpdate": a message and the "stable" version (the
// "beta" and "latest" ones are checked, not kept).
struct VersionStatus {
    QString message;
    std::optional<VersionInfo> stable; // none when the answer has no "stable" object

    // Throws VeltranoError for anything but a JSON object of that shape.
    [[nodiscard]] static VersionStatus fromJson(const QString &json);
    friend bool operator==(const VersionStatus &, const VersionStatus &) = default;
};

// Finds out whether a newer application or configuration exists (the host core
// checks) and offers it. Views bind to the singleton's properties.
class Updater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasAppUpdate READ hasAppUpdate NOTIFY changed)
    Q_PROPERTY(QString stableName READ stableName NOTIFY changed)
public:
    static Updater *instance();
    static Updater *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // The last answer of the host, or none when it reported no update.
    [[nodiscard]] static const std::optional<VersionStatus> &appUpdate();
    // There is an answer and it names a stable version.
    [[nodiscard]] static bool hasAppUpdate();
    // The stable version's name; empty when there is none.
    [[nodiscard]] static QString stableName();

    // Asks "gc::stableUpdate": "false" clears the update, anything else must be
    // a VersionStatus. A failure (host error, wrong shape) keeps the old value.
    static QCoro::Task<void> refreshAppUpdate();

    // The check dialog: checks the application (and, unless launcherOnly, the
    // loaded configuration), says what it found and offers the updates.
    static QCoro::Task<void> showCheckForUpdatesDialog(QQuickItem *context, bool launcherOnly);
    // Offers the configuration update that "config::downloadUpdate" announced.
    static QCoro::Task<void> showUpdateAvailableDialog(QQuickItem *context = nullptr);

    // For views: the check dialog, not waited for.
    Q_INVOKABLE void checkForUpdates(QQuickItem *context, bool launcherOnly);

    // Opens the launcher on the root navigator, which applies a stored update;
    // tests put a recorder here.
    static std::function<void()> openLauncher;

    static void reset();
    static void resetForTest() { reset(); }

Q_SIGNALS:
    void changed();

private:
    Updater() = default;
};
