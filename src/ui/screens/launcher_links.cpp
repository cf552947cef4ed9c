#include "launcher_links.h"

#include "model/app_brand.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/launcher_screen.h"
#include "ui/messages.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

// The updater, the QR scanner and the web screen come with their own issues;
// each is used as soon as it is part of the build.
#if __has_include("utils/updater.h")
#include "utils/updater.h"
#define LAUNCHER_HAS_UPDATER 1
#endif
#if __has_include("utils/qr.h")
#include "utils/qr.h"
#define LAUNCHER_HAS_QR 1
#endif

namespace {
template <typename U>
concept RefreshesAppUpdate = requires { U::refreshAppUpdate(); };
template <typename U>
concept OffersUpdate = requires { U::showUpdateAvailableDialog(); };
template <typename Q>
concept ScansIds = requires { Q::scanConfigId(); Q::scanHubId(); };

#ifdef LAUNCHER_HAS_UPDATER
using UpdaterType = Updater;
#else
struct UpdaterType {};
#endif
#ifdef LAUNCHER_HAS_QR
using QrType = QR;
#else
struct QrType {};
#endif

template <typename U> QCoro::Task<void> refreshAppUpdate()
{
    if constexpr (RefreshesAppUpdate<U>) {
        co_await U::refreshAppUpdate();
        if constexpr (requires { U::appUpdate->stable.name; }) {
            if (U::appUpdate)
                Messages::show(TS(QStringLiteral("Update available")) + QStringLiteral(": ") + AppBrand::appName() + u' ' +
                               U::appUpdate->stable.name);
        }
    } else {
        co_return;
    }
}

template <typename U> QCoro::Task<void> offerUpdate()
{
    if constexpr (OffersUpdate<U>) co_await U::showUpdateAvailableDialog();
    else co_return;
}

template <typename Q> QCoro::Task<QString> scan(bool hub)
{
    if constexpr (ScansIds<Q>) {
        if (hub) co_return co_await Q::scanHubId();
        co_return co_await Q::scanConfigId();
    } else {
        Messages::show(TS(QStringLiteral("Not available")));
        co_return QString();
    }
}
} // namespace

QCoro::Task<void> launcherRefreshAppUpdate() { co_await refreshAppUpdate<UpdaterType>(); }

QCoro::Task<void> launcherDownloadUpdate()
{
    const QString downloaded = co_await MC::call(QStringLiteral("config::downloadUpdate"));
    if (HostAnswer::isTrue(downloaded)) co_await offerUpdate<UpdaterType>();
}

QCoro::Task<void> launcherReCheckAvailableItems()
{
    const QString id = co_await GC::configId();
    co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), id);
    co_await MC::call(QStringLiteral("config::clearGC"));
    LauncherScreen::open();
}

QCoro::Task<QString> launcherScanConfigId() { co_return co_await scan<QrType>(false); }
QCoro::Task<QString> launcherScanHubId() { co_return co_await scan<QrType>(true); }

QCoro::Task<void> launcherOpenPortalPage(QString path)
{
    if (EditionSettings::portalBaseUrl().isEmpty()) {
        Log::warn(QStringLiteral("This edition has no brand portal"));
        Messages::show(TS(QStringLiteral("Not available")));
        co_return;
    }
    // The in-app web screen takes over here once it exists.
    co_await GC::openUrl(EditionSettings::portalPage(path));
}
