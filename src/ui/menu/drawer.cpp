/*
 * Backs the side menu's view. Static s_ fields hold facts read from the host core and shared by
 * every drawer instance: version, loaded configuration ID, label and list, the alarm-history and
 * HMI web flags, and the floating-screen entries. reset() clears them. Instance fields hold the
 * view, the type, the expansion and the status-dialog state. init starts initTask once; that task
 * fills the statics and then runs refresh, and on the main drawer a timer repeats refresh through
 * tick. The view reads entries, configEntries and colours, which are built on demand from those
 * statics and from brand and theme. Its taps come back through activate, which pushes routes or
 * opens dialogs through showDialog. DrawerMetrics is a C++-owned singleton; ContactForm holds the
 * feedback texts, validates them and sends them with one of two host calls.
 */
#include "drawer.h"

#include "model/alarms.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "screens/floating_screen.h"
#include "screens/launcher_configs.h"
#include "screens/launcher_screen.h"
#include "settings/language_settings.h"
#include "utils/error_report.h"
#include "ui/icons.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/updater.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QHash>

namespace {
// Fixed colours of the quenlorDrawer() style; they take precedence over the configuration theme
// outside the launcher.
const QColor kQuenlorSurface(0x2D, 0x2D, 0x2D);
const QColor kQuenlorItem(0xB4, 0xB4, 0xB4);

// One menu row as the view reads it; trailing text defaults to empty and badge to off.
QVariantMap entry(const QString &key, const QString &title, const QString &icon, const QString &family,
                  const QString &trailing = QString(), bool badge = false)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("iconFamily"), family},
            {QStringLiteral("trailing"), trailing},
            {QStringLiteral("badge"), badge}};
}

// The bell by an alarm count: plain before the first count, empty at 0, ringing otherwise.
QString bell(const std::optional<int> &count)
{
    // A count that is still unset gives the plain bell, not the empty one.
    if (!count) return Icons::fromCodePoint(Icons::notifications);
    return Icons::fromCodePoint(*count == 0 ? Icons::notifications_none : Icons::notifications_active);
}

} // namespace

// Each timeout runs tick detached, so a failing refresh is logged there. The timer is started only
// by init, and only for the main drawer.
VeltranoDrawerState::VeltranoDrawerState(QObject *parent) : QObject(parent)
{
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { runDetached(tick()); });
}

VeltranoDrawerState::~VeltranoDrawerState() { m_refreshTimer.stop(); }

// changed is emitted as well, so bindings on the general signal rebuild their rows and colours.
void VeltranoDrawerState::setDrawerType(DrawerType type)
{
    if (type == m_type) return;
    m_type = type;
    emit drawerTypeChanged();
    emit changed();
}

void VeltranoDrawerState::setView(QQuickItem *view)
{
    if (view == m_view) return;
    m_view = view;
    emit viewChanged();
}

bool VeltranoDrawerState::quenlorDrawer() const { return Customer::isQuenlor() || AppBrand::isQuenlor(); }

QString VeltranoDrawerState::appName() { return AppBrand::appName(); }

QString VeltranoDrawerState::configTitle() const
{
    // The label comes first and the ID stands in for a missing one. A null ID yields an empty
    // string rather than a null one. For example, label "Hall" gives title "Hall" with the ID as
    // subtitle, while an empty label gives the ID as title.
    return !s_configLabel.isEmpty() ? s_configLabel : (s_configId.isNull() ? QStringLiteral("") : s_configId);
}

QString VeltranoDrawerState::configSubtitle() const
{
    return configHasLabel() ? (s_configId.isNull() ? QStringLiteral("") : s_configId) : QString();
}

QUrl VeltranoDrawerState::customerLogo() const
{
    const QString c = Customer::customer();
    QString asset;
    // Any other customer leaves the asset empty, and the invalid URL shows no logo.
    if (c == QLatin1String("QUENLOR")) asset = QStringLiteral("prv.svg");
    else if (c == QLatin1String("DRAVO")) asset = QStringLiteral("brand_tidemar.svg");
    else if (c == QLatin1String("VELTRANO")) asset = QStringLiteral("veltrano-house-white.svg");
    else if (c == QLatin1String("MERU")) asset = QStringLiteral("brand_ketla.svg");
    return asset.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/assets/") + asset);
}

