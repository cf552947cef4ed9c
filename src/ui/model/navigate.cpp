/*
 * Carries out the host core's navigate::url links once start-up has finished. A link equal to the
 * edition's login URL, on a brand with registration, opens the login screen unless the host says
 * the user is already logged in. Any other link goes through configIdOf. A configuration ID that
 * is not already loaded leads to the current configuration being cleared and the launcher opening
 * the new ID.
 */
#include "navigate.h"

#include "model/app_brand.h"
#include "model/customer.h"
#include "model/gc.h"
#include "screens/launcher_screen.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"

void Navigate::registerInbound()
{
    // Each inbound argument is the link itself, passed unchanged to url.
    MC::registerInbound(kMethod, [](QString argument) -> QCoro::Task<void> { co_await url(argument); });
}

QString Navigate::configIdOf(const QString &url)
{
    // The last marker wins: for "x/id/C-1/id/C-42" the result is "C-42".
    const qsizetype at = url.lastIndexOf(kIdMarker);
    // A default QString is null, which is what url tests with isNull; a link ending right at the
    // marker gives the non-null "C-" instead.
    if (at < 0) return {};
    return QStringLiteral("C-") + url.mid(at + kIdMarker.size());
}

QCoro::Task<void> Navigate::url(QString url)
{
    // A link that arrives during start-up waits for it; it is not dropped.
    co_await GC::startupFinished();

    const QString loginUrl = EditionSettings::portalLoginUrl();
    // An empty login URL never matches, so editions without one always take the configuration
    // path.
    if (AppBrand::isQuenlorWithRegistration() && !loginUrl.isEmpty() && url == loginUrl) {
        Log::info(QStringLiteral("PRV login requested"));
        const QString loggedIn = co_await MC::call(QStringLiteral("prv::isLoggedIn"));
        // Only the exact answer "false" opens the login; any other answer counts as logged in.
        if (loggedIn == QLatin1String("false"))
            LauncherScreen::open(LauncherScreen::kLogin);
        else
            Log::warn(QStringLiteral("Already logged in"));
        co_return;
    }

    const QString id = configIdOf(url);
    if (id.isNull()) {
        Log::warn(QStringLiteral("Unknown url ") + url);
        co_return;
    }
    Log::info(QStringLiteral("Opening config ID ") + id);
    const QString loaded = co_await GC::configId();
    if (loaded == id) {
        Log::warn(QStringLiteral("Configuration ") + id + QStringLiteral(" already loaded"));
        co_return;
    }
    // These three host steps are awaited one after another, and only then does the launcher open
    // the new ID.
    co_await MC::call(QStringLiteral("config::clearGC"));
    co_await MC::call(QStringLiteral("config::setLastConfigId"), nullptr);
    co_await Customer::init();
    LauncherScreen::openConfigId(id);
}
