// The controllers and their connection: the controllers page and one
// controller's page. The dialogs behind the rows are in connection_dialogs.cpp.
#include "connection_settings.h"

#include "model/customer.h"
#include "model/host_answer.h"
#include "ui/icons.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

namespace {
// Icon picked by controllerRow for an enabled controller; kLanDisconnect is used for a disabled
// one.
constexpr char32_t kLanConnect = 0xF0318;
constexpr char32_t kLanDisconnect = 0xF0319;
constexpr char32_t kAvailableItems = 0xE065; // playlist add check

// A value row: tapping it shows the value (asked again) with the offer to change the connection.
SettingsItem valueRow(const QString &title, const QString &value, char32_t icon, QString method, QString id,
                      bool hubSettingsButton = false)
{
    // The value passed in is only the row's subtitle. A tap reads the value again through
    // callCached, and the dialog shows what that read returns.
    SettingsItem item = SettingsItem::material(title, value, icon);
    // The lambda outlives this call, so the strings and the flag are captured by value.
    item.onTap = [title, method, id, hubSettingsButton](QQuickItem *context) -> QCoro::Task<void> {
        // The item may be destroyed while the host call is pending. The guard makes the tap end
        // quietly in that case instead of opening a dialog on a dead item.
        QPointer<QQuickItem> view(context);
        const QString current = co_await MC::callCached(method, id);
        if (!view) co_return;
        // Only the hub row in controllerPage passes hubSettingsButton as true.
        co_await ConnectionSettings::showChangeConnectionSettingsDialog(current, view, title, hubSettingsButton);
    };
    return item;
}
} // namespace

// Clears both tables, so controllers() and controllerNames() return nothing until the next init.
void ConnectionSettings::reset()
{
    s_ids.clear();
    s_names.clear();
}

QCoro::Task<void> ConnectionSettings::init()
{
    // Each name is awaited one after the other, so N controllers cost N name calls in series. If
    // any call throws, init exits before the assignments below, and the tables from the previous
    // init stay as they were.
    const QString list = co_await MC::callCached(QStringLiteral("controllers::list"));
    const QStringList ids = HostAnswer::idList(list, QStringLiteral("controllers::list"));
    QHash<QString, QString> names;
    for (const QString &id : ids) {
        const QString name = co_await Translation::of(MC::callCached(QStringLiteral("controller::name"), id));
        names.insert(id, name);
    }
    // Replaced as a whole: a page reading the table meanwhile sees the old one or the new one.
    s_ids = ids;
    s_names = names;
}

QCoro::Task<std::optional<SettingsItem>> ConnectionSettings::controllerRow(QString id)
{
    // Demo and enabled go through callCached, while local and cloud availability go through
    // MC::call.
    const bool demo = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("controller::demoAvailable"), id));
    const bool local = HostAnswer::isTrue(co_await MC::call(QStringLiteral("controller::localAvailable"), id));
    const bool cloud = HostAnswer::isTrue(co_await MC::call(QStringLiteral("controller::veltranoCloudAvailable"), id));
    const bool enabled = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("controller::enabled"), id));
    // A controller reachable neither locally nor through the cloud gets no row. The nullopt tells
    // controllersPage to skip it.
    if (!local && !cloud) co_return std::nullopt;
    QString subtitle;
    // Demo wins over disabled. An enabled controller that is not a demo has an empty subtitle.
    // Example: demo false, enabled false gives "Not available" with the kLanDisconnect icon.
    if (demo) subtitle = TS(QStringLiteral("Select the connection type to change the settings"));
    else if (!enabled) subtitle = TS(QStringLiteral("Not available"));
    // The title comes from s_names filled by init. An id missing there gets QHash's default, an
    // empty title.
    SettingsItem item = SettingsItem::mdi(s_names.value(id), subtitle, enabled ? kLanConnect : kLanDisconnect);
    if (enabled) {
        // Opens the page that controllerPage builds. For id "c1" the route is
        // "/settings/connection/c1".
        item.onTap = [id](QQuickItem *context) -> QCoro::Task<void> {
            SettingsScreen::open(context, kControllerRoute + id);
            co_return;
        };
    } else {
        // Returns the dialog's task directly rather than being a coroutine itself. The message is
        // the question text and the title is "Not available".
        item.onTap = [](QQuickItem *context) {
            return showChangeConnectionSettingsDialog(TS(QStringLiteral("Change connection settings?")), context,
                                                      TS(QStringLiteral("Not available")));
        };
    }
    co_return item;
}