QColor VeltranoDrawerState::surfaceColor() const
{
    // The launcher check comes before the style check here. headerItemColor and textColor test the
    // style first, so in the launcher with that style the header is the brand colour but its items
    // are kQuenlorItem.
    if (isLauncher()) return AppBrand::launcherBackgroundColor();
    if (quenlorDrawer()) return kQuenlorSurface;
    return ConfigTheme::backgroundColor.value_or(ConfigTheme::isLight() ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30));
}

QColor VeltranoDrawerState::headerColor() const
{
    if (isLauncher()) return AppBrand::primaryColor();
    if (quenlorDrawer()) return kQuenlorSurface;
    return ConfigTheme::actionBarPassiveColor.value_or(QColor(Qt::black));
}

QColor VeltranoDrawerState::headerItemColor() const
{
    if (quenlorDrawer()) return kQuenlorItem;
    if (isLauncher()) return Qt::white;
    return ConfigTheme::actionBarPassiveItemColor.value_or(QColor(Qt::white));
}

QColor VeltranoDrawerState::textColor() const
{
    if (quenlorDrawer()) return kQuenlorItem;
    return ConfigTheme::textColor.value_or(ConfigTheme::isLight() ? QColor(Qt::black) : QColor(Qt::white));
}

QColor VeltranoDrawerState::baseColor() const
{
    if (isLauncher()) return AppBrand::launcherIconColor();
    return textColor();
}

int VeltranoDrawerState::drawerWidth(bool portrait)
{
    // On desktop the width does not depend on orientation.
    if (GC::isDesktop()) return 320;
    return portrait ? 304 : 350;
}

QVariantList VeltranoDrawerState::floatingEntries() const
{
    QVariantList list;
    // Unset before the first refresh of a main drawer and after any refresh of another drawer, so
    // the list is empty then.
    if (!s_floatingMenuEntries) return list;
    for (const auto &[id, name] : *s_floatingMenuEntries)
        list.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("icon"), quenlorDrawer() ? QString() : Icons::fromCodePoint(Icons::chevron_right)}});
    return list;
}

