/*
 * Maps settings routes to one shared page and builds each page's rows from host answers.
 * SettingsScreen pushes a route's page on the root navigator. SettingsScreenState, one per shown
 * page, builds its rows in initTask by dispatching on the route in buildPage, then gives the
 * title, rows and loading flag to QML. A tap runs the row's onTap, then its onTapped with a
 * callback that starts initTask again; a run counter lets only the latest build land. On the hub
 * list a single-shot timer re-reads the hubs and schedules itself again.
 */
#include "settings_screen.h"

#include "model/alarms.h"
#include "model/app_brand.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "screens/floating_screen.h"
#include "screens/main_screen.h"
#include "settings/about_settings.h"
#include "settings/connection_settings.h"
#include "settings/hub_settings.h"
#include "settings/language_settings.h"
#include "settings/location_settings.h"
#include "settings/role_settings.h"
#include "ui/icons.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Code points for the icon helpers: kUserRoles goes through Icons::mdi, the other two through the
// Material Icons lookup.
constexpr char32_t kPersonOutline = 0xE7FF;
constexpr char32_t kPlace = 0xE55F;
constexpr char32_t kUserRoles = 0xF1370;
const QString kAbout = QStringLiteral("/settings/about");
const QString kLibraries = QStringLiteral("/settings/about/libraries");
const QString kAlarms = QStringLiteral("/alarms/current");
const QString kAlarmHistory = QStringLiteral("/alarms/history");
constexpr int kEulaProgressMs = 1500;

QString material(char32_t codePoint) { return Icons::fromCodePoint(codePoint); }

// "[de] Deutsch" from a "language::info" answer.
QString languageSubtitle(const QString &info)
{
    // Invalid JSON or a non-array gives an empty array, so the subtitle is empty; element 1 of the
    // answer is not used.
    const QJsonArray entry = QJsonDocument::fromJson(info.toUtf8()).array();
    if (entry.size() < 3) return QString();
    return u'[' + entry.at(0).toString() + QStringLiteral("] ") + entry.at(2).toString();
}
} // namespace

const QString kHubList = QStringLiteral("/settings/hub");

bool SettingsScreen::hasPage(const QString &route)
{
    // Hub routes match the list itself, or a path under it after a slash, so a route that only
    // shares the prefix without the slash is not taken.
    return route == QLatin1String("/settings") || route == QLatin1String("/settings/language") ||
           route == QLatin1String("/settings/roles") || route.startsWith(kAbout) || route == kAlarms ||
           route == kAlarmHistory || route == kHubList || route.startsWith(kHubList + u'/') ||
           route == ConnectionSettings::kControllersRoute || route.startsWith(ConnectionSettings::kControllerRoute);
}

AnimatedPageRoute SettingsScreen::route(const QString &route, bool slide)
{
    return AnimatedPageRoute{kPage, {{QStringLiteral("route"), route}}, route, slide};
}

void SettingsScreen::open(QQuickItem *context, const QString &route, bool slide)
{
    // Does nothing when the context has no root navigator.
    if (Navigator *root = UiUtils::rootNavigator(context)) root->pushNamed(route, slide);
}

SettingsItem::Tap SettingsScreen::opener(QString route)
{
    // The task does all its work before its only co_return, so a tap that awaits it goes straight
    // on to onTapped.
    return [route](QQuickItem *context) -> QCoro::Task<void> {
        open(context, route);
        co_return;
    };
}

void SettingsScreen::goBackToHubList(QQuickItem *context)
{
    if (Navigator *root = UiUtils::rootNavigator(context)) {
        // Pops until the page whose arguments equal the hub list route.
        root->popUntil([](int, const QVariant &arguments) {
            return arguments.toString() == kHubList; // a settings page's arguments are its route
        });
    }
    // Queued even when there is no navigator; the host call runs detached and its answer is
    // dropped.
    UiThread::runLater([] { runDetached(MC::call(QStringLiteral("hubs::clearListCache"))); }, kClearHubListDelayMs);
}

// ---- The page state

SettingsScreenState::SettingsScreenState(QObject *parent) : QObject(parent)
{
    // Single shot: each timeout runs one refresh, and the refresh schedules the next, so the cycle
    // lasts only as long as refreshHubList keeps rescheduling.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(refreshHubList()); });
}

bool SettingsScreenState::isCurrent() const
{
    const Navigator *root = UiUtils::rootNavigator(m_view);
    // False without a view, so a page not yet attached never counts as on top.
    return m_view && root && root->currentPage() == m_view;
}

