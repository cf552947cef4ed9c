#include "device_dialogs.h"

#include "buttons/device_dialog_states.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/time_picker.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QCoro/QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTime>

#include <memory>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

void notAvailable() { Messages::show(TS(QStringLiteral("Not available"))); }

// Tells a waiting coroutine that a dialog has gone, whether it was closed or destroyed.
class CloseWatch : public QObject {
    Q_OBJECT
public:
    bool gone = false;
public Q_SLOTS:
    void end()
    {
        if (gone) return;
        gone = true;
        emit ended();
    }
Q_SIGNALS:
    void ended();
};

} // namespace

namespace DeviceDialogs {

QCoro::Task<bool> show(QQuickItem *context, QString url, QObject *state, QVariantMap properties,
                       std::source_location loc)
{
    std::unique_ptr<QObject> owned(state);
    QQuickItem *anchor = context;
    if (!anchor && Navigator::root()) anchor = Navigator::root()->view();
    QQuickWindow *window = anchor ? anchor->window() : nullptr;
    QQmlEngine *engine = anchor ? qmlEngine(anchor) : nullptr;
    if (!engine && window) engine = qmlEngine(window);
    if (!engine && Navigator::root()) engine = qmlEngine(Navigator::root());
    if (!window || !engine) {
        Log::warn(QStringLiteral("No window to show the dialog ") + url + QStringLiteral(" on"), loc);
        co_return false;
    }
    // Over the whole window, and not closed with the tile that opened it.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(window->contentItem()));
    if (state) properties.insert(QStringLiteral("state"), QVariant::fromValue(state));
    QQmlComponent component(engine, QUrl(url));
    QObject *dialog = component.createWithInitialProperties(properties, engine->rootContext());
    if (!dialog) {
        Log::error(QStringLiteral("Dialog ") + url + QStringLiteral(": ") + component.errorString(), loc);
        co_return false;
    }
    QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    // Gone with the window at the latest.
    dialog->setParent(window->contentItem());
    if (state) {
        QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
        state->setParent(dialog);
        owned.release();
    }
    ConfigTheme::applyDialogTheme(dialog);
    auto watch = std::make_unique<CloseWatch>();
    QObject::connect(dialog, SIGNAL(closed()), watch.get(), SLOT(end()));
    QObject::connect(dialog, SIGNAL(destroyed()), watch.get(), SLOT(end()));
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    if (!watch->gone) co_await qCoro(watch.get(), &CloseWatch::ended);
    co_return true;
}

QCoro::Task<void> analog(QPointer<QQuickItem> context, QString id)
{
    std::unique_ptr<AnalogDialogState> state = co_await AnalogDialogState::load(id);
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/AnalogDialog.qml"), state.release());
}

QCoro::Task<void> enumeration(QPointer<QQuickItem> context, QString id)
{
    std::unique_ptr<ChoiceDialogState> state = co_await ChoiceDialogState::loadEnumeration(id);
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/EnumDialog.qml"), state.release());
}

QCoro::Task<void> bitField(QPointer<QQuickItem> context, QString id)
{
    std::unique_ptr<ChoiceDialogState> state = co_await ChoiceDialogState::loadBitField(id);
    if (!state) co_return notAvailable();
    co_await show(context, QStringLiteral("qrc:/Veltrano/buttons/BitFieldDialog.qml"), state.release());
}

QCoro::Task<void> text(QPointer<QQuickItem> context, QString id)
{
    std::unique_ptr<TextDialogState> state = co_await TextDialogState::load(id);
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
    const QTime initial = timeOfRawValue(co_await MC::call(QStringLiteral("device::rawValue"), id));
    const std::optional<QTime> chosen = co_await TimePicker::show(context, initial, GC::isDesktop());
    if (chosen == initial) co_return;
    if (!chosen) (void)co_await MC::call(QStringLiteral("device::setValue"), id, nullptr);
    else (void)co_await MC::call(QStringLiteral("device::setValue"), id, rawValueOfTime(*chosen));
}

} // namespace DeviceDialogs

#include "device_dialogs.moc"
