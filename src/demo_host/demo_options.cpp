/*
 * Builds DemoOptions from environment variables and command-line options. addTo declares what a
 * parser accepts. from() starts from fromEnvironment() and then overwrites each field whose option
 * was given. So the command line beats the environment, which beats the struct's defaults. Lists
 * are comma-separated with empty parts dropped, and numbers go through plain integer conversion,
 * so text that is not a number becomes 0.
 */
#include "demo_options.h"

#include <QCommandLineParser>

namespace demo {

namespace {
bool envFlag(const char *name)
{
    const QByteArray v = qgetenv(name);
    // "1", "true" and "TRUE" are on; "yes", "on", an empty value and an unset variable are all
    // off.
    return v == "1" || v.compare("true", Qt::CaseInsensitive) == 0;
}
} // namespace

void DemoOptions::addTo(QCommandLineParser &parser)
{
    // Entries with a third element take a value named by it; the rest are plain switches. No
    // option here sets logFile.
    parser.addOptions({
        {"brand", "Brand edition of the demo host (VELTRANO, BRISKO, MERU, QUENLOR, DRAVO, GALLOVINTA).", "code"},
        {"registration", "The brand portal offers registration (Quenlor edition)."},
        {"debug", "The demo host reports a debug build (times every host call, shows error toasts)."},
        {"mac", "The demo host reports running on a Mac."},
        {"language", "Application language of the demo host (en, de).", "code"},
        {"data-dir", "Folder of the demo host's store.", "path"},
        {"reply-delay", "Delay every host reply by this many milliseconds.", "ms"},
        {"fail", "Answer these host methods (comma-separated) with an error.", "methods"},
        {"quiet", "Do not print the log lines the user interface sends."},
        {"catalogue", "Catalogue of the configurations the demo cloud serves (JSON).", "path"},
        {"no-keychain", "Keep passwords encrypted in the store even when a secret service runs."},
        {"connection-problem", "The house cannot be reached: 'on', or N to lose it for 5 s every N seconds.", "mode"},
        {"unreachable", "These controllers (comma-separated ids, or 'all') never answer pairing.", "ids"},
        {"slow-disable", "Checking the available items takes this many milliseconds (default 1500).", "ms"},
        {"cloud-delay", "Loading a configuration from the cloud takes this many milliseconds (default 600).", "ms"},
        {"hub-discovery-delay", "Finding the hubs on the network takes this many milliseconds (default 500).", "ms"},
        {"trend-sync-delay", "A trend synchronisation delivers its data after this many milliseconds (default 700).", "ms"},
        {"documents-dir", "Folder that trend exports are written to (default: the user's documents folder).", "path"},
        {"reactivate", "Answer of the reactivation check (PAIRED, DEACTIVATED, WRONG_TOKEN, WRONG_MAC, PAIRING_ERROR).", "status"},
        {"notification-permission", "Notification permission reported until the user allows it (default Authorized).",
         "text"},
        {"portal-user", "Brand portal account to create; its password is read from VELTRANO_PORTAL_PASSWORD.", "e-mail"},
    });
}

DemoOptions DemoOptions::fromEnvironment()
{
    DemoOptions o;
    // Upper-cased so that codes given in lower case still match.
    if (qEnvironmentVariableIsSet("VELTRANO_BRAND")) o.brand = qEnvironmentVariable("VELTRANO_BRAND").toUpper();
    // Flags are assigned whether or not the variable is set; their defaults are false, so an unset
    // one changes nothing.
    o.registration = envFlag("VELTRANO_REGISTRATION");
    o.debug = envFlag("VELTRANO_DEBUG");
    o.mac = envFlag("VELTRANO_MAC");
    // Guarded because an unset variable must keep the "en" default, while a set but empty one
    // clears it.
    if (qEnvironmentVariableIsSet("VELTRANO_LANGUAGE")) o.language = qEnvironmentVariable("VELTRANO_LANGUAGE");
    o.dataDir = qEnvironmentVariable("VELTRANO_DATA_DIR");
    // Unset or non-numeric text gives 0, which matches the default of no delay.
    o.replyDelayMs = qEnvironmentVariableIntValue("VELTRANO_REPLY_DELAY");
    const QString fail = qEnvironmentVariable("VELTRANO_FAIL");
    // "a,,b" gives the two names a and b.
    if (!fail.isEmpty()) o.failingMethods = fail.split(u',', Qt::SkipEmptyParts);
    o.quietLog = envFlag("VELTRANO_QUIET");
    o.catalogue = qEnvironmentVariable("VELTRANO_CATALOGUE");
    // Inverted: the keychain stays on unless this flag is set.
    o.keychain = !envFlag("VELTRANO_NO_KEYCHAIN");
    o.connectionProblem = qEnvironmentVariable("VELTRANO_CONNECTION_PROBLEM");
    const QString unreachable = qEnvironmentVariable("VELTRANO_UNREACHABLE");
    if (!unreachable.isEmpty()) o.unreachable = unreachable.split(u',', Qt::SkipEmptyParts);
    // The delays are guarded because their defaults are not zero; reading an unset variable would
    // turn them into 0.
    if (qEnvironmentVariableIsSet("VELTRANO_SLOW_DISABLE")) o.disableDevicesMs = qEnvironmentVariableIntValue("VELTRANO_SLOW_DISABLE");
    if (qEnvironmentVariableIsSet("VELTRANO_CLOUD_DELAY")) o.cloudLoadMs = qEnvironmentVariableIntValue("VELTRANO_CLOUD_DELAY");
    if (qEnvironmentVariableIsSet("VELTRANO_HUB_DISCOVERY_DELAY"))
        o.hubDiscoveryMs = qEnvironmentVariableIntValue("VELTRANO_HUB_DISCOVERY_DELAY");
    if (qEnvironmentVariableIsSet("VELTRANO_TREND_SYNC_DELAY")) o.trendSyncMs = qEnvironmentVariableIntValue("VELTRANO_TREND_SYNC_DELAY");
    o.documentsDir = qEnvironmentVariable("VELTRANO_DOCUMENTS_DIR");
    o.reactivateStatus = qEnvironmentVariable("VELTRANO_REACTIVATE");
    o.portalUser = qEnvironmentVariable("VELTRANO_PORTAL_USER");
    if (qEnvironmentVariableIsSet("VELTRANO_NOTIFICATION_PERMISSION"))
        o.notificationPermission = qEnvironmentVariable("VELTRANO_NOTIFICATION_PERMISSION");
    return o;
}

DemoOptions DemoOptions::from(const QCommandLineParser &parser)
{
    DemoOptions o = fromEnvironment();
    if (parser.isSet("brand")) o.brand = parser.value("brand").toUpper();
    // Switches can only turn a setting on, so they cannot undo a flag set in the environment.
    if (parser.isSet("registration")) o.registration = true;
    if (parser.isSet("debug")) o.debug = true;
    if (parser.isSet("mac")) o.mac = true;
    if (parser.isSet("language")) o.language = parser.value("language");
    if (parser.isSet("data-dir")) o.dataDir = parser.value("data-dir");
    // Non-numeric text becomes 0, meaning no delay.
    if (parser.isSet("reply-delay")) o.replyDelayMs = parser.value("reply-delay").toInt();
    // Replaces the list from the environment rather than adding to it.
    if (parser.isSet("fail")) o.failingMethods = parser.value("fail").split(u',', Qt::SkipEmptyParts);
    if (parser.isSet("quiet")) o.quietLog = true;
    if (parser.isSet("catalogue")) o.catalogue = parser.value("catalogue");
    // The only switch that turns a setting off, overriding an environment that left the keychain
    // on.
    if (parser.isSet("no-keychain")) o.keychain = false;
    if (parser.isSet("connection-problem")) o.connectionProblem = parser.value("connection-problem");
    if (parser.isSet("unreachable")) o.unreachable = parser.value("unreachable").split(u',', Qt::SkipEmptyParts);
    if (parser.isSet("slow-disable")) o.disableDevicesMs = parser.value("slow-disable").toInt();
    if (parser.isSet("cloud-delay")) o.cloudLoadMs = parser.value("cloud-delay").toInt();
    if (parser.isSet("hub-discovery-delay")) o.hubDiscoveryMs = parser.value("hub-discovery-delay").toInt();
    if (parser.isSet("trend-sync-delay")) o.trendSyncMs = parser.value("trend-sync-delay").toInt();
    if (parser.isSet("documents-dir")) o.documentsDir = parser.value("documents-dir");
    if (parser.isSet("reactivate")) o.reactivateStatus = parser.value("reactivate");
    if (parser.isSet("portal-user")) o.portalUser = parser.value("portal-user");
    if (parser.isSet("notification-permission")) o.notificationPermission = parser.value("notification-permission");
    return o;
}

} // namespace demo