void SettingsScreenState::scheduleTimer(int seconds)
{
    m_timerScheduled = true;
    // QTimer::start restarts a running timer, so a new schedule replaces the pending one; 5
    // seconds becomes 5000 ms.
    m_timer.start(seconds * 1000);
}

QCoro::Task<void> SettingsScreenState::refreshHubList()
{
    // Away from the hub list or not on top, no host call is made; the timer just fires again after
    // the default 5 seconds until the page is current.
    if (!isCurrent() || m_route != kHubList) {
        scheduleTimer();
        co_return;
    }
    QPointer<SettingsScreenState> self(this);
    bool changed = false;
    try {
        // HubSettings::init's result says whether the hub list differs from before.
        changed = co_await HubSettings::init();
    } catch (...) {
        // A failed read counts as unchanged and is only logged at debug level; the reschedule
        // below still happens.
        Log::debug(QStringLiteral("Hub list not read: ") + errorText(std::current_exception()));
    }
    // If the page is gone after the await, no timer is restarted.
    if (!self) co_return;
    if (changed) {
        Log::debug(QStringLiteral("Hub list changed"));
        // Checked again because the user may have navigated away during the read.
        if (isCurrent()) rebuild();
    }
    // Sooner again while nothing is found, so a hub that comes up shows soon.
    scheduleTimer(HubSettings::hubs().isEmpty() ? kHubListEmptyRefreshSeconds : kHubListRefreshSeconds);
}

void SettingsScreenState::setRoute(const QString &route)
{
    if (route == m_route) return;
    m_route = route;
    emit routeChanged();
}

void SettingsScreenState::setView(QQuickItem *view)
{
    if (view == m_view) return;
    m_view = view;
    emit viewChanged();
}

void SettingsScreenState::setLoading(bool loading)
{
    // Logged on every call, even when the value does not change.
    Log::debug(QStringLiteral("loading => ") + (loading ? QStringLiteral("true") : QStringLiteral("false")));
    if (loading == m_loading) return;
    m_loading = loading;
    emit loadingChanged();
}

QVariantList SettingsScreenState::items() const
{
    QVariantList list;
    // Built again from m_items on each read; QML reads it again when changed is emitted.
    for (const SettingsItem &item : m_items) list.append(item.toMap());
    return list;
}

bool SettingsScreenState::isQuenlor()
{
    // True when either the customer or the app brand gives this name.
    return Customer::customer() == QLatin1String("QUENLOR") || AppBrand::customer() == QLatin1String("QUENLOR");
}

void SettingsScreenState::init()
{
    // Only the first call builds; later builds go through rebuild, which skips this guard.
    if (m_started) return;
    m_started = true;
    Log::debug(QStringLiteral("Settings screen ") + m_route + QStringLiteral(" init"));
    runDetached(initTask());
}

void SettingsScreenState::rebuild() { runDetached(initTask()); }

