// The dialogs of the hub pages.
#include "hub_settings.h"

#include "ui/input_dialog.h"
#include "ui/messages.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QJsonArray>

namespace {
// Length passed to InputField::password for every password field these dialogs build.
constexpr int kWifiPasswordLength = 63;

InputField passwordField() { return InputField::password(kWifiPasswordLength); }
} // namespace

QCoro::Task<std::optional<Hub>> HubSettings::showEnterHubIPAddressDialog(QQuickItem *context)
{
    // Has one field and no OK handler, so any entry closes the dialog. A cancel or an empty entry
    // gives nullopt.
    InputField ip;
    ip.label = TS(QStringLiteral("IP"));
    ip.focus = true;
    auto state = std::make_unique<InputDialogState>(TS(QStringLiteral("Enter Hub's IP address")),
                                                    std::vector<InputField>{ip}, nullptr);
    const std::optional<QStringList> texts = co_await InputDialog::exec(context, std::move(state));
    if (!texts || texts->value(0).isEmpty()) co_return std::nullopt;
    Hub hub;
    hub.address = texts->value(0);
    // Only address and port are set. The hub's id comes later from showEnterHubIdAndPasswordDialog
    // when the caller asks for it.
    hub.port = 80;
    co_return hub;
}

QCoro::Task<std::optional<Hub>> HubSettings::showEnterHubIdAndPasswordDialog(QQuickItem *context, Hub hub, bool askForHubId)
{
    std::vector<InputField> fields;
    // With askForHubId, the ID is field 0 and the password field 1; otherwise the password alone
    // is field 0. The onOk indexes below rely on this order, and focus goes to the first field.
    if (askForHubId) {
        InputField id;
        id.label = TS(QStringLiteral("Hub ID"));
        id.hint = QStringLiteral("H-XXXX-XXXX-XXXX");
        id.mask = QStringLiteral("H-####-####-####");
        id.upperCase = true;
        id.focus = true;
        fields.push_back(id);
    }
    InputField password = passwordField();
    password.label = TS(QStringLiteral("Hub Wi-Fi password"));
    password.focus = !askForHubId;
    fields.push_back(password);
    // Shared between the OK handler and this coroutine, so the hub built in onOk can be read here
    // after the dialog ends.
    auto made = std::make_shared<std::optional<Hub>>();
    // Returning false keeps the dialog open, which happens for an empty ID (when asked) or an
    // empty password. Example: askForHubId false and hub.id "H-1" give the name "Veltrano H-1".
    // The password is stored before any check, and the caller verifies it afterwards.
    auto onOk = [askForHubId, hub, made](QStringList texts, bool, QQuickItem *) -> QCoro::Task<bool> {
        const QString id = askForHubId ? texts.value(0) : hub.id.value_or(QString());
        const QString secret = texts.value(askForHubId ? 1 : 0);
        if ((askForHubId && id.isEmpty()) || secret.isEmpty()) co_return false;
        Hub entered;
        entered.id = id;
        entered.name = QStringLiteral("Veltrano ") + id;
        entered.address = hub.address;
        entered.port = hub.port;
        setHubPassword(id, secret);
        *made = entered;
        co_return true;
    };
    auto state = std::make_unique<InputDialogState>(TS(QStringLiteral("Enter Hub information")), std::move(fields), onOk);
    state->setDismissible(false);
    const std::optional<QStringList> texts = co_await InputDialog::exec(context, std::move(state));
    // No texts means the dialog ended without an accepted OK. Otherwise made holds what onOk set.
    if (!texts) co_return std::nullopt;
    co_return *made;
}

QCoro::Task<QString> HubSettings::showEnterWifiPasswordDialog(QQuickItem *context, QString ssid)
{
    auto state = std::make_unique<InputDialogState>(TS(QStringLiteral("Enter password for [[name]]"), ssid),
                                                    std::vector<InputField>{passwordField()}, nullptr);
    const std::optional<QStringList> texts = co_await InputDialog::exec(context, std::move(state));
    // Cancel and an empty entry both give an empty string, which callers such as the scan rows
    // take as giving up.
    if (!texts || texts->value(0).isEmpty()) co_return QString();
    co_return texts->value(0);
}

QCoro::Task<void> HubSettings::showDisconnectDialog(QQuickItem *context, QString id, QString ssid)
{
    QPointer<QQuickItem> view(context);
    const QStringList buttons{TSU(QStringLiteral("Cancel")), TSU(QStringLiteral("OK"))};
    const QString title = TS(QStringLiteral("Disconnect from [[wifi]]?"), ssid);
    // Button indexes follow the list order, so 1 is OK. Cancel (0) or a dismissal (nullopt)
    // returns without touching the hub.
    const std::optional<int> chosen = co_await AlertDialog::exec(context, title, QString(), buttons);
    if (chosen != 1) co_return;
    const HubResponse response = co_await disconnectFromWifi(id);
    if (!response.success) {
        Messages::error(response.error);
        co_return;
    }
    Messages::show(TS(QStringLiteral("Success, connection changed")));
    // The view is checked again because the item may have gone during the awaits.
    if (view) SettingsScreen::goBackToHubList(view);
}

