/*
 * Reads the host's answer about application versions into VersionStatus, keeps the last one in a
 * file-wide value, and runs the dialogs that report and offer updates. refreshAppUpdate sets or
 * clears that value from the host answer, and reset clears it. Both emit changed on the singleton,
 * so bound views reread hasAppUpdate and stableName. showCheckForUpdatesDialog calls
 * refreshAppUpdate and then asks about a configuration update. It ends at openLauncher or at an
 * opened link, depending on the button chosen.
 */
#include "updater.h"

#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/launcher_screen.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>

namespace {
// Shared by all Updater statics. It is none when the host reported no application update or
// nothing has been asked yet.
std::optional<VersionStatus> s_appUpdate;

// These are the button identifiers that choice() hands back; the translated labels are only for
// display.
const QString kClose = QStringLiteral("close");
const QString kUpdateNow = QStringLiteral("updateNow");
const QString kLater = QStringLiteral("later");
const QString kDownload = QStringLiteral("download");

// A member that may be left out (or null) but must otherwise have its type.
void expect(const QJsonObject &o, const char *member, QJsonValue::Type type, const QString &what)
{
    HostAnswer::expectOptional(o, QLatin1String(member), type, what);
}

QString optionalText(const QJsonObject &o, const char *member, const QString &what)
{
    return HostAnswer::optionalText(o, QLatin1String(member), what);
}
} // namespace

VersionInfo VersionInfo::fromJson(const QJsonObject &o, const QString &what)
{
    // id, info and date are only type-checked, not kept. A wrong type throws before any member is
    // read.
    expect(o, "id", QJsonValue::Double, what);
    expect(o, "info", QJsonValue::String, what);
    expect(o, "date", QJsonValue::Double, what);
    VersionInfo v;
    v.name = optionalText(o, "name", what);
    v.link = optionalText(o, "link", what);
    v.storeLink = optionalText(o, "storeLink", what);
    return v;
}

// For example, an empty storeLink with link set gives link. When both are empty the result is
// empty, and the check dialog then offers no download button.
QString VersionInfo::downloadAddress() const { return storeLink.isEmpty() ? link : storeLink; }

VersionStatus VersionStatus::fromJson(const QString &json)
{
    const QString what = QStringLiteral("gc::stableUpdate");
    const QJsonObject o = HostAnswer::object(HostAnswer::parseJson(json, what), what);
    expect(o, "success", QJsonValue::Bool, what);
    VersionStatus status;
    status.message = optionalText(o, "message", what);
    // All three members are type-checked, so a malformed beta or latest fails the whole answer
    // even though only stable is kept.
    for (const char *member : {"beta", "stable", "latest"}) {
        expect(o, member, QJsonValue::Object, what);
        const QJsonValue v = o.value(QLatin1String(member));
        // A missing or null member passes expect and is simply skipped, which leaves stable as
        // none.
        if (!v.isObject()) continue;
        const VersionInfo info = VersionInfo::fromJson(v.toObject(), what + u' ' + QLatin1String(member));
        if (qstrcmp(member, "stable") == 0) status.stable = info;
    }
    return status;
}

std::function<void()> Updater::openLauncher = [] { LauncherScreen::open(LauncherScreen::kHome); };

Updater *Updater::instance()
{
    // Kept by us: an engine would delete a singleton it owns, and tests make many engines.
    static Updater *updater = [] {
        auto *object = new Updater;
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }();
    return updater;
}

const std::optional<VersionStatus> &Updater::appUpdate() { return s_appUpdate; }

// A status without a stable version counts as no update.
bool Updater::hasAppUpdate() { return s_appUpdate && s_appUpdate->stable; }

QString Updater::stableName() { return hasAppUpdate() ? s_appUpdate->stable->name : QString(); }

QCoro::Task<void> Updater::refreshAppUpdate()
{
    const QString answer = co_await MC::call(QStringLiteral("gc::stableUpdate"));
    // Only the exact text "false" clears the value; any other answer, even an empty one, goes to
    // fromJson.
    if (answer == QLatin1String("false"))
        s_appUpdate.reset();
    else
        s_appUpdate = VersionStatus::fromJson(answer); // throws before anything changes
    // This is emitted after a clear as well, so views drop an update they were showing.
    emit instance()->changed();
}

