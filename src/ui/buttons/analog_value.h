#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

// The arithmetic of a set-point: limits, steps and the decimal text a value
// travels as. Pure functions.
namespace SetPoint {
// The write precision as a step: 1.0 when unknown, and also when it is not
// above 0 (such a step would never move the value, or move it past a limit).
[[nodiscard]] double usableStep(std::optional<double> step);
// Slider divisions: (max - min) / step, truncated, at least 1.
[[nodiscard]] int divisions(double min, double max, double step);
[[nodiscard]] double clamp(double value, double min, double max);
// One step down, not below min; one step up, not above max.
[[nodiscard]] double minus(double value, double step, double min);
[[nodiscard]] double plus(double value, double step, double max);
// The shortest text that reads back as the same number, with ".0" for whole
// numbers ("21.0", "21.5"); exponent form below 1e-6 and from 1e21.
[[nodiscard]] QString decimalText(double value);
} // namespace SetPoint

// One analog device being set in a dialog: its limits, step and value, and
// the value's text as the host core formats it. "-", "+" and the slider
// change the value at once; the text follows when the host has formatted it
// (the last answer to arrive wins, the value is always the latest).
class AnalogValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(double step READ step CONSTANT)
    Q_PROPERTY(int divisions READ divisions CONSTANT)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)
public:
    AnalogValue(QString id, QString label, double min, double max, double step, double value, QString valueText,
                QObject *parent = nullptr);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] double min() const { return m_min; }
    [[nodiscard]] double max() const { return m_max; }
    [[nodiscard]] double step() const { return m_step; }
    [[nodiscard]] int divisions() const { return SetPoint::divisions(m_min, m_max, m_step); }
    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] const QString &valueText() const { return m_valueText; }

    Q_INVOKABLE void decrement();
    Q_INVOKABLE void increment();
    // The slider moved; a position equal to the value changes nothing.
    Q_INVOKABLE void slideTo(double value);

    // "analogDevice::formatWriteValue" of a value.
    [[nodiscard]] static QCoro::Task<QString> format(QString id, double value);

Q_SIGNALS:
    void valueChanged();
    void valueTextChanged();

private:
    void setValue(double value);

    QString m_id;
    QString m_label;
    double m_min;
    double m_max;
    double m_step;
    double m_value;
    QString m_valueText;
};
