#pragma once

#include "buttons/analog_value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Arg;

// What a device dialog shows and does; its view only lays it out. A value is
// written only by the dialog's "OK" (or "Auto"); when the write succeeds the
// state asks its view to close (done), when it fails the dialog stays open.
class DeviceDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool light READ light CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    DeviceDialogState(QString id, QString title, QObject *parent = nullptr);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &title() const { return m_title; }
    // Black controls on a light configuration theme, white on a dark one.
    [[nodiscard]] static bool light();
    [[nodiscard]] bool busy() const { return m_busy; }

Q_SIGNALS:
    void done();
    void busyChanged();

protected:
    // Runs the writes in order, then closes; the first failure is shown and
    // keeps the dialog open. Another "OK" while they run is ignored.
    void write(std::vector<std::pair<QString, std::vector<Arg>>> calls);

private:
    QString m_id;
    QString m_title;
    bool m_busy = false;
};

// The set-point dialog of an analog device.
class AnalogDialogState : public DeviceDialogState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    Q_PROPERTY(bool automatable READ automatable CONSTANT)
    Q_PROPERTY(QString minText READ minText CONSTANT)
    Q_PROPERTY(QString maxText READ maxText CONSTANT)
    Q_PROPERTY(AnalogValue *analog READ analog CONSTANT)
public:
    AnalogDialogState(QString id, QString title, bool automatable, QString minText, QString maxText,
                      AnalogValue *analog);

    [[nodiscard]] bool automatable() const { return m_automatable; }
    [[nodiscard]] const QString &minText() const { return m_minText; }
    [[nodiscard]] const QString &maxText() const { return m_maxText; }
    [[nodiscard]] AnalogValue *analog() const { return m_analog; }

    // Writes the value in its decimal form.
    Q_INVOKABLE void confirm();
    // Hands the device back to its automatic value.
    Q_INVOKABLE void setAuto();

    // Null, after logging the limits, when the device has no usable limits.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<AnalogDialogState>> load(QString id);

private:
    bool m_automatable;
    QString m_minText;
    QString m_maxText;
    AnalogValue *m_analog;
};

// One entry of an enumeration or bit field as the host core lists it.
struct EnabledState {
    qint64 value = 0; // the enumeration's value, or the bit number
    QString label;
    QString clearLabel; // bit fields: shown while the bit is clear; null when absent
    friend bool operator==(const EnabledState &, const EnabledState &) = default;
};

// The enabled-state list: a JSON array of [integer, label] or, for bit fields,
// [bit, label, label while clear]; nullopt for any other shape.
[[nodiscard]] std::optional<QList<EnabledState>> parseEnabledStates(const QString &json);
// A raw value as a 64-bit integer (also written above 2^63 - 1); nullopt otherwise.
[[nodiscard]] std::optional<qint64> parseRawValue(const QString &text);
// Bit n of a mask; bits outside 0 to 63 are never set and never flip.
[[nodiscard]] bool bitSet(qint64 mask, qint64 bit);
[[nodiscard]] qint64 flipBit(qint64 mask, qint64 bit);

// The enumeration dialog (one choice) and the bit-field dialog (several).
class ChoiceDialogState : public DeviceDialogState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    Q_PROPERTY(bool multiple READ multiple CONSTANT)
    // One map per state: label, checked.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
public:
    ChoiceDialogState(QString id, QString title, bool multiple, QList<EnabledState> states, qint64 value);

    [[nodiscard]] bool multiple() const { return m_multiple; }
    [[nodiscard]] QVariantList entries() const;
    // The chosen enumeration value, or the bit mask.
    [[nodiscard]] qint64 value() const { return m_value; }

    // Enumeration: selects the entry's value. Bit field: flips its bit.
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void confirm();

    // Null when the raw value is unknown or no state is enabled.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<ChoiceDialogState>> loadEnumeration(QString id);
    [[nodiscard]] static QCoro::Task<std::unique_ptr<ChoiceDialogState>> loadBitField(QString id);

Q_SIGNALS:
    void entriesChanged();

private:
    bool m_multiple;
    QList<EnabledState> m_states;
    qint64 m_value;
};

// The dialog of a text device.
class TextDialogState : public DeviceDialogState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    TextDialogState(QString id, QString title, QString text);
    [[nodiscard]] const QString &text() const { return m_text; }
    // Writes the field's text.
    Q_INVOKABLE void confirm(const QString &text);

    [[nodiscard]] static QCoro::Task<std::unique_ptr<TextDialogState>> load(QString id);

private:
    QString m_text;
};

// Several analog values set together; "OK" writes them one after another.
class MultiAnalogDialogState : public DeviceDialogState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device dialogs")
    // AnalogValue objects, in the order of the children.
    Q_PROPERTY(QVariantList analogs READ analogObjects CONSTANT)
public:
    MultiAnalogDialogState(QString id, QString title, QList<AnalogValue *> analogs);
    [[nodiscard]] const QList<AnalogValue *> &analogs() const { return m_analogs; }
    [[nodiscard]] QVariantList analogObjects() const
    {
        QVariantList list;
        for (AnalogValue *a : m_analogs) list.append(QVariant::fromValue<QObject *>(a));
        return list;
    }
    Q_INVOKABLE void confirm();

    // Throws when a child has no usable numbers.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<MultiAnalogDialogState>>
    load(QString id, std::optional<std::vector<std::pair<QString, QString>>> analogs, std::optional<QString> title);

private:
    QList<AnalogValue *> m_analogs;
};

// A device's name as a dialog title: the host's name in the configuration's language.
[[nodiscard]] QCoro::Task<QString> translatedName(QString id, bool cached);