QCoro::Task<void> Updater::showCheckForUpdatesDialog(QQuickItem *context, bool launcherOnly)
{
    MenuDialogPtr dialog(new MenuDialog);
    dialog->setTitle(TS(QStringLiteral("Checking for updates")));
    dialog->setBusy(true);
    // When the dialog cannot be opened, nothing is checked at all.
    if (!dialog->open(context)) co_return;

    bool configReady = false;
    bool failed = false;
    try {
        // The application is checked first, so a failure there also skips the configuration check.
        co_await refreshAppUpdate();
        if (!launcherOnly) configReady = co_await MC::call(QStringLiteral("config::downloadUpdate")) == QLatin1String("true");
    } catch (...) {
        reportUncaught(std::current_exception());
        failed = true;
    }
    if (failed) {
        // The dialog stays as it is until it is closed with back.
        (void)co_await dialog->choice();
        co_return;
    }
    // If back closed the dialog while the host was answering, the results are dropped without
    // being shown.
    if (!dialog->isOpen()) co_return; // closed with back while checking

    const bool appReady = hasAppUpdate();
    const QString address = appReady ? s_appUpdate->stable->downloadAddress() : QString();
    const QString available = TS(QStringLiteral("Update available"));
    const QString upToDate = TS(QStringLiteral("Up to date"));
    // For example, with an application update, launcherOnly false and no configuration update,
    // this reads "<app name>: Update available", a blank line, then "Configuration: Up to date".
    QString text = AppBrand::appName() + QStringLiteral(": ") + (appReady ? available : upToDate);
    if (!launcherOnly)
        text += QStringLiteral("\n\n") + TS(QStringLiteral("Configuration")) + QStringLiteral(": ") + (configReady ? available : upToDate);

    QList<MenuDialog::Button> buttons;
    // The first button is Update now only when a configuration update is ready, and Close
    // otherwise; Later appears only alongside Update now.
    buttons.append(configReady ? MenuDialog::Button{kUpdateNow, TSU(QStringLiteral("Update now"))}
                               : MenuDialog::Button{kClose, TSU(QStringLiteral("Close"))});
    if (configReady) buttons.append({kLater, TSU(QStringLiteral("Later"))});
    // Download needs both a stable version and a non-empty address, so a version without any link
    // gets no button.
    if (appReady && !address.isEmpty())
        buttons.append({kDownload, TSU(QStringLiteral("Download")) + u' ' + AppBrand::appName().toUpper() + u' ' +
                                       s_appUpdate->stable->name});
    dialog->setTitle(appReady || configReady ? available : upToDate);
    dialog->setBusy(false);
    dialog->setMessage(text);
    dialog->setButtons(buttons);

    // Any choice other than the two handled below, such as Close or Later, only closes the dialog.
    const QString choice = co_await dialog->choice();
    dialog->close();
    // The link is opened detached, so this task ends without waiting for it.
    if (choice == kDownload) runDetached(GC::openUrl(address));
    if (choice == kUpdateNow && configReady) openLauncher();
}

QCoro::Task<void> Updater::showUpdateAvailableDialog(QQuickItem *context)
{
    MenuDialogPtr dialog(new MenuDialog);
    dialog->setTitle(TS(QStringLiteral("Update available")));
    dialog->setMessage(TS(QStringLiteral("An update of your configuration is ready")));
    dialog->setButtons({{kLater, TSU(QStringLiteral("Later"))}, {kUpdateNow, TSU(QStringLiteral("Update now"))}});
    if (!dialog->open(context)) co_return;
    const QString choice = co_await dialog->choice();
    dialog->close();
    // Only Update now leads on; Later or any other end of the dialog just closes it.
    if (choice == kUpdateNow) openLauncher();
}

void Updater::checkForUpdates(QQuickItem *context, bool launcherOnly)
{
    // Started without being awaited, so the call from a view returns at once.
    runDetached(showCheckForUpdatesDialog(context, launcherOnly));
}

void Updater::reset()
{
    // Clears the update and tells bound views, just as a "false" answer from the host would.
    s_appUpdate.reset();
    emit instance()->changed();
}
