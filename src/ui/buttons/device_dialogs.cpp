/*
 * Opens the dialogs that set one device. Each dialog entry point captures the tapped item's popup
 * context and awaits a loaded state object. It then passes the state to showLoaded, which stops if
 * the view went during the load, shows "Not available" for a null state, and otherwise runs the
 * named QML view with the state. The time dialog follows its own path: it reads the raw value,
 * converts it to a QTime, shows the time picker and writes back only a different choice.
 * timeOfRawValue and rawValueOfTime convert between milliseconds since midnight and a QTime at
 * minute precision.
 */
#include "device_dialogs.h"

#include "buttons/device_dialog_states.h"
#include "model/gc.h"
#include "ui/messages.h"
#include "ui/popups.h"
#include "ui/time_picker.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QTime>

#include <memory>

namespace {

// Milliseconds in one day, the modulus that keeps a time raw value on the dial.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// The shared answer for a device whose dialog state could not be loaded.
void notAvailable() { Messages::show(TS(QStringLiteral("Not available"))); }

} // namespace

namespace DeviceDialogs {

namespace {
// Opens a loaded dialog state's view for the route it was asked from.
QCoro::Task<void> showLoaded(PopupContext from, const char *view, std::unique_ptr<QObject> state)
{
    // Checked after the caller's load has been awaited: a view that went meanwhile gets neither
    // the dialog nor the message.
    if (from.gone()) co_return;
    // Returning the void call ends the coroutine right after the message is shown.
    if (!state) co_return notAvailable();
    co_await Popups::exec(from, QUrl(QStringLiteral("qrc:/Veltrano/buttons/") + QLatin1String(view)),
                          std::move(state));
}
} // namespace

QCoro::Task<void> analog(QPointer<QQuickItem> context, QString id)
{
    // Taken before the load's await so that showLoaded can tell whether the view went while the
    // state loaded.
    const PopupContext from(context);
    std::unique_ptr<QObject> state = co_await AnalogDialogState::load(id);
    co_await showLoaded(from, "AnalogDialog.qml", std::move(state));
}

QCoro::Task<void> enumeration(QPointer<QQuickItem> context, QString id)
{
    const PopupContext from(context);
    std::unique_ptr<QObject> state = co_await ChoiceDialogState::loadEnumeration(id);
    co_await showLoaded(from, "EnumDialog.qml", std::move(state));
}

QCoro::Task<void> bitField(QPointer<QQuickItem> context, QString id)
{
    const PopupContext from(context);
    std::unique_ptr<QObject> state = co_await ChoiceDialogState::loadBitField(id);
    co_await showLoaded(from, "BitFieldDialog.qml", std::move(state));
}

QCoro::Task<void> text(QPointer<QQuickItem> context, QString id)
{
    const PopupContext from(context);
    std::unique_ptr<QObject> state = co_await TextDialogState::load(id);
    co_await showLoaded(from, "TextDialog.qml", std::move(state));
}

QTime timeOfRawValue(const QString &rawValue)
{
    const std::optional<qint64> parsed = parseRawValue(rawValue);
    if (!parsed) return QTime(0, 0);
    // Hours past 23 have no place on the dial.
    const qint64 ms = ((*parsed % kDayMs) + kDayMs) % kDayMs;
    // Seconds and milliseconds are dropped: 3,725,000 ms becomes 01:02.
    return QTime(int(ms / 3'600'000), int(ms % 3'600'000 / 60'000));
}

// The inverse at minute precision: 01:02 gives 62 × 60 × 1000 = 3,720,000.
QString rawValueOfTime(QTime time) { return QString::number((qint64(time.hour()) * 60 + time.minute()) * 60 * 1000); }

QCoro::Task<void> time(QPointer<QQuickItem> context, QString id)
{
    const PopupContext from(context);
    const QTime initial = timeOfRawValue(co_await MC::call(QStringLiteral("device::rawValue"), id));
    if (from.gone()) co_return;
    const std::optional<QTime> chosen = co_await TimePicker::show(from.item(), initial, GC::isDesktop());
    // An engaged result equal to the dial's starting time writes nothing. An empty result never
    // equals it, so it is sent as a null value.
    if (chosen == initial) co_return;
    if (!chosen) (void)co_await MC::call(QStringLiteral("device::setValue"), id, nullptr);
    else (void)co_await MC::call(QStringLiteral("device::setValue"), id, rawValueOfTime(*chosen));
}

} // namespace DeviceDialogs