QCoro::Task<void> SettingsScreenState::initTask()
{
    QPointer<SettingsScreenState> self(this);
    // Each run takes a new number. For example, run 1 starts and a rebuild starts run 2. If run 1
    // finishes first, its rows are dropped and loading stays on until run 2 lands.
    const quint64 run = ++m_run;
    // Taken again on every build and announced by the changed signal below.
    m_launcher = !MainScreen::isVisible();
    setLoading(true);
    emit changed();
    Page page;
    bool built = false;
    try {
        page = co_await buildPage(m_route);
        built = true;
    } catch (...) {
        Log::warn(QStringLiteral("Settings page ") + m_route + QStringLiteral(" failed: ") + errorText(std::current_exception()));
    }
    if (!self) co_return;
    if (run != m_run) co_return; // a later run builds the page
    // A failed build keeps the previous title and rows.
    if (built) {
        m_title = page.title;
        m_items = std::move(page.items);
    }
    // Also after a failure: the page shows what it had instead of loading for good.
    setLoading(false);
    emit changed();
    // One controller's alarms: the page gives way to them at once.
    const bool alarmPage = m_route == kAlarms || m_route == kAlarmHistory;
    // This needs a successful build with exactly one tappable row. For example, a single enabled
    // controller gives one alarm row, so the page closes and that controller's alarm screen opens
    // directly.
    if (built && alarmPage && m_items.size() == 1 && m_items.front().onTap) {
        // Copied so the action no longer depends on m_items once closeRequested has been handled.
        const auto action = m_items.front().onTap;
        emit closeRequested();
        // Run with no context because the page is closing.
        runDetached(action(nullptr));
    }
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::buildPage(QString route)
{
    // Order matters: the libraries route starts with the about route, so it is checked first. The
    // exact hub list route likewise comes before the hub page prefix.
    if (route == QLatin1String("/settings")) co_return co_await mainPage();
    if (route == QLatin1String("/settings/language")) co_return co_await languagePage();
    if (route == ConnectionSettings::kControllersRoute) co_return co_await ConnectionSettings::controllersPage();
    if (route.startsWith(ConnectionSettings::kControllerRoute)) co_return co_await ConnectionSettings::controllerPage(route);
    if (route == QLatin1String("/settings/roles")) co_return co_await rolesPage();
    if (route == kLibraries) co_return co_await librariesPage();
    if (route.startsWith(kAbout)) co_return co_await aboutPage(route);
    if (route == kAlarms) co_return co_await alarmsPage(false);
    if (route == kAlarmHistory) co_return co_await alarmsPage(true);
    if (route == kHubList) co_return co_await HubSettings::listPage(this);
    if (route.startsWith(kHubList + u'/')) co_return co_await HubSettings::hubPage(this, route);
    // An unknown route throws; initTask logs it and keeps the rows it had.
    throw VeltranoError(QStringLiteral("No settings page for ") + route);
}

SettingsItem SettingsScreenState::openRow(const QString &title, const QString &icon, const QString &family,
                                          const QString &route) const
{
    SettingsItem item;
    item.title = title;
    item.icon = icon;
    item.iconFamily = family;
    // These rows have no subtitle and no onTapped, so a tap only opens the route.
    item.onTap = SettingsScreen::opener(route);
    return item;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::mainPage()
{
    const QString mi = Icons::MATERIAL_ICONS;
    Page page{TS(QStringLiteral("Settings")), {}};
    page.items.push_back(openRow(TS(QStringLiteral("Language and location")), material(Icons::language), mi,
                                 QStringLiteral("/settings/language")));
    page.items.push_back(openRow(TS(QStringLiteral("Connection")), material(Icons::settings_ethernet), mi,
                                 QStringLiteral("/settings/connection")));
    // The hub row needs isQuenlor() to be false and the host to report a hub in the configuration.
    if (!isQuenlor()) {
        const QString hasHub = co_await MC::callCached(QStringLiteral("hubs::configHasHub"));
        if (HostAnswer::isTrue(hasHub))
            page.items.push_back(openRow(TS(QStringLiteral("Veltrano Hub")), material(Icons::router), mi, QStringLiteral("/settings/hub")));
    }
    // The roles row is left out for one brand only.
    if (AppBrand::customer() != QLatin1String("GALLOVINTA"))
        page.items.push_back(openRow(TS(QStringLiteral("User roles")), Icons::mdi(kUserRoles), Icons::MATERIAL_DESIGN_ICONS,
                                     QStringLiteral("/settings/roles")));
    page.items.push_back(openRow(TS(QStringLiteral("About app")), material(Icons::info_outline), mi, kAbout));
    co_return page;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::languagePage()
{
    Page page{TS(QStringLiteral("Language and location")), {}};
    // The five host answers are read one after another; any failure throws and fails the whole
    // page.
    const QString system = co_await MC::callCached(QStringLiteral("translations::systemLanguage"));
    const QString systemInfo = co_await MC::callCached(QStringLiteral("language::info"), system);
    const QString config = co_await MC::callCached(QStringLiteral("translations::configLanguage"));
    const QString configInfo = co_await MC::callCached(QStringLiteral("language::info"), config);
    const QString location = co_await MC::callCached(QStringLiteral("config::location"));

    SettingsItem app = SettingsItem::material(TS(QStringLiteral("Application language")), languageSubtitle(systemInfo),
                                              Icons::language);
    app.onTap = [](QQuickItem *context) { return LanguageSettings::showAppLanguageDialog(context); };
    page.items.push_back(app);

    SettingsItem configuration = SettingsItem::material(TS(QStringLiteral("Configuration language")),
                                                        languageSubtitle(configInfo), Icons::language);
    configuration.onTap = [](QQuickItem *context) { return LanguageSettings::showConfigurationLanguageDialog(context); };
    page.items.push_back(configuration);

    SettingsItem place = SettingsItem::material(TS(QStringLiteral("Location")), location, kPlace);
    place.onTap = [](QQuickItem *context) { return LocationSettings::showLocationDialog(context); };
    // Only the location row rebuilds after its dialog, so its subtitle shows the new location; the
    // language rows do not rebuild.
    place.onTapped = [](const std::function<void()> &rebuild) { rebuild(); };
    page.items.push_back(place);
    co_return page;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::rolesPage()
{
    // The roles are read again on every build, so the rebuild after the dialog shows the new login
    // state.
    co_await RoleSettings::init();
    Page page{TS(QStringLiteral("User roles")), {}};
    for (const Role &role : RoleSettings::roles()) {
        SettingsItem item;
        item.title = role.name;
        // Three cases: not logged in, logged in with a password, and logged in without one.
        item.subtitle = !role.loggedIn ? TS(QStringLiteral("Not logged in"))
                        : role.hasPassword ? TS(QStringLiteral("Logged in"))
                                           : TS(QStringLiteral("Logged in without a password"));
        item.icon = material(role.loggedIn ? Icons::person : kPersonOutline);
        item.iconFamily = Icons::MATERIAL_ICONS;
        // The role is captured by value as it was at build time, and the dialog works on that
        // copy.
        item.onTap = [role](QQuickItem *context) { return RoleSettings::showRoleDialog(context, role); };
        item.onTapped = [](const std::function<void()> &rebuild) { rebuild(); };
        page.items.push_back(item);
    }
    co_return page;
}

QCoro::Task<SettingsItem> SettingsScreenState::additionalRow(AdditionalSettingsItem additional, QString childRoute)
{
    SettingsItem item;
    item.title = co_await Translation::of(additional.name);
    if (!additional.subtitle.isEmpty()) item.subtitle = co_await Translation::of(additional.subtitle);
    item.icon = material(Icons::info_outline);
    item.iconFamily = Icons::MATERIAL_ICONS;
    if (!additional.icon.isEmpty()) {
        const QString resource = co_await MC::callCached(QStringLiteral("resources::get"), additional.icon);
        // The resource name is kept only when the host's answer for it is not null; otherwise the
        // info glyph stays.
        if (!resource.isNull()) item.leadingResource = additional.icon;
    }
    // Rows without children get no tap and show as not tappable. childRoute is the parent route
    // plus this row's index, e.g. "/settings/about/1".
    if (!additional.children.isEmpty()) {
        item.onTap = SettingsScreen::opener(childRoute);
    }
    co_return item;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::aboutPage(QString route)
{
    const QString answer = co_await MC::callCached(QStringLiteral("config::additionalSettings"));
    QList<AdditionalSettingsItem> additional = AdditionalSettingsItem::listFromJson(answer);
    Page page;
    if (route == kAbout) {
        page.title = TS(QStringLiteral("About app"));
        const QString version = co_await GC::version();
        SettingsItem app;
        app.title = TS(AppBrand::appName());
        app.subtitle = u'v' + version;
        app.icon = material(Icons::info_outline);
        app.iconFamily = Icons::MATERIAL_ICONS;
        page.items.push_back(app);
        SettingsItem libraries = openRow(TS(QStringLiteral("Libraries and data")), material(Icons::info_outline),
                                         Icons::MATERIAL_ICONS, kLibraries);
        page.items.push_back(libraries);
        const QString hasEula = co_await MC::callCached(QStringLiteral("config::hasEula"));
        if (HostAnswer::isTrue(hasEula)) {
            SettingsItem eula;
            eula.title = co_await Translation::of(MC::callCached(QStringLiteral("config::eulaDescription")));
            eula.icon = material(Icons::info_outline);
            eula.iconFamily = Icons::MATERIAL_ICONS;
            eula.onTap = [](QQuickItem *context) -> QCoro::Task<void> {
                // Outside the desktop the EULA opens on its own screen; on the desktop the host
                // opens its file behind a progress dialog.
                if (!GC::isDesktop()) {
                    FloatingScreen::open(QStringLiteral("eula"), context);
                    co_return;
                }
                const QPointer<QObject> progress = UiUtils::showProgressDialog(context, TS(QStringLiteral("Please wait")));
                const QString resource = co_await MC::callCached(QStringLiteral("config::eulaResource"));
                (void)co_await MC::call(QStringLiteral("resources::openFile"), resource);
                // The dialog stays up 1500 ms after the open call returns; the QPointer becomes
                // null if the dialog is destroyed first.
                UiThread::runLater([progress] { UiUtils::closeProgressDialog(progress); }, kEulaProgressMs);
            };
            page.items.push_back(eula);
        }
    } else {
        // "/settings/about/1/0": the children of additional row 1, then of its child 0.
        const QStringList path = route.mid(kAbout.size() + 1).split(u'/', Qt::SkipEmptyParts);
        // For "/settings/about/1/0" the text after the about route and its slash is "1/0", giving
        // the steps "1" and "0". Each step narrows the list to the chosen row's children and sets
        // the title to that row's name, so the title ends as child 0's name.
        for (const QString &step : path) {
            bool ok = false;
            const int index = step.toInt(&ok);
            // A non-number, negative or too-large index throws, and initTask keeps the rows it
            // had.
            if (!ok || index < 0 || index >= additional.size())
                throw VeltranoError(QStringLiteral("No additional settings row ") + route);
            page.title = co_await Translation::of(additional.at(index).name);
            additional = additional.at(index).children;
        }
    }
    // On the about page the configuration's top-level rows follow the fixed ones, with child
    // routes "/settings/about/0", "/settings/about/1" and so on.
    for (qsizetype i = 0; i < additional.size(); ++i) {
        SettingsItem row = co_await additionalRow(additional.at(i), route + u'/' + QString::number(i));
        page.items.push_back(row);
    }
    co_return page;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::librariesPage()
{
    // Awaited before any license name is looked up below.
    co_await AboutSettings::init();
    const QString answer = co_await MC::call(QStringLiteral("libraries::app"));
    Page page{TS(QStringLiteral("Libraries and data")), {}};
    for (const Library &library : Library::listFromJson(answer)) {
        SettingsItem item;
        item.title = library.name;
        item.subtitle = library.copyright + u'\n' + AboutSettings::licenseName(library.license);
        item.icon = material(Icons::info_outline);
        item.iconFamily = Icons::MATERIAL_ICONS;
        item.onTap = [library](QQuickItem *context) { return AboutSettings::showLibraryDialog(context, library); };
        page.items.push_back(item);
    }
    co_return page;
}

QCoro::Task<SettingsScreenState::Page> SettingsScreenState::alarmsPage(bool history)
{
    Page page{TS(history ? QStringLiteral("Alarm history") : QStringLiteral("Alarms")), {}};
    co_await ConnectionSettings::init();
    const QStringList controllers = ConnectionSettings::controllers();
    const QHash<QString, QString> names = ConnectionSettings::controllerNames();
    for (const QString &id : controllers) {
        const QString enabled = co_await MC::callCached(QStringLiteral("controller::enabled"), id);
        // Disabled controllers get no row; in the history, neither do controllers whose history is
        // not allowed.
        if (!HostAnswer::isTrue(enabled)) continue;
        std::optional<int> count;
        if (history) {
            const QString allowed = co_await MC::callCached(QStringLiteral("alarms::historyAllowed"), id);
            if (!HostAnswer::isTrue(allowed)) continue;
            count = co_await Alarms::countHistoryOf(id);
        } else {
            count = co_await Alarms::countOf(id);
        }
        SettingsItem item;
        item.title = names.value(id);
        char32_t bell = Icons::notifications;
        // No count gives the plain bell; a count above zero gives the active bell and zero the
        // empty one.
        if (count) bell = *count > 0 ? Icons::notifications_active : Icons::notifications_none;
        item.icon = material(bell);
        item.iconFamily = Icons::MATERIAL_ICONS;
        // The floating screen's name is the controller id plus a suffix for current alarms or for
        // the history.
        const QString screen = id + (history ? QStringLiteral("-AlarmHistoryManager") : QStringLiteral("-AlarmManager"));
        item.onTap = [screen](QQuickItem *context) -> QCoro::Task<void> {
            FloatingScreen::open(screen, context);
            co_return;
        };
        page.items.push_back(item);
    }
    co_return page;
}

void SettingsScreenState::tap(int index) { runDetached(tapTask(index)); }

QCoro::Task<void> SettingsScreenState::tapTask(int index)
{
    // An index outside the current rows is ignored, e.g. a tap that arrives after a rebuild
    // shortened the list.
    if (index < 0 || index >= int(m_items.size())) co_return;
    QPointer<SettingsScreenState> self(this);
    // The row may be replaced while its action runs: keep what it does.
    const SettingsItem item = m_items.at(size_t(index));
    if (item.onTap) {
        try {
            co_await item.onTap(m_view);
        } catch (...) {
            // The error is shown, and onTapped still runs afterwards.
            Messages::error(std::current_exception());
        }
    }
    if (!self) co_return;
    // The rebuild callback holds only a QPointer, so calling it after the page is gone does
    // nothing.
    if (item.onTapped) item.onTapped([self] {
        if (self) self->rebuild();
    });
}

void SettingsScreenState::back()
{
    // Loading is cleared before the close request, so the closing page no longer shows progress.
    setLoading(false);
    emit closeRequested();
}
