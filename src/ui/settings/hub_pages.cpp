// The hub list page, the hub's page and its network pages, and the flows
// that lead into them.
#include "hub_settings.h"

#include "ui/icons.h"
#include "ui/messages.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>

namespace {
// Prefix that hubPage strips. For example "/settings/hub/H-1/wifiClient/scan" splits into id "H-1"
// and sub "/wifiClient/scan".
const QString kHubRoute = QStringLiteral("/settings/hub/");
// Icon code points used by the hub pages.
constexpr char32_t kEthernet = 0xF0200;
constexpr char32_t kAccessPoint = 0xF0003;
constexpr char32_t kLinkUp = 0xF0318;
constexpr char32_t kLinkDown = 0xF0338;
constexpr char32_t kWifiNotConnected = 0xF092E;
constexpr char32_t kWifiOff = 0xF05AA;
constexpr char32_t kKeyboard = 0xE312;

// A status or scan that could not be read: its error, back to the list.
void failed(const HubResponse &response, QQuickItem *context)
{
    // The error is shown before leaving, so it stays visible on the hub list.
    Messages::error(response.error);
    SettingsScreen::goBackToHubList(context);
}
} // namespace

QCoro::Task<SettingsPage> HubSettings::listPage(SettingsScreenState *page)
{
    QPointer<SettingsScreenState> self(page);
    // Only the first build, before a timer exists, wipes the stored hub passwords, the list and
    // the host's list cache. Rebuilds driven by the timer keep them.
    if (!page->hasTimer()) {
        clearHubPasswords();
        s_hubList.reset();
        (void)co_await MC::call(QStringLiteral("hubs::clearListCache"));
    }
    (void)co_await init();
    // The screen state may have gone during init; an empty page is returned then.
    if (!self) co_return SettingsPage{};
    if (hubs().isEmpty()) {
        Log::debug(QStringLiteral("No hubs found, trying again sooner"));
        // Uses kHubListEmptyRefreshSeconds while no hub is known, and the default interval
        // otherwise.
        self->scheduleTimer(SettingsScreenState::kHubListEmptyRefreshSeconds);
    } else {
        self->scheduleTimer();
    }
    SettingsPage out{TS(QStringLiteral("Veltrano Hub")), {}};
    SettingsItem manual = SettingsItem::material(TS(QStringLiteral("Enter address manually")), QString(), kKeyboard);
    manual.onTap = [self](QQuickItem *) { return enterHubByAddress(self); };
    // The hub entered is listed first from now on.
    manual.onTapped = [](const std::function<void()> &rebuild) { rebuild(); };
    out.items.push_back(manual);
    // Hubs follow the manual entry in hubs() order. Each tap captures its own copy of the hub.
    for (const Hub &hub : hubs()) {
        SettingsItem item = SettingsItem::material(hub.name.value_or(QString()), hub.address.value_or(QString()), Icons::router);
        item.onTap = [self, hub](QQuickItem *) { return selectHub(self, hub); };
        out.items.push_back(item);
    }
    co_return out;
}

// Asks for the hub's password (and, for a hub entered by address, its ID)
// until the hub takes it or the user cancels. The hub entered by address is
// remembered only while its last password was right.
QCoro::Task<bool> HubSettings::authenticate(QPointer<SettingsScreenState> page, Hub *hub, bool byAddress)
{
    // A hub that needs no password is accepted at once, and a hub entered by address is
    // remembered.
    const bool needsPassword = co_await requiresAuth(hub);
    if (!needsPassword) {
        if (byAddress) s_manualHub = *hub;
        co_return true;
    }
    // Loops until the hub accepts or the dialog is cancelled. It also stops with false once the
    // screen state is destroyed.
    while (page) {
        const std::optional<Hub> entered = co_await showEnterHubIdAndPasswordDialog(page->view(), *hub, byAddress);
        if (!entered) co_return false;
        Hub checked = *entered;
        // For a hub entered by address, the entered ID and name are copied back before the check.
        // openHub then routes with that ID even though the check may still fail.
        if (byAddress) *hub = checked;
        const QString password = checked.password();
        const HubResponse response = co_await checkAuth(&checked, password);
        if (response.success) {
            if (byAddress) s_manualHub = checked;
            co_return true;
        }
        if (byAddress) s_manualHub.reset();
        // A "401" error means a wrong password; other failures show the response's message.
        if (response.error == QLatin1String("401")) Messages::error(TS(QStringLiteral("Wrong password")));
        else Messages::error(response.message);
    }
    co_return false;
}

