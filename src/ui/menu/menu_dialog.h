#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <memory>

class QQuickItem;

// A dialog whose every rule lives in C++: a title, a message or a one-line
// text field, a linear progress bar while busy, and a row of buttons. The view
// (MenuDialogView.qml) only lays it out and hands each press back as a
// choice. The owner (usually a coroutine) keeps it alive; the view goes with it.
class MenuDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the actions that show it")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasField READ hasField NOTIFY changed)
    Q_PROPERTY(QString fieldHint READ fieldHint NOTIFY changed)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed) // [{id, text}], in order
public:
    struct Button {
        QString id;
        QString text;
    };

    explicit MenuDialog(QObject *parent = nullptr);
    ~MenuDialog() override;

    // Builds the view for the route of `context` (else of the root view; Popups::open),
    // themed by the configuration, and opens it. False when there is no window.
    bool open(QQuickItem *context);
    // Closes the view; a later choice() answers at once with an empty text.
    void close();
    [[nodiscard]] bool isOpen() const { return m_view && !m_closed; }
    [[nodiscard]] QObject *view() const { return m_view; }
    // Every dialog whose view is open, oldest first.
    [[nodiscard]] static QList<MenuDialog *> openDialogs();

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool hasField() const { return m_hasField; }
    [[nodiscard]] QString fieldHint() const { return m_fieldHint; }
    [[nodiscard]] QString fieldText() const { return m_fieldText; }
    [[nodiscard]] QVariantList buttons() const;
    [[nodiscard]] QStringList buttonIds() const;
    [[nodiscard]] QStringList buttonTexts() const;

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    void setBusy(bool busy);
    void setField(const QString &text, const QString &hint);
    void setFieldText(const QString &text);
    void setButtons(const QList<Button> &buttons);

    // The id of the next button pressed while someone waits here; an empty
    // text when the dialog is (or gets) closed another way: back, the window
    // going away. Presses while nobody waits (an action still running) are dropped.
    [[nodiscard]] QCoro::Task<QString> choice();

    Q_INVOKABLE void choose(const QString &id);
    // The view closed by itself (back, a tap outside).
    Q_INVOKABLE void dismissed();

Q_SIGNALS:
    void changed();
    void fieldTextChanged();
    void chosen(const QString &id);

private:
    void answer(const QString &id);

    QPointer<QObject> m_view;
    bool m_closed = false;
    bool m_waiting = false;
    bool m_answered = false;
    QString m_title;
    QString m_message;
    bool m_busy = false;
    bool m_hasField = false;
    QString m_fieldHint;
    QString m_fieldText;
    QList<Button> m_buttons;
};

// Owns a dialog from a coroutine: deleted after the event that ended the wait
// has been handled, never in the middle of it.
struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object) object->deleteLater();
    }
};
using MenuDialogPtr = std::unique_ptr<MenuDialog, DeleteLater>;
