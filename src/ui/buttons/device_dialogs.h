#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>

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

} // namespace DeviceDialogs
