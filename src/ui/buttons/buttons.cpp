/*
 * Turns a tap on a topology item into its action: a read-only check, then a dispatch on the item's
 * host type to groups, device dialogs, a binary switch or settings routes. The screens a tap leads
 * to go through a replaceable DeviceActionTargets table held in a static. getOnClick binds an item
 * to a view through PopupContext, and click runs that handler while swallowing host errors. The
 * file also warms the host cache for a group's buttons, opens the multi-analog dialog, and builds
 * the shared dialog button style.
 */
#include "buttons.h"

#include "buttons/device_dialog_states.h"
#include "buttons/device_dialogs.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "model/info.h"
#include "model/type.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "screens/fixed_screen.h"
#include "screens/floating_screen.h"
#include "screens/launcher_links.h"
#include "screens/main_screen.h"
#include "screens/screen.h"
#include "utils/ui_utils.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QElapsedTimer>
#include <QQuickWindow>

Buttons *Buttons::instance()
{
    // The singleton is built on first use. C++ ownership keeps the QML engine, which receives it
    // through create, from deleting it.
    static Buttons *buttons = [] {
        auto *b = new Buttons;
        QJSEngine::setObjectOwnership(b, QJSEngine::CppOwnership);
        return b;
    }();
    return buttons;
}

DialogButtonStyle Buttons::dialogButton(bool light, bool shrink)
{
    // Light themes shade with black and dark themes with white. For example, opacity 0.30 gives
    // alpha qRound(76.5) = 77.
    const auto shade = [light](double opacity) {
        return light ? QColor(0, 0, 0, qRound(255 * opacity)) : QColor(255, 255, 255, qRound(255 * opacity));
    };
    DialogButtonStyle style;
    style.textColor = light ? QColor(Qt::black) : QColor(Qt::white);
    style.highlightColor = light ? shade(0.12) : shade(0.30);
    style.splashColor = light ? shade(0.38) : shade(0.70);
    // shrink lowers the tap target from 48 to 36, the height the button itself has.
    style.minWidth = shrink ? 20 : 88;
    style.minHeight = shrink ? 36 : 48;
    return style;
}

// Targets

namespace {

DeviceActionTargets defaultTargets()
{
    DeviceActionTargets t;
    // Each default forwards to the real screens. Owners or tests can overwrite single members
    // through targets().
    t.openFloatingScreen = [](QQuickItem *context, const QString &id, bool slide) {
        if (slide) FloatingScreen::openSliding(id, context);
        else FloatingScreen::open(id, context);
    };
    t.pushGroup = [](Navigator *navigator, const QString &group) {
        if (navigator) navigator->pushRoute(FixedScreen::routeForGroup(group));
    };
    t.currentFixedScreen = [] {
        const Screen *screen = ::currentFixedScreen();
        return screen ? screen->id() : QString();
    };
    t.switchFixedScreen = [](const QString &id) -> Navigator * {
        ::switchFixedScreen(id);
        const Screen *screen = getFixedScreen(id);
        return screen ? screen->navigator() : nullptr;
    };
    t.openSettings = [](QQuickItem *context, const QString &route) {
        if (Navigator *navigator = UiUtils::rootNavigator(context)) navigator->pushNamed(route, true);
    };
    t.reCheckAvailableItems = [](QQuickItem *context) { return launcherReCheckAvailableItems(context); };
    return t;
}

void popAll(Navigator *navigator)
{
    if (!navigator) return;
    // pop returning false ends the loop, leaving the navigator at its first route.
    while (navigator->pop()) {
    }
}

} // namespace

DeviceActionTargets &Buttons::targets()
{
    // The returned reference is to this static and stays valid across co_await; resetTargets
    // assigns fresh defaults into it.
    static DeviceActionTargets t = defaultTargets();
    return t;
}

void Buttons::resetTargets() { targets() = defaultTargets(); }

// Tap handler