QCoro::Task<void> HubSettings::openHub(QPointer<SettingsScreenState> page, Hub hub, bool byAddress)
{
    // The loading flag makes selectHub ignore further taps until this open finishes.
    page->setLoading(true);
    bool accepted = false;
    std::exception_ptr error;
    try {
        accepted = co_await authenticate(page, &hub, byAddress);
    } catch (...) {
        // The exception is held so the page can be checked and loading reset before it is
        // rethrown. If the page is gone, the exception is dropped.
        error = std::current_exception();
    }
    if (!page) co_return;
    page->setLoading(false);
    if (error) std::rethrow_exception(error);
    // Opens the hub's page at kHubRoute plus the id. A hub without an id opens the bare prefix.
    if (accepted) SettingsScreen::open(page->view(), kHubRoute + hub.id.value_or(QString()));
}

QCoro::Task<void> HubSettings::selectHub(QPointer<SettingsScreenState> page, Hub hub)
{
    // A tap while another hub is loading is ignored.
    if (!page || page->loading()) co_return;
    co_await openHub(page, hub, false);
}

QCoro::Task<void> HubSettings::enterHubByAddress(QPointer<SettingsScreenState> page)
{
    if (!page) co_return;
    const std::optional<Hub> given = co_await showEnterHubIPAddressDialog(page->view());
    // The page is checked again because the dialog awaited user input.
    if (!given || !given->address || !page) co_return;
    co_await openHub(page, *given, true);
}

QCoro::Task<SettingsPage> HubSettings::hubPage(SettingsScreenState *page, QString route)
{
    QPointer<SettingsScreenState> self(page);
    const QString rest = route.mid(kHubRoute.size());
    // The id is the text before the first slash after the prefix, and sub keeps the rest with its
    // leading slash. Example: "H-1/ethernet" gives "H-1" and "/ethernet".
    const QString id = rest.section(u'/', 0, 0);
    const QString sub = rest.mid(id.size());
    // Every hub page, the menu included, first checks the stored password. A failure closes the
    // screen instead of showing a page.
    const bool correct = co_await hasCorrectPassword(getHub(id));
    if (!self) co_return SettingsPage{};
    if (!correct) {
        Log::debug(QStringLiteral("Could not connect to ") + id);
        Messages::error(TS(QStringLiteral("Connection problem")));
        self->close();
        co_return SettingsPage{};
    }
    if (sub.isEmpty()) {
        SettingsPage out{id, {}};
        SettingsItem eth = SettingsItem::mdi(TS(QStringLiteral("Ethernet WAN")), TS(QStringLiteral("Connect Hub to a cable network")), kEthernet);
        // Example: route "/settings/hub/H-1" opens "/settings/hub/H-1/ethernet".
        eth.onTap = SettingsScreen::opener(route + QStringLiteral("/ethernet"));
        SettingsItem wifi = SettingsItem::material(TS(QStringLiteral("Wi-Fi WAN")),
                                        TS(QStringLiteral("Connect Hub to an existing Wi-Fi network")), Icons::wifi);
        wifi.onTap = SettingsScreen::opener(route + QStringLiteral("/wifiClient"));
        SettingsItem ap = SettingsItem::mdi(TS(QStringLiteral("Wi-Fi Access Point")),
                                 TS(QStringLiteral("Connect other devices to the Hub's Wi-Fi")), kAccessPoint);
        ap.onTap = SettingsScreen::opener(route + QStringLiteral("/wifiAp"));
        out.items = {eth, wifi, ap};
        co_return out;
    }
    // Subroutes match exactly. Anything not listed reaches the throw at the end.
    if (sub == QLatin1String("/ethernet")) co_return co_await statusPage(self, id, HubNetwork::WAN);
    if (sub == QLatin1String("/wifiClient")) co_return co_await statusPage(self, id, HubNetwork::WWAN);
    if (sub == QLatin1String("/wifiClient/scan")) co_return co_await scanPage(self, id);
    if (sub == QLatin1String("/wifiAp")) {
        SettingsPage out{TS(QStringLiteral("Wi-Fi Access Point")), {}};
        SettingsItem change = SettingsItem::mdi(TS(QStringLiteral("Change Wi-Fi password")), QString(), kAccessPoint);
        change.onTap = [id](QQuickItem *context) { return showChangePasswordDialog(context, id); };
        out.items.push_back(change);
        co_return out;
    }
    throw VeltranoError(QStringLiteral("No hub page ") + route);
}

