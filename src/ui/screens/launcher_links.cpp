/*
 * Thin launcher-facing wrappers over the updater, the host's update download, the connection
 * settings, the QR scanner and the portal settings. Each wrapper that takes a context item passes
 * it on to the dialog or screen it may show.
 */
#include "launcher_links.h"

#include "model/app_brand.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/launcher_screen.h"
#include "screens/web_screen.h"
#include "settings/connection_settings.h"
#include "ui/messages.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/qr.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"
#include "utils/updater.h"

QCoro::Task<void> launcherRefreshAppUpdate()
{
    co_await Updater::refreshAppUpdate();
    // The toast comes only after the refresh has finished; with no update there is no message.
    if (Updater::hasAppUpdate())
        Messages::show(TS(QStringLiteral("Update available")) + QStringLiteral(": ") + AppBrand::appName() + u' ' +
                       Updater::stableName());
}

QCoro::Task<void> launcherDownloadUpdate(QQuickItem *context)
{
    const QString downloaded = co_await MC::call(QStringLiteral("config::downloadUpdate"));
    // Only a "true" answer from the host offers the dialog; any other answer is silent.
    if (HostAnswer::isTrue(downloaded)) co_await Updater::showUpdateAvailableDialog(context);
}

QCoro::Task<void> launcherReCheckAvailableItems(QQuickItem *context)
{
    co_await ConnectionSettings::reCheckAvailableItems(context);
}

QCoro::Task<QString> launcherScanConfigId(QQuickItem *context) { co_return co_await QR::scanConfigId(context); }
QCoro::Task<QString> launcherScanHubId(QQuickItem *context) { co_return co_await QR::scanHubId(context); }

void launcherOpenPortalPage(const QString &path, QQuickItem *context)
{
    // An empty base URL means no portal, so the page URL is never built from path.
    if (EditionSettings::portalBaseUrl().isEmpty()) {
        Log::warn(QStringLiteral("This edition has no brand portal"));
        Messages::show(TS(QStringLiteral("Not available")));
        return;
    }
    WebScreen::open(EditionSettings::portalPage(path), context);
}