namespace {

QCoro::Task<void> openGroup(QPointer<QQuickItem> context, QString item, bool normalGroupAsFloatingScreen)
{
    DeviceActionTargets &t = Buttons::targets();
    // The floating-screen question is only asked when the item is not a fixed screen.
    const bool fixedScreen = co_await Type::isFixedScreen(item);
    bool floatingScreen = false;
    if (!fixedScreen) floatingScreen = co_await Type::isFloatingScreen(item);
    if (fixedScreen) {
        Log::debug(QStringLiteral("Switching to fixed screen ") + item);
        // Routes pushed on the root navigator are closed first, so the fixed screen becomes
        // visible.
        popAll(Navigator::root());
        if (t.currentFixedScreen() == item) {
            Log::debug(QStringLiteral("Same fixed screen ") + item + QStringLiteral(" as current, navigating back to root"));
            // context is a guarded pointer and may be null after the awaits above, in which case
            // the tapping view's navigator is left alone.
            if (context) popAll(Navigator::of(context));
        } else {
            Log::debug(QStringLiteral("Different fixed screen ") + item +
                       QStringLiteral(" as current, switching and navigating it back to root"));
            // Switching to another fixed screen also rewinds that screen's own navigator, so it
            // opens at its root.
            popAll(t.switchFixedScreen(item));
        }
    } else if (floatingScreen) {
        Log::debug(QStringLiteral("Opening floating screen ") + item);
        t.openFloatingScreen(context, item, false);
    } else if (normalGroupAsFloatingScreen) {
        Log::debug(QStringLiteral("Opening normal group ") + item + QStringLiteral(" as a floating screen"));
        // The true argument opens the group as a sliding route.
        t.openFloatingScreen(context, item, true);
    } else {
        Log::debug(QStringLiteral("Entering group ") + item);
        if (context) t.pushGroup(Navigator::of(context), item);
    }
}

void goBack(QQuickItem *context)
{
    Navigator *own = context ? Navigator::of(context) : nullptr;
    if (own && own->canPop()) own->pop();
    else if (Navigator *root = Navigator::root(); root && root->canPop()) root->pop();
}

QCoro::Task<void> handleTap(QPointer<QQuickItem> context, QString item, bool normalGroupAsFloatingScreen)
{
    // A read-only device stops here with a message, before its type is asked, so no dialog or
    // switch is reached.
    const bool device = co_await Type::isDevice(item);
    if (device) {
        const DeviceInfo info = co_await DeviceInfo::from(item);
        if (info.readOnly()) {
            Messages::show(TS(QStringLiteral("Read only")));
            co_return;
        }
    }
    const QString type = co_await Type::ofItem(item);
    DeviceActionTargets &t = Buttons::targets();
    // The type strings are the host core's type names; Thermostat and EnumDevice share the
    // enumeration dialog, and any other type only logs a warning.
    if (type == u"DeviceGroup") co_await openGroup(context, item, normalGroupAsFloatingScreen);
    else if (type == u"AnalogDevice") co_await DeviceDialogs::analog(context, item);
    else if (type == u"MultiAnalogDevice") co_await Buttons::openMultiAnalogDialog(context, item);
    else if (type == u"Thermostat" || type == u"EnumDevice") co_await DeviceDialogs::enumeration(context, item);
    else if (type == u"BitFieldDevice") co_await DeviceDialogs::bitField(context, item);
    else if (type == u"StringDevice") co_await DeviceDialogs::text(context, item);
    else if (type == u"TimeDevice") co_await DeviceDialogs::time(context, item);
    else if (type == u"BinaryDevice") {
        // Not awaited: the button learns the new state from the state update.
        runDetached(MC::call(QStringLiteral("binaryDevice::switch"), item));
    } else if (type == u"ClimatixScheduler") t.openFloatingScreen(context, item, false);
    else if (type == u"AlarmsSystemDevice") t.openSettings(context, QStringLiteral("/alarms/current"));
    else if (type == u"AlarmHistorySystemDevice") t.openSettings(context, QStringLiteral("/alarms/history"));
    else if (type == u"BackSystemDevice") goBack(context);
    else if (type == u"UsersAndRolesSystemDevice") t.openSettings(context, QStringLiteral("/settings/roles"));
    else if (type == u"RecheckItemsSystemDevice") co_await t.reCheckAvailableItems(context);
    else Log::warn(QStringLiteral("Click not implemented for ") + type + u' ' + item);
}

} // namespace