QVariantList VeltranoDrawerState::entries() const
{
    // Main drawer with this style: settings, alarms, HMI web when flagged, updates, status.
    // Non-main without the style: manage configurations, language, demo, hub unless isBrisko(),
    // about, updates.
    const bool q = quenlorDrawer();
    const QString material = Icons::MATERIAL_ICONS;
    const QString mdi = Icons::MATERIAL_DESIGN_ICONS;
    // Quenlor entries carry no icons.
    auto icon = [q](char32_t codePoint) { return q ? QString() : Icons::fromCodePoint(codePoint); };
    auto mdiIcon = [q](char32_t codePoint) { return q ? QString() : Icons::mdi(codePoint); };
    const bool main = isMain();
    QVariantList list;
    if (!main || !q) list.append(entry(QStringLiteral("manageConfigurations"), TS(QStringLiteral("Manage configurations")), icon(Icons::list), material));
    if (main) list.append(entry(QStringLiteral("settings"), TS(QStringLiteral("Settings")), icon(Icons::settings), material));
    if (main && AppBrand::isGallovinta())
        list.append(entry(QStringLiteral("userRoles"), TS(QStringLiteral("User roles")), mdiIcon(0xF1370), mdi));
    if (main) {
        // An unset count shows "-" with no badge; 0 shows "0" with the empty bell; 3 shows "3"
        // with the ringing bell and a badge.
        const auto count = Alarms::count;
        list.append(entry(QStringLiteral("alarms"), TS(QStringLiteral("Alarms")), q ? QString() : bell(count), material,
                          count ? QString::number(*count) : QStringLiteral("-"), count && *count >= 1));
    }
    if (main && !q && s_alarmHistory)
        list.append(entry(QStringLiteral("alarmHistory"), TS(QStringLiteral("Alarm history")),
                          q ? QString() : bell(Alarms::countHistory), material));
    if (main && s_hmiWebMenu) list.append(entry(QStringLiteral("hmiWeb"), TS(QStringLiteral("HMI@WEB")), mdiIcon(0xF0379), mdi));
    if (!main) {
        list.append(entry(QStringLiteral("language"), TS(q ? QStringLiteral("Language") : QStringLiteral("Application language")),
                          icon(Icons::language), material));
        list.append(entry(QStringLiteral("demo"), TS(QStringLiteral("Demo")), icon(Icons::palette), material));
        if (!q && !AppBrand::isBrisko())
            list.append(entry(QStringLiteral("hub"), TS(QStringLiteral("Veltrano Hub")), icon(Icons::router), material));
        list.append(entry(QStringLiteral("about"), TS(QStringLiteral("About app")), icon(Icons::info_outline), material));
    }
    // The updates row appears in every drawer; with an update pending it carries the stable name
    // and a badge.
    const bool update = Updater::hasAppUpdate();
    list.append(entry(QStringLiteral("updates"), TS(update ? QStringLiteral("Update available") : QStringLiteral("Check for updates")),
                      icon(Icons::update), material, update ? Updater::stableName() : QString(), update));
    if (main) {
        list.append(entry(QStringLiteral("status"), TS(QStringLiteral("PLC and communication status")),
                          icon(Icons::network_check), material));
        if (!q) list.append(entry(QStringLiteral("contact"), TS(QStringLiteral("Contact us")), icon(Icons::bug_report), material));
    }
    return list;
}

QVariantList VeltranoDrawerState::configEntries() const
{
    QVariantList list;
    if (!s_configList) return list;
    QString logo;
    // Keyed on AppBrand::customer(), unlike customerLogo, which reads Customer::customer().
    const QString brand = AppBrand::customer();
    if (brand == QLatin1String("MERU")) logo = QStringLiteral("qrc:/assets/brand_ketla.svg");
    else if (brand == QLatin1String("QUENLOR")) logo = QStringLiteral("qrc:/assets/prv.svg");
    else if (brand == QLatin1String("DRAVO")) logo = QStringLiteral("qrc:/assets/brand_tidemar.svg");
    else if (brand == QLatin1String("GALLOVINTA")) logo = QStringLiteral("qrc:/assets/brand_korvfan.svg");
    for (const auto &[id, label] : *s_configList) {
        const bool hasLabel = !label.isEmpty();
        list.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("title"), hasLabel ? label : id},
                                {QStringLiteral("subtitle"), hasLabel ? id : QString()},
                                {QStringLiteral("hasLabel"), hasLabel},
                                {QStringLiteral("enabled"), id != s_configId},
                                {QStringLiteral("logo"), logo}});
    }
    return list;
}

void VeltranoDrawerState::init()
{
    // The view may call init repeatedly; only the first call starts the task and the timer.
    if (m_started) return;
    m_started = true;
    runDetached(initTask());
    // Only the main drawer refreshes on a timer.
    if (isMain()) m_refreshTimer.start();
}

