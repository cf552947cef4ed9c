// The dialogs of the connection pages: the way back to the launcher's set-up,
// the re-check of the items' availability and the PLC password change.
#include "connection_settings.h"

#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/launcher_screen.h"
#include "ui/input_dialog.h"
#include "ui/messages.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <memory>

namespace {
const QString kHubList = QStringLiteral("/settings/hub");

InputField passwordField() { return InputField::password(ConnectionSettings::kPasswordLength); }

// One password field with "Cancel" and "OK"; a stray tap beside it does not give up the change.
std::unique_ptr<InputDialogState> passwordDialog(const QString &title, InputDialogState::OkHandler onOk)
{
    auto state = std::make_unique<InputDialogState>(title, std::vector<InputField>{passwordField()}, std::move(onOk));
    state->setDismissible(false);
    return state;
}

// Keeps the dialog open with an error toast (the keyboard would hide it).
bool refuse(QQuickItem *dialog, const QString &text)
{
    // A dialog that is already gone just gets the toast.
    if (dialog) UiUtils::dismissKeyboard(dialog);
    Messages::error(text);
    return false;
}

// Marks the configuration uninitialized, then does the same clearing and launcher opening as the
// re-check.
QCoro::Task<void> restartSetUp(QPointer<QQuickItem> context)
{
    const QString configId = co_await GC::configId();
    (void)co_await MC::call(QStringLiteral("config::setInitialized"), configId, QStringLiteral("false"));
    co_await ConnectionSettings::reCheckAvailableItems(context);
}
} // namespace

QCoro::Task<void> ConnectionSettings::reCheckAvailableItems(QQuickItem *context)
{
    // The item may be destroyed during the awaits; this guard is what reaches the launcher step.
    QPointer<QQuickItem> view(context);
    const QString configId = co_await GC::configId();
    (void)co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), configId);
    (void)co_await MC::call(QStringLiteral("config::clearGC"));
    // When set, the openLauncher hook replaces the default of opening the launcher home on the
    // root navigator.
    if (openLauncher) openLauncher(view);
    else LauncherScreen::open(LauncherScreen::kHome, UiUtils::rootNavigator(view));
}

QCoro::Task<void> ConnectionSettings::showChangeConnectionSettingsDialog(QString message, QQuickItem *context,
                                                                        QString title, bool hubSettingsButton)
{
    QPointer<QQuickItem> view(context);
    QStringList buttons{TSU(QStringLiteral("Cancel"))};
    if (hubSettingsButton) buttons.append(TSU(QStringLiteral("Settings")));
    buttons.append(TSU(QStringLiteral("Change")));
    // Change is always the last button. With the hub button the list is Cancel, Settings, Change
    // and change is 2; without it, change is 1.
    const int change = int(buttons.size()) - 1;
    const std::optional<int> chosen = co_await AlertDialog::exec(context, title, message, buttons);
    // A dismissed dialog gives nullopt and, like Cancel, changes nothing.
    if (!chosen || *chosen == 0) co_return;
    if (*chosen == change) {
        co_await restartSetUp(view);
        co_return;
    }
    // Only the Settings button is left; it opens the hub list if the item still exists.
    if (view) SettingsScreen::open(view, kHubList);
}

QCoro::Task<void> ConnectionSettings::showReCheckAvailableItemsDialog(QQuickItem *context)
{
    QPointer<QQuickItem> view(context);
    const QString showSettings = co_await MC::callCached(QStringLiteral("controllers::showSettings"));
    // The item may be gone after the host call; no dialog is shown then.
    if (!view) co_return;
    QStringList buttons{TSU(QStringLiteral("Cancel"))};
    const bool settingsButton = HostAnswer::isTrue(showSettings);
    if (settingsButton) buttons.append(TSU(QStringLiteral("Settings")));
    buttons.append(TSU(QStringLiteral("Yes")));
    // With the Settings button the list is Cancel, Settings, Yes and yes is 2. Choosing Settings
    // (1) falls through to restartSetUp.
    const int yes = int(buttons.size()) - 1;
    const std::optional<int> chosen =
        co_await AlertDialog::exec(view, TS(QStringLiteral("Re-check item availability?")),
                                   TS(QStringLiteral("If you choose Yes, app will restart and re-check availability of all items.")),
                                   buttons);
    if (!chosen || *chosen == 0) co_return;
    if (*chosen == yes) {
        co_await reCheckAvailableItems(view);
        co_return;
    }
    co_await restartSetUp(view);
}