QCoro::Task<SettingsPage> HubSettings::statusPage(SettingsScreenState *page, QString id, HubNetwork network)
{
    QPointer<SettingsScreenState> self(page);
    const bool wan = network == HubNetwork::WAN;
    HubResponse response;
    // Ethernet reads ethWanStatus; WWAN reads wifiWanStatus.
    if (wan) response = co_await ethWanStatus(id);
    else response = co_await wifiWanStatus(id);
    if (!self) co_return SettingsPage{};
    SettingsPage out{TS(wan ? QStringLiteral("Ethernet WAN") : QStringLiteral("Wi-Fi WAN")), {}};
    if (!response.success) {
        // Shows the error and goes back to the hub list; the page returned carries only its title.
        failed(response, self->view());
        co_return out;
    }
    // A result that is not an object gives a page with only its title.
    if (!response.result.isObject()) co_return out;
    const QJsonObject map = response.result.toObject();
    const QString scanRoute = kHubRoute + id + QStringLiteral("/wifiClient/scan");
    // Rows appear only for keys the status contains.
    const auto has = [&map](const char *key) { return map.contains(QLatin1String(key)); };
    const bool up = map.value(QLatin1String("up")).toBool();
    if (wan && has("up")) {
        out.items.push_back(SettingsItem::mdi(TS(QStringLiteral("Connection")),
                                   TS(up ? QStringLiteral("Connected") : QStringLiteral("Not connected")),
                                   up ? kLinkUp : kLinkDown));
    }
    if (!wan && has("enabled") && has("up")) {
        const bool enabled = map.value(QLatin1String("enabled")).toBool();
        const QString subtitle = enabled ? TS(QStringLiteral("Enabled")) + QStringLiteral(", ") +
                                               TS(up ? QStringLiteral("Connected") : QStringLiteral("Not connected"))
                                         : TS(QStringLiteral("Disabled"));
        // Enabled and up gives the wifi icon. Enabled but down gives kWifiNotConnected, and
        // disabled gives kWifiOff. Example subtitle: "Enabled, Not connected".
        SettingsItem status = enabled && up ? SettingsItem::material(TS(QStringLiteral("Status")), subtitle, Icons::wifi)
                                            : SettingsItem::mdi(TS(QStringLiteral("Status")), subtitle, enabled ? kWifiNotConnected : kWifiOff);
        status.onTap = SettingsScreen::opener(scanRoute);
        out.items.push_back(status);
    }
    if (!wan && has("ssid")) {
        const QString ssid = map.value(QLatin1String("ssid")).toString();
        const std::optional<int> dbm = getSignalDBm(map);
        QString subtitle;
        if (dbm) subtitle = TS(QStringLiteral("Signal strength")) + QStringLiteral(": ") + QString::number(*dbm) + QStringLiteral(" dBm");
        SettingsItem joined = SettingsItem::mdi(ssid, subtitle, getSignalIcon(map));
        // A connected network offers to disconnect; otherwise the tap opens the scan page.
        if (up) joined.onTap = [id, ssid](QQuickItem *context) { return showDisconnectDialog(context, id, ssid); };
        else joined.onTap = SettingsScreen::opener(scanRoute);
        out.items.push_back(joined);
    }
    // Captures out by reference. Each address row opens the same static IP dialog, which receives
    // the whole status map.
    const auto address = [&](const char *key, const QString &title, const QString &subtitle) {
        if (!has(key)) return;
        SettingsItem item = SettingsItem::material(title, subtitle, Icons::settings_ethernet);
        item.onTap = [id, network, map](QQuickItem *context) { return showStaticIpDialog(context, id, network, map); };
        out.items.push_back(item);
    };
    const bool dhcp = map.value(QLatin1String("proto")).toString() == QLatin1String("dhcp");
    address("proto", TS(QStringLiteral("DHCP")), TS(dhcp ? QStringLiteral("Enabled") : QStringLiteral("Disabled")));
    address("ipaddr", TS(QStringLiteral("IP")), map.value(QLatin1String("ipaddr")).toString());
    if (has("netmask")) {
        const QString netmask = co_await getNetmask(map);
        // The netmask await can outlive the screen, so self is checked before adding more rows.
        if (!self) co_return SettingsPage{};
        address("netmask", TS(QStringLiteral("Netmask")), netmask);
    }
    address("gateway", TS(QStringLiteral("Gateway")), map.value(QLatin1String("gateway")).toString());
    QStringList dns;
    for (const QJsonValue &v : map.value(QLatin1String("dns")).toArray()) dns.append(v.toString());
    // The subtitle lists one DNS server per line, while the dialog shows them separated by spaces.
    address("dns", TS(QStringLiteral("DNS")), dns.join(u'\n'));
    co_return out;
}