QCoro::Task<SettingsPage> ConnectionSettings::controllersPage()
{
    // Runs init first so that controllers() and s_names match the host before any row is built.
    co_await init();
    const QString all = co_await MC::callCached(QStringLiteral("house::allItemCount"));
    const QString available = co_await MC::callCached(QStringLiteral("house::availableItemCount"));
    SettingsPage page{TS(QStringLiteral("Connection")), {}};
    for (const QString &id : controllers()) {
        // A controller whose facts cannot be read is left out; the others still show.
        std::optional<SettingsItem> item;
        // Only controllerRow failures are caught and logged, one controller at a time. Failures in
        // init or the two count calls still propagate out of the page.
        try {
            item = co_await controllerRow(id);
        } catch (...) {
            Log::warn(QStringLiteral("Controller ") + id + QStringLiteral(" left out: ") + errorText(std::current_exception()));
        }
        if (item) page.items.push_back(*item);
    }
    const QString items = TS(QStringLiteral("Available items"));
    // Example: available "3" and all "5" give the subtitle "Available items: 3/5". This row is
    // always the last on the page.
    SettingsItem availability = SettingsItem::material(items, items + QStringLiteral(": ") + available + u'/' + all, kAvailableItems);
    availability.onTap = [](QQuickItem *context) { return showReCheckAvailableItemsDialog(context); };
    page.items.push_back(availability);
    co_return page;
}

QCoro::Task<SettingsPage> ConnectionSettings::controllerPage(QString route)
{
    // Strips a fixed number of characters without checking the prefix. "/settings/connection/c1"
    // gives "c1", and the route equal to the prefix gives an empty id, which throws.
    const QString id = route.mid(kControllerRoute.size());
    if (id.isEmpty()) throw VeltranoError(QStringLiteral("No controller in ") + route);
    const bool demo = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("controller::demoAvailable"), id));
    const QString selection = co_await MC::callCached(QStringLiteral("controller::connectionSelection"), id);
    QString label;
    // Demo is checked first. Any selection other than DIRECT or CLOUD, an empty answer included,
    // reads "Automatic".
    if (demo) label = TS(QStringLiteral("Select the connection type to change the settings"));
    else if (selection == QLatin1String("DIRECT")) label = TS(QStringLiteral("Local IP"));
    else if (selection == QLatin1String("CLOUD")) label = TS(QStringLiteral("Cloud"));
    else label = TS(QStringLiteral("Automatic"));

    SettingsPage page{TS(QStringLiteral("Connection")), {}};
    const QString connectionTitle = TS(QStringLiteral("Connection"));
    SettingsItem connection = SettingsItem::material(connectionTitle, label, Icons::network_check);
    // The tap shows the label computed here, not a fresh read.
    connection.onTap = [label, connectionTitle](QQuickItem *context) {
        return showChangeConnectionSettingsDialog(label, context, connectionTitle);
    };
    page.items.push_back(connection);

    // canChange only decides whether the password row's subtitle reads "Change" or stays empty.
    // The tap handler is set in both cases.
    const bool canChange = !demo && !Customer::isQuenlor() && !Customer::isKoplu();
    QString change;
    if (canChange) change = TS(QStringLiteral("Change"));
    SettingsItem password = SettingsItem::material(TS(QStringLiteral("PLC password")), change, Icons::lock);
    password.onTap = [id](QQuickItem *context) { return showChangePasswordDialog(context, id); };
    page.items.push_back(password);

    // Host and port are read here for the subtitles, and valueRow reads them again on tap.
    const QString host = co_await MC::callCached(QStringLiteral("controller::host"), id);
    page.items.push_back(valueRow(TS(QStringLiteral("IP or DNS name")), host, Icons::settings_ethernet,
                                  QStringLiteral("controller::host"), id));
    const QString port = co_await MC::callCached(QStringLiteral("controller::port"), id);
    page.items.push_back(valueRow(TS(QStringLiteral("Port")), port, Icons::settings_ethernet,
                                  QStringLiteral("controller::port"), id));
    const QString cloud = co_await MC::call(QStringLiteral("controller::veltranoCloudAvailable"), id);
    // The hub row is added only when the controller reports cloud availability. It is the only row
    // given the hub settings button.
    if (HostAnswer::isTrue(cloud)) {
        const QString hubId = co_await MC::callCached(QStringLiteral("controller::hubId"), id);
        page.items.push_back(valueRow(TS(QStringLiteral("Veltrano Hub")), hubId, Icons::router,
                                      QStringLiteral("controller::hubId"), id, true));
    }
    co_return page;
}