QCoro::Task<void> VeltranoDrawerState::initTask()
{
    // The drawer may be deleted during any await; the statics are written regardless, and only the
    // signal and refresh need the drawer itself.
    QPointer<VeltranoDrawerState> self(this);
    const bool main = isMain();
    try {
        // The version is read once until reset() clears it.
        if (s_version.isNull()) s_version = co_await GC::version();
        if (main) {
            s_configId = co_await GC::configId();
            s_configLabel = co_await MC::callCached(QStringLiteral("config::label"), s_configId);
            s_configList = parseConfigList(co_await MC::call(QStringLiteral("config::list")));
            bool history = false;
            const QStringList controllers =
                HostAnswer::idList(co_await MC::callCached(QStringLiteral("controllers::list")), QStringLiteral("controllers::list"));
            // History is on when any controller allows it; the loop stops at the first one that
            // does.
            for (const QString &controller : controllers) {
                const QString allowed = co_await MC::callCached(QStringLiteral("alarms::historyAllowed"), controller);
                if (HostAnswer::isTrue(allowed)) {
                    history = true;
                    break;
                }
            }
            s_alarmHistory = history;
            s_hmiWebMenu = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("theme::hmiWebMenu")));
        } else {
            // Outside the main drawer the configuration facts are cleared, so no title or list
            // from an earlier configuration remains.
            s_configId = QString();
            s_configLabel = QString();
            s_configList.reset();
            s_alarmHistory = false;
            s_hmiWebMenu = false;
        }
        // A VeltranoError at any await skips the remaining steps, including this update check. The
        // facts read before it stay, and changed is still emitted.
        co_await Updater::refreshAppUpdate();
    } catch (const VeltranoError &e) {
        // The menu shows what is known so far.
        Log::warn(QStringLiteral("Drawer init error: ") + e.text());
    }
    if (!self) co_return;
    emit changed();
    // Outside the try: errors from this first refresh leave initTask, whereas tick catches them.
    co_await refresh();
}

QCoro::Task<void> VeltranoDrawerState::refresh()
{
    QPointer<VeltranoDrawerState> self(this);
    if (isMain()) {
        std::vector<std::pair<QString, QString>> entries;
        const QStringList floatingScreens = co_await House::floatingScreensInMenu();
        for (const QString &id : floatingScreens) {
            // One name call per floating screen, in turn, each name passed through
            // Translation::of.
            entries.emplace_back(id, co_await Translation::of(MC::call(QStringLiteral("topologyItem::name"), id)));
        }
        // Assigned only after every name has arrived, so a failing call keeps the previous list.
        s_floatingMenuEntries = std::move(entries);
        co_await Alarms::refresh();
        if (!self) co_return;
        // Does nothing unless the status dialog is shown.
        co_await refreshConnectionStatus();
    } else {
        s_floatingMenuEntries.reset();
    }
    if (self) emit changed();
}