Buttons::OnClick Buttons::getOnClick(QQuickItem *context, const QString &item, bool normalGroupAsFloatingScreen)
{
    const PopupContext from(context);
    // from and item are copied into the handler. The gone() check runs at each tap, not at binding
    // time.
    return [from, item, normalGroupAsFloatingScreen]() -> QCoro::Task<void> {
        // The view was closed: nothing to do.
        if (from.gone()) co_return;
        co_await handleTap(from.item(), item, normalGroupAsFloatingScreen);
    };
}

void Buttons::click(QQuickItem *context, const QString &item, bool normalGroupAsFloatingScreen)
{
    // A coroutine lambda with by-value parameters, so the handler and item outlive this call. Only
    // VeltranoError is caught here.
    [](OnClick onClick, QString item) -> QCoro::Task<void> {
        try {
            co_await onClick();
        } catch (const VeltranoError &e) {
            Log::debug(QStringLiteral("Tap on ") + item + QStringLiteral(" ended: ") + e.text());
        }
    }(getOnClick(context, item, normalGroupAsFloatingScreen), item);
}

// Pre-caching

namespace {

// The cached calls a device button makes when it starts (see DeviceButton).
QCoro::Task<void> precacheItem(QString id, bool groupIsList)
{
    (void)co_await Translation::of(MC::callCached(QStringLiteral("topologyItem::name"), id));
    // The order follows the cached calls a button makes at start; a flat-group query only matters
    // for groups.
    const bool group = co_await Type::isGroup(id);
    if (group) (void)co_await Type::isFlatGroup(id);
    (void)co_await MC::callCached(QStringLiteral("device::value"), id);
    (void)co_await House::showHeader(id);
    // List buttons load no colour or icon, so their cache entries are not warmed either.
    if (groupIsList) co_return;
    (void)co_await MC::callCached(QStringLiteral("topologyItem::color"), id);
    const QString icon = co_await MC::callCached(QStringLiteral("topologyItem::icon"), id);
    // Built-in icons are assets of the app; the host core has no picture for them.
    if (!icon.isEmpty() && !icon.startsWith(u"internal/"))
        (void)co_await MC::callCached(QStringLiteral("resources::get"), icon);
}

} // namespace

QCoro::Task<void> Buttons::precacheButtonsInGroup(QString group)
{
    const bool isGroup = co_await Type::isGroup(group);
    if (!isGroup) {
        Log::warn(QStringLiteral("Attempting to pre-cache ") + group + QStringLiteral(" that is not a group"));
        co_return;
    }
    QElapsedTimer timer;
    timer.start();
    const QString name = co_await MC::callCached(QStringLiteral("info::name"), group);
    Log::debug(QStringLiteral("Pre-caching contents of ") + name + QStringLiteral(" started"));
    const QString itemsMethod = QStringLiteral("house::visibleItemsInGroup");
    // The item list uses an uncached call, so it reflects the host's current visibility.
    const QStringList items = HostAnswer::idList(co_await MC::call(itemsMethod, group), itemsMethod);
    const bool isList =
        co_await MC::callCached(QStringLiteral("group::isList"), group) != QLatin1String("false");
    // Items are warmed one after another; a host error from any of them ends the loop and reaches
    // the caller.
    for (const QString &id : items) co_await precacheItem(id, isList);
    Log::debug(QStringLiteral("Pre-caching contents of ") + name + QStringLiteral(" finished (") +
               QString::number(timer.elapsed()) + QStringLiteral("ms)"));
}

// Several analog values

QCoro::Task<void> Buttons::openMultiAnalogDialog(QQuickItem *context, QString id,
                                                 std::optional<std::vector<std::pair<QString, QString>>> analogs,
                                                 std::optional<QString> title)
{
    // The context is wrapped before the first await, since the view may close while the state
    // loads.
    const PopupContext from(context);
    std::unique_ptr<MultiAnalogDialogState> state;
    std::exception_ptr failure;
    // Every exception, not only host errors, becomes the "Not available" message; the loaded
    // state's ownership moves into the popup.
    try {
        state = co_await MultiAnalogDialogState::load(id, std::move(analogs), std::move(title));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Log::debug(QStringLiteral("Multi-analog dialog of ") + id + QStringLiteral(": ") + errorText(failure));
        Messages::show(TS(QStringLiteral("Not available")));
        co_return;
    }
    co_await Popups::exec(from, QUrl(QStringLiteral("qrc:/Veltrano/buttons/MultiAnalogDialog.qml")),
                          std::move(state));
}