QCoro::Task<void> HubSettings::showStaticIpDialog(QQuickItem *context, QString id, HubNetwork network, QJsonObject map)
{
    QPointer<QQuickItem> view(context);
    // Awaited before the fields are built, because the netmask field needs its text.
    const QString netmask = co_await getNetmask(map);
    QStringList dns;
    for (const QJsonValue &v : map.value(QLatin1String("dns")).toArray()) dns.append(v.toString());
    const auto field = [](const QString &label, const QString &text) {
        InputField f;
        f.label = TS(label);
        f.text = text;
        return f;
    };
    // The order IP, Netmask, Gateway, DNS gives the text indexes 0 to 3 that onOk passes to
    // activateWanStaticIP.
    std::vector<InputField> fields{field(QStringLiteral("IP"), map.value(QLatin1String("ipaddr")).toString()),
                                   field(QStringLiteral("Netmask"), netmask),
                                   field(QStringLiteral("Gateway"), map.value(QLatin1String("gateway")).toString()),
                                   field(QStringLiteral("DNS (space separated)"), dns.join(u' '))};
    // The bool is the dialog's switch. When it is on, DHCP is activated and the typed texts are
    // ignored.
    auto onOk = [id, network](QStringList texts, bool dhcp, QQuickItem *dialog) -> QCoro::Task<bool> {
        QPointer<QQuickItem> guard(dialog);
        HubResponse response;
        if (dhcp) response = co_await activateWanDhcp(id, network);
        else response = co_await activateWanStaticIP(id, network, texts.value(0), texts.value(1), texts.value(2), texts.value(3));
        // On failure the dialog stays open. The keyboard is dismissed first, when the dialog still
        // exists, and the error is shown.
        if (!response.success) {
            if (guard) UiUtils::dismissKeyboard(guard);
            Messages::error(response.error);
            co_return false;
        }
        co_return true;
    };
    auto state = std::make_unique<InputDialogState>(TS(QStringLiteral("Hub IP configuration")), std::move(fields), onOk);
    state->setDismissible(false);
    // The switch starts on DHCP only when the map's proto is exactly "dhcp".
    state->setSwitch(map.value(QLatin1String("proto")).toString() == QLatin1String("dhcp"), TS(QStringLiteral("DHCP")),
                     TS(QStringLiteral("Static IP")));
    // Checked after the netmask await; the dialog is then opened on the guarded view.
    if (!view) co_return;
    const std::optional<QStringList> texts = co_await InputDialog::exec(view, std::move(state));
    if (!texts) co_return;
    Messages::show(TS(QStringLiteral("Success, connection changed")));
    if (view) SettingsScreen::goBackToHubList(view);
}

QCoro::Task<void> HubSettings::showChangePasswordDialog(QQuickItem *context, QString id)
{
    QPointer<QQuickItem> view(context);
    // Read before any dialog opens. When the hub is unknown, the address sent later is empty.
    const std::optional<Hub> hub = getHub(id);
    // Holds the first round's password so the second round and the final call can compare and send
    // it.
    auto newPassword = std::make_shared<QString>();
    // First round: a password the hub accepts.
    auto first = [newPassword](QStringList texts, bool, QQuickItem *dialog) -> QCoro::Task<bool> {
        QPointer<QQuickItem> guard(dialog);
        const QString candidate = texts.value(0);
        const QString valid = co_await MC::call(QStringLiteral("hubs::isValidPassword"), candidate);
        // Only the exact answer "true" counts as valid; any other answer keeps the first dialog
        // open.
        if (valid != QLatin1String("true")) {
            if (guard) UiUtils::dismissKeyboard(guard);
            Messages::error(TS(QStringLiteral("Password too weak")));
            co_return false;
        }
        *newPassword = candidate;
        co_return true;
    };
    auto round = std::make_unique<InputDialogState>(TS(QStringLiteral("Enter new password")),
                                                    std::vector<InputField>{passwordField()}, first);
    round->setDismissible(false);
    const std::optional<QStringList> entered = co_await InputDialog::exec(context, std::move(round));
    // The second dialog opens on view, not on context, after checking that the item still exists.
    if (!entered || !view) co_return;
    // Second round: the same again.
    auto second = [newPassword](QStringList texts, bool, QQuickItem *dialog) -> QCoro::Task<bool> {
        if (texts.value(0) == *newPassword) co_return true;
        if (dialog) UiUtils::dismissKeyboard(dialog);
        Messages::error(TS(QStringLiteral("Passwords do not match")));
        co_return false;
    };
    auto again = std::make_unique<InputDialogState>(TS(QStringLiteral("Enter new password") + QStringLiteral(" again")),
                                                    std::vector<InputField>{passwordField()}, second);
    again->setDismissible(false);
    const std::optional<QStringList> confirmed = co_await InputDialog::exec(view, std::move(again));
    if (!confirmed) co_return;
    const QString address = hub ? hub->address.value_or(QString()) : QString();
    // The stored password is sent as the current one. The new password is stored only after the
    // hub reports success, so a failed change leaves the old one for the next try.
    const QString current = getHubPassword(id);
    const QString answer = co_await MC::call(QStringLiteral("hubs::changeWifiPassword"), *newPassword, address, id, current);
    const HubResponse response = HubResponse::fromAnswer(answer);
    if (!response.success) {
        Messages::error(response.error);
        co_return;
    }
    Messages::show(TS(QStringLiteral("Password change successful")));
    setHubPassword(id, *newPassword);
    if (view) SettingsScreen::goBackToHubList(view);
}
