#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <source_location>

class QObject;

// The dialogs that set a device, each opened for the route of the tapped view
// and finished when the dialog has closed; none when that view went meanwhile.
// A device whose limits, raw value or states are unusable gets the message
// "Not available" instead.
namespace DeviceDialogs {

QCoro::Task<void> analog(QPointer<QQuickItem> context, QString id);
QCoro::Task<void> enumeration(QPointer<QQuickItem> context, QString id);
QCoro::Task<void> bitField(QPointer<QQuickItem> context, QString id);
QCoro::Task<void> text(QPointer<QQuickItem> context, QString id);
// The time-of-day picker; 24-hour dials on desktop.
QCoro::Task<void> time(QPointer<QQuickItem> context, QString id);

// The time of a time device's raw value (milliseconds since midnight): 00:00
// when it is no number; a value outside one day is taken modulo one day.
[[nodiscard]] QTime timeOfRawValue(const QString &rawValue);
// Milliseconds since midnight as the host core takes them.
[[nodiscard]] QString rawValueOfTime(QTime time);

// Opens the dialog view `url` (a Popup) for the route of `context`, or of the
// root navigator (Popups::open), with `properties`; `state`, when given, is
// handed over to the dialog as its property "state" and deleted with it.
// Finishes when the dialog has closed, also when its route took it; at once
// (false) when there is no window or the view failed.
QCoro::Task<bool> show(QQuickItem *context, QString url, QObject *state, QVariantMap properties = {},
                       std::source_location loc = std::source_location::current());

} // namespace DeviceDialogs