QCoro::Task<SettingsPage> HubSettings::scanPage(SettingsScreenState *page, QString id)
{
    QPointer<SettingsScreenState> self(page);
    const HubResponse response = co_await wifiScan(id);
    if (!self) co_return SettingsPage{};
    SettingsPage out{TS(QStringLiteral("Connect to Wi-Fi")), {}};
    if (!response.success) {
        failed(response, self->view());
        co_return out;
    }
    // One row per network offered by offeredNetworks, in its order.
    for (const QJsonObject &entry : offeredNetworks(response.result)) {
        const QString ssid = entry.value(QLatin1String("ssid")).toString();
        const QJsonValue channel = entry.value(QLatin1String("channel"));
        // A missing signal reads -200 dBm. The channel goes through QVariant so that both numbers
        // and strings print.
        const QString subtitle =
            TS(QStringLiteral("Signal strength")) + QStringLiteral(": ") + QString::number(getSignalDBm(entry).value_or(-200)) +
            QStringLiteral(" dBm\n") + TS(QStringLiteral("Channel")) + QStringLiteral(": ") + channel.toVariant().toString() +
            u'\n' + TS(QStringLiteral("Security")) + QStringLiteral(": ") + getSecurity(entry);
        SettingsItem item = SettingsItem::mdi(ssid, subtitle, getSignalIcon(entry));
        // The encryption is computed when the page is built and captured for the tap.
        const QString encryption = encryptionFor(entry);
        item.onTap = [id, ssid, encryption](QQuickItem *context) -> QCoro::Task<void> {
            QPointer<QQuickItem> view(context);
            const QString password = co_await showEnterWifiPasswordDialog(context, ssid);
            // An empty password means the user gave up, so no join is attempted.
            if (password.isEmpty()) co_return;
            const HubResponse joined = co_await connectToWifi(id, ssid, password, encryption);
            if (!joined.success) {
                Messages::error(joined.error);
                co_return;
            }
            Messages::show(TS(QStringLiteral("Success, connection changed")));
            if (view) SettingsScreen::goBackToHubList(view);
        };
        out.items.push_back(item);
    }
    co_return out;
}
