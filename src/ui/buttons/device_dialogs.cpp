#include "device_dialogs.h"

#include "buttons/device_dialog_states.h"
#include "model/gc.h"
#include "ui/messages.h"
#include "ui/popups.h"
#include "ui/time_picker.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJSEngine>
#include <QTime>

#include <memory>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

void notAvailable() { Messages::show(TS(QStringLiteral("Not available"))); }

// The tapped view went while the dialog's values loaded: so did its route.
bool contextGone(bool hadContext, const QPointer<QQuickItem> &context) { return hadContext && context.isNull(); }

} // namespace

namespace DeviceDialogs {

QCoro::Task<bool> show(QQuickItem *context, QString url, QObject *state, QVariantMap properties,
                       std::source_location loc)
{
    std::unique_ptr<QObject> owned(state);
    if (state) properties.insert(QStringLiteral("state"), QVariant::fromValue(state));
    const QPointer<QObject> dialog = Popups::open(context, QUrl(url), properties, QStringLiteral("the dialog ") + url, loc);
    if (!dialog) co_return false;
    if (state) {
        QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
        state->setParent(dialog);
        owned.release();
    }
    co_await Popups::closed(dialog);
    co_return true;
}

QCoro::Task<void> analog(QPointer<QQuickItem> context, QString id)
{
    const bool hadContext = !context.isNull();
    std::unique_ptr<AnalogDialogState> state = co_await AnalogDialogState::load(id);
    if (contextGone(hadContext, context)) co_return;
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/AnalogDialog.qml"), state.release());
}

QCoro::Task<void> enumeration(QPointer<QQuickItem> context, QString id)
{
    const bool hadContext = !context.isNull();
    std::unique_ptr<ChoiceDialogState> state = co_await ChoiceDialogState::loadEnumeration(id);
    if (contextGone(hadContext, context)) co_return;
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/EnumDialog.qml"), state.release());
}

QCoro::Task<void> bitField(QPointer<QQuickItem> context, QString id)
{
    const bool hadContext = !context.isNull();
    std::unique_ptr<ChoiceDialogState> state = co_await ChoiceDialogState::loadBitField(id);
    if (contextGone(hadContext, context)) co_return;
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/BitFieldDialog.qml"), state.release());
}

QCoro::Task<void> text(QPointer<QQuickItem> context, QString id)
{
    const bool hadContext = !context.isNull();
    std::unique_ptr<TextDialogState> state = co_await TextDialogState::load(id);
    if (contextGone(hadContext, context)) co_return;
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/TextDialog.qml"), state.release());
}

QTime timeOfRawValue(const QString &rawValue)
{
    const std::optional<qint64> parsed = parseRawValue(rawValue);
    if (!parsed) return QTime(0, 0);
    // Hours past 23 have no place on the dial.
    const qint64 ms = ((*parsed % kDayMs) + kDayMs) % kDayMs;
    return QTime(int(ms / 3'600'000), int(ms % 3'600'000 / 60'000));
}

QString rawValueOfTime(QTime time) { return QString::number((qint64(time.hour()) * 60 + time.minute()) * 60 * 1000); }

QCoro::Task<void> time(QPointer<QQuickItem> context, QString id)
{
    const bool hadContext = !context.isNull();
    const QTime initial = timeOfRawValue(co_await MC::call(QStringLiteral("device::rawValue"), id));
    if (contextGone(hadContext, context)) co_return;
    const std::optional<QTime> chosen = co_await TimePicker::show(context, initial, GC::isDesktop());
    if (chosen == initial) co_return;
    if (!chosen) (void)co_await MC::call(QStringLiteral("device::setValue"), id, nullptr);
    else (void)co_await MC::call(QStringLiteral("device::setValue"), id, rawValueOfTime(*chosen));
}

} // namespace DeviceDialogs
