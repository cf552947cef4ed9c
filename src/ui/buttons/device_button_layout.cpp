/*
 * Turns a list of item ids into the button maps a grid or list view lays out, and works out the
 * grid's column count and tile heights. componentComplete starts it once: init fetches each item's
 * info, subscribes to state updates of the items whose visibility can change, then runs refresh,
 * which asks the house for each item's visibility and rebuilds the button list only when the
 * visible set changed. Those subscriptions call refresh again through the shared listener, and the
 * destructor removes them.
 */
#include "device_button_layout.h"

#include "model/gc.h"
#include "model/house.h"
#include "model/listeners.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

DeviceButtonLayoutState::DeviceButtonLayoutState(QObject *parent) : QObject(parent) {}

DeviceButtonLayoutState::~DeviceButtonLayoutState()
{
    // A destructor cannot await, so each removal runs detached; m_watched holds exactly the ids
    // that were subscribed.
    for (const QString &id : std::as_const(m_watched))
        runDetached(Listeners::removeStateUpdateListener(id, m_listener));
}

void DeviceButtonLayoutState::setDevices(const QStringList &devices)
{
    if (devices == m_devices) return;
    // init reads the device list only once, so a later change would never be shown.
    if (m_started) {
        Log::warn(QStringLiteral("DeviceButtonLayout cannot change its devices once started"));
        return;
    }
    m_devices = devices;
    emit devicesChanged();
}

bool DeviceButtonLayoutState::desktop() { return GC::isDesktop(); }

int DeviceButtonLayoutState::columns(double width, int buttonSize)
{
    // A NaN or negative width fails the check and gives one column; for example, width 350 and
    // size 100 give 3.
    if (buttonSize <= 0 || !(width > 0)) return 1;
    return std::max(1, int(width / buttonSize));
}

double DeviceButtonLayoutState::tileHeight(double width, int columns, ButtonHeight height)
{
    // Zero or negative columns count as one; for example, width 300, 3 columns and MEDIUM give 100
    // × 2 / 3 ≈ 66.7.
    const double side = width / std::max(1, columns);
    switch (height) {
    case ButtonHeight::HALF: return side / 2;
    case ButtonHeight::MEDIUM: return side * 2 / 3;
    case ButtonHeight::SMALL: return side / 3;
    case ButtonHeight::NORMAL: break;
    }
    return side;
}

double DeviceButtonLayoutState::tileHeightFor(double width, int columns, const QString &buttonHeight)
{
    // An unknown or empty name is laid out as NORMAL.
    return tileHeight(width, columns, fromName<ButtonHeight>(buttonHeight).value_or(ButtonHeight::NORMAL));
}

void DeviceButtonLayoutState::componentComplete()
{
    // Guards against a second start, which would subscribe every item twice.
    if (m_started) return;
    m_started = true;
    Log::debug(QStringLiteral("DeviceButtonLayout for ") + QString::number(m_devices.size()) +
               QStringLiteral(" devices initState"));
    // Every state update of a watched item reruns refresh, with errors logged.
    m_listener = Listener(this, [this]() { return guarded(refresh(), QStringLiteral("refresh")); });
    runDetached(guarded(init(), QStringLiteral("init")));
}

// Catches every failure of a detached step so it ends up in the log and not in the detached task.
QCoro::Task<void> DeviceButtonLayoutState::guarded(QCoro::Task<void> step, QString what)
{
    try {
        co_await std::move(step);
    } catch (...) {
        Log::warn(QStringLiteral("DeviceButtonLayout ") + what + QStringLiteral(" failed: ") +
                  errorText(std::current_exception()));
    }
}

QCoro::Task<void> DeviceButtonLayoutState::init()
{
    // The object can be destroyed while a step is awaited; self turns null then, and every later
    // member access is skipped.
    QPointer<DeviceButtonLayoutState> self(this);
    // A copy, so the loop does not depend on m_devices across the awaits.
    const QStringList devices = m_devices;
    std::vector<DeviceInfo> infos;
    infos.reserve(devices.size());
    for (const QString &id : devices) infos.push_back(co_await DeviceInfo::from(id));
    if (!self) co_return;
    m_infos = infos;
    for (const DeviceInfo &info : infos) {
        if (!info.hasDynamicVisibility()) continue;
        // The id is recorded before the await, so the destructor also removes a subscription that
        // was still being added.
        m_watched.append(info.id());
        co_await Listeners::addStateUpdateListener(info.id(), m_listener, StateUpdateMode::CHANGE, false);
        if (!self) co_return;
    }
    co_await refresh();
    if (self) m_initialised = true;
}

QCoro::Task<void> DeviceButtonLayoutState::refresh()
{
    QPointer<DeviceButtonLayoutState> self(this);
    const std::vector<DeviceInfo> infos = m_infos;
    std::vector<DeviceInfo> visible;
    for (const DeviceInfo &info : infos) {
        const bool shown = co_await House::isVisible(info.id());
        if (shown) visible.push_back(info);
    }
    if (!self) co_return;

    // The four-iterator form also compares lengths, so a shorter visible list counts as a change.
    const bool same = std::equal(visible.begin(), visible.end(), m_visible.begin(), m_visible.end());
    m_visible = std::move(visible);
    // The buttons keep their state: the list only changes when the shown items do.
    if (same && m_refreshed) co_return;
    // The first refresh always publishes its list, even when it is empty.
    m_refreshed = true;
    QVariantList buttons;
    for (const DeviceInfo &info : m_visible) {
        buttons.append(QVariantMap{
            {QStringLiteral("itemId"), info.id()},
            {QStringLiteral("span"), std::max(1, info.buttonWidth().value_or(1))},
            {QStringLiteral("showName"), info.showName()},
            {QStringLiteral("iconPosition"), nameOf(info.iconPosition().value_or(IconPosition::TOP))},
            {QStringLiteral("readOnly"), info.readOnly()}});
    }
    m_buttons = buttons;
    emit buttonsChanged();
}