QCoro::Task<void> VeltranoDrawerState::tick()
{
    QPointer<VeltranoDrawerState> self(this);
    try {
        co_await refresh();
    } catch (...) {
        // Every exception is logged and swallowed, so the timer keeps running.
        Log::warn(QStringLiteral("Drawer refresh error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> VeltranoDrawerState::refreshConnectionStatus()
{
    // The host core is asked only while the status dialog is open; the details flag is sent as the
    // text "true" or "false".
    if (!m_statusShown) co_return;
    QPointer<VeltranoDrawerState> self(this);
    const QString details = m_statusDetails ? QStringLiteral("true") : QStringLiteral("false");
    const QString status = co_await MC::call(QStringLiteral("controllers::connectionStatus"), details);
    if (!self) co_return;
    m_connectionStatus = status;
    emit statusChanged();
}

void VeltranoDrawerState::tapHeader()
{
    if (!isMain()) return;
    m_expanded = !m_expanded;
    emit changed();
}

void VeltranoDrawerState::longPressHeader()
{
    if (!isMain()) return;
    // The ID is copied now. The capture-less coroutine keeps its own copy, so it does not touch
    // the drawer after it starts.
    const QString id = s_configId;
    runDetached([](QString text) -> QCoro::Task<void> {
        co_await GC::setClipboard(text);
        Messages::show(TS(QStringLiteral("Config ID copied to clipboard")));
    }(id));
}

QCoro::Task<void> VeltranoDrawerState::leaveForLauncher(QString configId)
{
    // Stopped first so that no refresh runs while the screen is replaced. An empty ID comes from
    // "Manage configurations".
    m_refreshTimer.stop();
    co_await MC::call(QStringLiteral("config::setLastConfigId"), configId);
    LauncherScreen::open();
}

void VeltranoDrawerState::chooseConfig(const QString &id)
{
    if (id == s_configId) return; // the loaded configuration cannot be chosen
    runDetached(leaveForLauncher(id));
}

void VeltranoDrawerState::openFloatingScreen(const QString &id)
{
    Log::debug(QStringLiteral("Opening floating screen ") + id + QStringLiteral(" from menu"));
    // The drawer is closed before the floating screen slides in over the view.
    closeDrawer();
    FloatingScreen::openSliding(id, m_view);
}

void VeltranoDrawerState::activate(const QString &key)
{
    if (key == QLatin1String("manageConfigurations")) {
        // Returns before closeDrawer: the whole screen is replaced by the launcher.
        runDetached(leaveForLauncher(QString()));
        return;
    }
    closeDrawer();
    Navigator *root = UiUtils::rootNavigator(m_view);
    auto settings = [root](const QString &route) {
        // Without a root navigator the tap only closes the drawer.
        if (root) root->pushNamed(route, true);
    };
    if (key == QLatin1String("settings")) settings(QStringLiteral("/settings"));
    else if (key == QLatin1String("userRoles")) settings(QStringLiteral("/settings/roles"));
    else if (key == QLatin1String("alarms")) settings(QStringLiteral("/alarms/current"));
    else if (key == QLatin1String("alarmHistory")) settings(QStringLiteral("/alarms/history"));
    else if (key == QLatin1String("hub")) settings(QStringLiteral("/settings/hub"));
    else if (key == QLatin1String("about")) settings(QStringLiteral("/settings/about"));
    // The dialog belongs to the page under the drawer: the drawer's view goes when it has closed.
    else if (key == QLatin1String("language"))
        runDetached(LanguageSettings::showAppLanguageDialog(Popups::routeOf(m_view), quenlorDrawer()));
    else if (key == QLatin1String("updates")) runDetached(Updater::showCheckForUpdatesDialog(m_view, isLauncher()));
    else if (key == QLatin1String("hmiWeb")) runDetached(showHmiWebDialog());
    else if (key == QLatin1String("demo")) showDemoDialog();
    else if (key == QLatin1String("status")) runDetached(showConnectionStatus());
    else if (key == QLatin1String("contact")) showDialog(QStringLiteral("feedback"));
}

QObject *VeltranoDrawerState::showDialog(const QString &name)
{
    // Emitted before the view check, so it is observable even when no dialog can open.
    emit openDialog(name);
    static const QHash<QString, QString> files{{QStringLiteral("status"), QStringLiteral("DrawerStatusDialog.qml")},
                                               {QStringLiteral("demo"), QStringLiteral("DrawerDemoDialog.qml")},
                                               {QStringLiteral("hmiWeb"), QStringLiteral("DrawerHmiWebDialog.qml")},
                                               {QStringLiteral("feedback"), QStringLiteral("DrawerFeedbackDialog.qml")}};
    // Only the status dialog talks to the drawer (its timer re-reads the status);
    // the others take what they show with them and outlive the drawer's view.
    QVariantMap properties;
    if (name == QLatin1String("status")) properties.insert(QStringLiteral("drawer"), QVariant::fromValue(this));
    // The rows built by showHmiWebDialog go with the dialog as they are at this moment.
    if (name == QLatin1String("hmiWeb")) properties.insert(QStringLiteral("entries"), m_hmiWebEntries);
    if (!m_view) return nullptr; // no view, nothing to show on (the drawer's own tests)
    return Popups::open(m_view, QUrl(QStringLiteral("qrc:/Veltrano/menu/") + files.value(name)), properties,
                        QStringLiteral("the drawer's ") + name + QStringLiteral(" dialog"));
}

QCoro::Task<void> VeltranoDrawerState::showConnectionStatus()
{
    QPointer<VeltranoDrawerState> self(this);
    // Each opening starts without details. The status is fetched before the dialog opens so that
    // the dialog has a value to show.
    m_statusDetails = false;
    m_statusShown = true;
    emit statusChanged();
    co_await refreshConnectionStatus();
    if (!self) co_return;
    const QPointer<QObject> dialog = showDialog(QStringLiteral("status"));
    if (!dialog) {
        if (m_view) statusDialogClosed(); // a view, but the dialog did not open
        co_return;
    }
    // The dialog is awaited until it closes; afterwards m_statusShown is false, so the timer's
    // refresh stops querying the status.
    co_await Popups::closed(dialog);
    if (self) self->statusDialogClosed();
}

void VeltranoDrawerState::requestStatusDetails()
{
    // Details are fetched at once instead of waiting for the next tick.
    m_statusDetails = true;
    emit statusChanged();
    runDetached(refreshConnectionStatus());
}

void VeltranoDrawerState::statusDialogClosed()
{
    m_statusShown = false;
    emit statusChanged();
}

QVariantList VeltranoDrawerState::demoConfigs()
{
    // The titles are translated on each call.
    return {QVariantMap{{QStringLiteral("title"), TS(QStringLiteral("Demo Light"))}, {QStringLiteral("id"), QStringLiteral("C-DEMO-VELT-R002")}},
            QVariantMap{{QStringLiteral("title"), TS(QStringLiteral("Demo Dark"))}, {QStringLiteral("id"), QStringLiteral("C-DEMO-VELT-R001")}},
            QVariantMap{{QStringLiteral("title"), TS(QStringLiteral("Demo Siemens"))}, {QStringLiteral("id"), QStringLiteral("C-DEMO-VELT-R003")}}};
}

void VeltranoDrawerState::showDemoDialog()
{
    // Only the brand compared here gets the choice dialog; every other brand opens its one demo
    // configuration directly.
    if (AppBrand::customer() != QLatin1String("VELTRANO")) {
        Log::info(QStringLiteral("Loading demo ") + AppBrand::demoConfig());
        LauncherScreen::openConfigId(AppBrand::demoConfig());
        return;
    }
    showDialog(QStringLiteral("demo"));
}

void VeltranoDrawerState::chooseDemo(const QString &configId)
{
    Log::info(QStringLiteral("Loading demo ") + configId);
    LauncherScreen::openConfigId(configId);
}

QCoro::Task<void> VeltranoDrawerState::showHmiWebDialog()
{
    QPointer<VeltranoDrawerState> self(this);
    // The host answer is parsed as name and URL pairs with the same parser as the configuration
    // list.
    const auto urls = parseConfigList(co_await MC::call(QStringLiteral("controllers::initializedUrls")));
    if (!self) co_return;
    // A single URL opens directly. No URLs still opens the dialog, with no rows.
    if (urls.size() == 1) {
        co_await GC::openUrl(urls.front().second);
        co_return;
    }
    QVariantList rows;
    for (const auto &[name, url] : urls) {
        const bool maker = EditionSettings::isMakerCloud(url);
        // The second cloud check runs only when the first fails, so a URL matching both gets the
        // first label.
        const bool siemens = !maker && EditionSettings::isSiemensCloud(url);
        rows.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("url"), url},
            {QStringLiteral("subtitle"), maker ? TS(QStringLiteral("Veltrano Cloud"))
                                                : siemens ? TS(QStringLiteral("Siemens IC Cloud")) : url},
            {QStringLiteral("icon"), maker || siemens ? Icons::fromCodePoint(Icons::cloud) : Icons::mdi(0xF0318)},
            {QStringLiteral("iconFamily"), maker || siemens ? Icons::MATERIAL_ICONS : Icons::MATERIAL_DESIGN_ICONS}});
    }
    // Stored before showDialog, which passes m_hmiWebEntries to the dialog.
    m_hmiWebEntries = rows;
    emit changed();
    showDialog(QStringLiteral("hmiWeb"));
}

void VeltranoDrawerState::openHmiWeb(const QString &url) { runDetached(GC::openUrl(url)); }

void VeltranoDrawerState::reset()
{
    // Only the shared statics are cleared; each drawer keeps its view, type and status state. The
    // next init reads the version again.
    s_version = QString();
    s_configId = QString();
    s_configLabel = QString();
    s_configList.reset();
    s_alarmHistory = false;
    s_hmiWebMenu = false;
    s_floatingMenuEntries.reset();
}

DrawerMetrics *DrawerMetrics::instance()
{
    // Created once; the ownership call runs on every access, and with it no engine deletes the
    // object.
    static auto *metrics = new DrawerMetrics;
    QJSEngine::setObjectOwnership(metrics, QJSEngine::CppOwnership);
    return metrics;
}

// ---- ContactForm

ContactForm::ContactForm(QObject *parent) : QObject(parent) {}

void ContactForm::init() { runDetached(initTask()); }

QCoro::Task<void> ContactForm::initTask()
{
    // The e-mail is prefilled only in the registration edition.
    if (!AppBrand::isQuenlorWithRegistration()) co_return;
    QPointer<ContactForm> self(this);
    const QString user = co_await MC::callCached(QStringLiteral("prv::user"));
    // An address the user typed while the call ran is kept.
    if (!self || !m_email.isEmpty()) co_return;
    m_email = user;
    emit changed();
}

void ContactForm::setTexts(bool contactMeBack, const QString &name, const QString &email, const QString &phone,
                           const QString &message)
{
    // The view sends the whole form at once; every field is replaced.
    m_contactMeBack = contactMeBack;
    m_name = name;
    m_email = email;
    m_phone = phone;
    m_message = message;
    emit changed();
}

QString ContactForm::validate() const
{
    // The message is required. A reply request also needs an e-mail or a phone number, except in
    // the registration edition; for example, only a phone number passes.
    if (m_message.trimmed().isEmpty()) return QStringLiteral("Please enter a message");
    if (m_contactMeBack && !AppBrand::isQuenlorWithRegistration() && m_email.trimmed().isEmpty() &&
        m_phone.trimmed().isEmpty())
        return QStringLiteral("Please enter a valid e-mail or phone");
    return {};
}

void ContactForm::send(QQuickItem *context) { runDetached(sendTask(context)); }

QCoro::Task<bool> ContactForm::sendTask(QQuickItem *context)
{
    // A second send while one is running is refused with false.
    if (m_sending) co_return false;
    if (context) UiUtils::dismissKeyboard(context);
    // Trimmed copies are taken before any await, so edits made during sending do not change what
    // is sent.
    const QString name = m_name.trimmed(), email = m_email.trimmed(), phone = m_phone.trimmed(),
                  message = m_message.trimmed();
    if (const QString problem = validate(); !problem.isEmpty()) {
        Messages::error(TS(problem));
        co_return false;
    }
    QPointer<ContactForm> self(this);
    m_sending = true;
    emit sendingChanged();
    // The progress dialog is closed below whatever the answer, even if the form went.
    const QPointer<QObject> progress = UiUtils::showProgressDialog(context, TS(QStringLiteral("Please wait")));
    QString answer;
    try {
        // Separate statements: g++ 12 miscompiles co_await inside a conditional expression.
        if (m_contactMeBack)
            answer = co_await MC::call(QStringLiteral("gc::feedbackWithReply"), name, email, phone, message);
        else
            answer = co_await MC::call(QStringLiteral("gc::feedback"), message);
    } catch (const VeltranoError &e) {
        // A failed call is a failed sending: the form stays with its texts.
        Log::warn(QStringLiteral("Feedback error: ") + e.text());
        // An empty answer falls through to the "not sent" message.
        answer = QString();
    }
    UiUtils::closeProgressDialog(progress);
    // m_sending is cleared only while the form still exists.
    if (self) {
        m_sending = false;
        emit sendingChanged();
    }
    // Only the literal answer "true" counts as sent; anything else, including a failed call, shows
    // the error.
    if (answer == QLatin1String("true")) {
        Messages::show(TS(QStringLiteral("Thank you for your feedback")));
        if (self) emit sent();
        co_return true;
    }
    Messages::error(TS(QStringLiteral("Feedback not sent")));
    co_return false;
}
