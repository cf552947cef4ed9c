#pragma once

#include "settings/settings_screen.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <functional>

// How the host core reaches each controller of the loaded configuration, the
// PLC password change, and the way back to the launcher's set-up, where the
// connection is chosen anew (the values themselves are never edited here).
class ConnectionSettings {
public:
    static inline const QString kControllersRoute = QStringLiteral("/settings/connection");
    static inline const QString kControllerRoute = QStringLiteral("/settings/connection/");
    // What the password dialogs take.
    static constexpr int kPasswordLength = 15;

    // Reads "controllers::list" and each controller's name, one after the other.
    [[nodiscard]] static QCoro::Task<void> init();
    // The controller ids in list order, and their names, as the last `init` read them.
    [[nodiscard]] static QStringList controllers() { return s_ids; }
    [[nodiscard]] static QHash<QString, QString> controllerNames() { return s_names; }

    // Drops the loaded configuration and opens the launcher, which checks
    // the items' availability again.
    [[nodiscard]] static QCoro::Task<void> reCheckAvailableItems(QQuickItem *context);
    [[nodiscard]] static QCoro::Task<void> showReCheckAvailableItemsDialog(QQuickItem *context);
    // A value or a message, with "Change" (the set-up again) and, for the hub, "Settings".
    [[nodiscard]] static QCoro::Task<void> showChangeConnectionSettingsDialog(QString message, QQuickItem *context,
                                                                             QString title, bool hubSettingsButton = false);
    [[nodiscard]] static QCoro::Task<void> showChangePasswordDialog(QQuickItem *context, QString controller);

    // "/settings/connection" and "/settings/connection/" + controller id.
    [[nodiscard]] static QCoro::Task<SettingsPage> controllersPage();
    [[nodiscard]] static QCoro::Task<SettingsPage> controllerPage(QString route);

    // Opens the launcher's home for `context`; tests watch it here.
    static inline std::function<void(QQuickItem *context)> openLauncher;

    // Forgets the controllers (a new host core, tests).
    static void reset();

private:
    [[nodiscard]] static QCoro::Task<std::optional<SettingsItem>> controllerRow(QString id);
    // The password typed for the new one, confirmed; null when the user gave up.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> askNewPassword(QQuickItem *context, QString current);

    static inline QStringList s_ids;
    static inline QHash<QString, QString> s_names;
};