QCoro::Task<void> ConnectionSettings::showChangePasswordDialog(QQuickItem *context, QString controller)
{
    QPointer<QQuickItem> view(context);
    const QString reachable = co_await MC::call(QStringLiteral("poller::authMode"), controller);
    if (!view) co_return;
    // An authMode answer that HostAnswer::isTrue rejects counts as a connection problem and offers
    // the connection settings instead.
    if (!HostAnswer::isTrue(reachable)) {
        co_await showChangeConnectionSettingsDialog(TS(QStringLiteral("Connection problem")), view,
                                                    TS(QStringLiteral("PLC password")));
        co_return;
    }
    const QString demo = co_await MC::callCached(QStringLiteral("controller::demoAvailable"), controller);
    const QString configId = co_await GC::configId();
    // A demo controller, the customer check or a C-DEMO configuration id each refuse the change.
    if (HostAnswer::isTrue(demo) || Customer::isKoplu() || configId.startsWith(QLatin1String("C-DEMO"))) {
        Messages::error(TS(QStringLiteral("Cannot change password")));
        co_return;
    }
    // Asked only after the demo checks pass; a true answer refuses the change with the same error.
    const QString siemensCloud = co_await MC::call(QStringLiteral("controller::isCurrentlyIcCloud"), controller);
    if (HostAnswer::isTrue(siemensCloud)) {
        Messages::error(TS(QStringLiteral("Cannot change password")));
        co_return;
    }
    // An empty stored password is none: it could never be typed into the dialog.
    const QString current = co_await MC::call(QStringLiteral("controller::password"), controller);
    const QString factory = co_await MC::call(QStringLiteral("info::password"), controller);
    if (!view) co_return;
    // The current password is asked for only when one is stored and differs from the factory one.
    // Otherwise the flow goes straight to the new one.
    if (!current.isEmpty() && current != factory) {
        auto onOk = [current](QStringList texts, bool, QQuickItem *dialog) -> QCoro::Task<bool> {
            const QString typed = texts.value(0);
            // An empty entry keeps the dialog open without a toast.
            if (typed.isEmpty()) co_return false;
            if (typed == current) co_return true;
            co_return refuse(dialog, TS(QStringLiteral("Wrong password")));
        };
        const std::optional<QStringList> given =
            co_await InputDialog::exec(view, passwordDialog(TS(QStringLiteral("Current password")), onOk));
        // Cancelling, or the item going away, ends the change.
        if (!given || !view) co_return;
    }
    // current is passed so the new password cannot repeat it.
    const std::optional<QString> newPassword = co_await askNewPassword(view, current);
    if (!newPassword) co_return;
    // Checked again after the dialogs, right before the change is sent.
    const QString stillReachable = co_await MC::call(QStringLiteral("poller::authMode"), controller);
    if (!HostAnswer::isTrue(stillReachable)) {
        Messages::error(TS(QStringLiteral("Connection problem")));
        co_return;
    }
    Messages::show(TS(QStringLiteral("Please wait")));
    // The wait toast shows while this call is awaited. A true answer shows the success toast;
    // anything else shows the error.
    const QString changed = co_await MC::call(QStringLiteral("controller::changePassword"), controller, *newPassword);
    if (HostAnswer::isTrue(changed)) Messages::show(TS(QStringLiteral("Password change successful")));
    else Messages::error(TS(QStringLiteral("Cannot change password")));
}

QCoro::Task<std::optional<QString>> ConnectionSettings::askNewPassword(QQuickItem *context, QString current)
{
    QPointer<QQuickItem> view(context);
    // Shared by both OK handlers. The first stores the candidate only after it passes both checks,
    // and the second compares against it.
    auto chosen = std::make_shared<QString>();
    auto first = [current, chosen](QStringList texts, bool, QQuickItem *dialog) -> QCoro::Task<bool> {
        // The dialog may close while the validity call is awaited.
        QPointer<QQuickItem> guard(dialog);
        const QString candidate = texts.value(0);
        // With no stored password there is nothing to compare, so only the host's strength check
        // applies.
        if (!current.isEmpty() && candidate == current)
            co_return refuse(guard, TS(QStringLiteral("Same as current password")));
        const QString valid = co_await MC::call(QStringLiteral("controller::isValidPassword"), candidate);
        if (!HostAnswer::isTrue(valid)) co_return refuse(guard, TS(QStringLiteral("Password too weak")));
        *chosen = candidate;
        co_return true;
    };
    const std::optional<QStringList> entered =
        co_await InputDialog::exec(context, passwordDialog(TS(QStringLiteral("Enter new password")), first));
    // A cancelled first dialog or a vanished item returns nullopt.
    if (!entered || !view) co_return std::nullopt;
    auto second = [chosen](QStringList texts, bool, QQuickItem *dialog) -> QCoro::Task<bool> {
        // The second entry must match the first accepted candidate exactly.
        if (texts.value(0) == *chosen) co_return true;
        co_return refuse(dialog, TS(QStringLiteral("Passwords do not match")));
    };
    // The key with " again" is one text of its own, not two joined after translation.
    const std::optional<QStringList> confirmed =
        co_await InputDialog::exec(view, passwordDialog(TS(QStringLiteral("Enter new password") + QStringLiteral(" again")), second));
    // Cancelling the confirmation discards the new password.
    if (!confirmed) co_return std::nullopt;
    co_return *chosen;
}
