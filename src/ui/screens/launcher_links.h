#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// What the launcher needs from the updater, the QR scanner, the brand
// portal's settings and the connection settings, in one place.

// Asks for an application update and, when there is one, says so in a toast.
QCoro::Task<void> launcherRefreshAppUpdate();
// "config::downloadUpdate"; offers the update when one is ready.
QCoro::Task<void> launcherDownloadUpdate();
// Drops the loaded configuration so that its items are checked again, and opens the launcher.
QCoro::Task<void> launcherReCheckAvailableItems();
// A scanned configuration or hub ID; empty when nothing was scanned.
QCoro::Task<QString> launcherScanConfigId();
QCoro::Task<QString> launcherScanHubId();
// Opens a page of the brand portal (a path such as "/RegistrationPage").
QCoro::Task<void> launcherOpenPortalPage(QString path);
