#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QQuickItem;

// What the launcher needs from the updater, the QR scanner, the brand
// portal's settings and the connection settings, in one place.

// Asks for an application update and, when there is one, says so in a toast.
QCoro::Task<void> launcherRefreshAppUpdate();
// "config::downloadUpdate"; offers the update when one is ready.
QCoro::Task<void> launcherDownloadUpdate(QQuickItem *context = nullptr);
// Drops the loaded configuration so that its items are checked again, and opens the launcher.
QCoro::Task<void> launcherReCheckAvailableItems(QQuickItem *context = nullptr);
// A scanned configuration or hub ID; null when nothing was scanned.
QCoro::Task<QString> launcherScanConfigId(QQuickItem *context = nullptr);
QCoro::Task<QString> launcherScanHubId(QQuickItem *context = nullptr);
// Opens a page of the brand portal (a path such as "/RegistrationPage") in the
// in-app web screen, whose script channel can close everything and report back.
void launcherOpenPortalPage(const QString &path, QQuickItem *context = nullptr);
