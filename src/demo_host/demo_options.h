#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace demo {

// How the demo host core behaves: brand edition, build flavour, and faults to
// inject for tests and demos. Read from the command line, with VELTRANO_*
// environment variables as defaults.
struct DemoOptions {
    QString brand = QStringLiteral("VELTRANO");
    bool registration = false;  // the brand portal offers registration
    bool debug = false;         // report a debug build
    bool mac = false;           // report running on a Mac
    QString language = QStringLiteral("en");
    QString dataDir;            // where the store lives; empty: the app's data folder
    int replyDelayMs = 0;       // every reply waits this long
    QStringList failingMethods; // these methods answer with an error
    bool quietLog = false;      // do not print the UI's log lines
    QString logFile;            // every log line of the UI is also appended here (tests read it)
    QString catalogue;          // catalogue document; empty: the compiled-in one
    bool keychain = true;       // keep passwords in the system keychain when a secret service runs
    // More faults:
    QString connectionProblem;  // "on": the house cannot be reached; a number N: lost for
                                // 5 s at the end of every N seconds
    QStringList unreachable;    // controller ids that never answer pairing ("all": every one)
    int disableDevicesMs = 1500; // "pollers::disableDevices" takes this long, reporting progress
    int cloudLoadMs = 600;      // "config::loadFromCloud" takes this long (a download is never instant)
    int hubDiscoveryMs = 500;   // the first "hubs::list" after its cache was dropped takes this long
    int trendSyncMs = 700;      // "trends::sync" reports its data this long after the request
    QString documentsDir;       // where trend exports are written; empty: the user's documents folder
    QString reactivateStatus;   // answer of "pairing::reactivate" (default "PAIRED")
    // "gc::notificationPermission" until the user allows notifications: a phone asks first.
    QString notificationPermission = QStringLiteral("Authorized");
    // The brand portal account to create (its password comes from VELTRANO_PORTAL_PASSWORD only).
    QString portalUser;

    // Adds the options to a parser (shared by the app and veltrano-demo-host).
    static void addTo(QCommandLineParser &parser);
    // Environment first, then what the parser was given.
    [[nodiscard]] static DemoOptions from(const QCommandLineParser &parser);
    [[nodiscard]] static DemoOptions fromEnvironment();
};

} // namespace demo
