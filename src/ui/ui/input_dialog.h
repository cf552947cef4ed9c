#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

// One text field of an input dialog.
struct InputField {
    QString label;           // above the field; none when empty
    QString hint;            // shown while the field is empty
    QString text;            // what it starts with
    bool obscured = false;   // shown as "•"; the toolkit then allows paste but no copy or cut
    int maxLength = 0;       // 0: no limit
    QString mask;            // a MaskTextInputFormatter mask, e.g. "H-####-####-####"
    bool upperCase = false;  // typed letters become capitals
    bool focus = false;      // takes the keyboard when the dialog opens
    [[nodiscard]] QVariantMap toMap() const;
    // An obscured field of at most `maxLength` characters that takes the keyboard.
    [[nodiscard]] static InputField password(int maxLength);
};

// A dialog of a few text fields (and, optionally, a switch that hides them)
// with "Cancel" and "OK". "OK" hands the texts to `onOk`, which decides
// whether the dialog closes (a wrong password keeps it open with a toast).
class InputDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InputDialog")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList fields READ fields CONSTANT)
    // A tap outside closes it (as "Cancel"); Escape and back always do.
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(bool hasSwitch READ hasSwitch CONSTANT)
    Q_PROPERTY(bool switchOn READ switchOn WRITE setSwitchOn NOTIFY switchOnChanged)
    // The switch row's label: `switchOnLabel` or `switchOffLabel`.
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY switchOnChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    // The texts (trimmed) and the switch; true closes the dialog as accepted.
    using OkHandler = std::function<QCoro::Task<bool>(QStringList texts, bool switchOn, QQuickItem *context)>;

    InputDialogState(QString title, std::vector<InputField> fields, OkHandler onOk, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QVariantList fields() const;
    [[nodiscard]] bool dismissible() const { return m_dismissible; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    [[nodiscard]] bool hasSwitch() const { return m_hasSwitch; }
    // A switch row above the fields; the fields show only while it is off.
    void setSwitch(bool on, QString onLabel, QString offLabel);
    [[nodiscard]] bool switchOn() const { return m_switchOn; }
    void setSwitchOn(bool on);
    [[nodiscard]] QString switchLabel() const { return m_switchOn ? m_switchOnLabel : m_switchOffLabel; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool accepted() const { return m_accepted; }
    [[nodiscard]] const QStringList &texts() const { return m_texts; }

    // "OK" with what the fields hold; ignored while an earlier "OK" is being checked.
    Q_INVOKABLE void ok(const QStringList &texts, QQuickItem *context = nullptr);
    [[nodiscard]] QCoro::Task<void> okTask(QStringList texts, QPointer<QQuickItem> context);

Q_SIGNALS:
    void switchOnChanged();
    void busyChanged();
    void done();

private:
    QString m_title;
    std::vector<InputField> m_fields;
    OkHandler m_onOk;
    bool m_dismissible = true;
    bool m_hasSwitch = false;
    bool m_switchOn = false;
    QString m_switchOnLabel, m_switchOffLabel;
    bool m_busy = false;
    bool m_accepted = false;
    QStringList m_texts;
};

class InputDialog {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/ui/InputDialog.qml")};
    // Opens the dialog for the route of `context` and finishes when it has
    // closed: the trimmed texts of the "OK" that closed it, null otherwise.
    [[nodiscard]] static QCoro::Task<std::optional<QStringList>> exec(QQuickItem *context,
                                                                      std::unique_ptr<InputDialogState> state);
    // Every field trimmed at both ends.
    [[nodiscard]] static QStringList trimmed(const QStringList &texts);
};

// A message with a title and a row of buttons. finishes with the index of
// the button pressed, or null when the dialog was closed otherwise.
class AlertDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AlertDialog")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QStringList buttons READ buttons CONSTANT)
public:
    AlertDialogState(QString title, QString message, QStringList buttons)
        : m_title(std::move(title)), m_message(std::move(message)), m_buttons(std::move(buttons)) {}
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QStringList buttons() const { return m_buttons; }
    [[nodiscard]] std::optional<int> chosen() const { return m_chosen; }
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void done();

private:
    QString m_title, m_message;
    QStringList m_buttons;
    std::optional<int> m_chosen;
};

class AlertDialog {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/ui/AlertDialog.qml")};
    // Button captions are shown as given (pass them through TSU).
    [[nodiscard]] static QCoro::Task<std::optional<int>> exec(QQuickItem *context, QString title, QString message,
                                                              QStringList buttons);
};
