#include "menu_dialog.h"

#include "ui/popups.h"

#include <QCoro/QCoroSignal>
#include <QUrl>

namespace {
QList<MenuDialog *> s_dialogs;
}

MenuDialog::MenuDialog(QObject *parent) : QObject(parent) { s_dialogs.append(this); }

MenuDialog::~MenuDialog()
{
    s_dialogs.removeOne(this);
    // At once, so the view never shows without its controller. The owner
    // deletes this dialog from the event loop, never from the view's own handlers.
    delete m_view.data();
}

QList<MenuDialog *> MenuDialog::openDialogs()
{
    QList<MenuDialog *> open;
    for (MenuDialog *d : s_dialogs)
        if (d->isOpen()) open.append(d);
    return open;
}

bool MenuDialog::open(QQuickItem *context)
{
    QObject *view = Popups::open(context, QUrl(QStringLiteral("qrc:/Veltrano/menu/MenuDialogView.qml")),
                                 {{QStringLiteral("controller"), QVariant::fromValue(this)}},
                                 QStringLiteral("the dialog \"") + m_title + u'"');
    if (!view) return false;
    m_view = view;
    m_closed = false;
    // Its route may take the view with it: whoever waits hears of it.
    connect(view, &QObject::destroyed, this, [this] { dismissed(); });
    return true;
}

void MenuDialog::close()
{
    if (m_closed) return;
    m_closed = true;
    // Deleted once closed (Popups).
    if (m_view) QMetaObject::invokeMethod(m_view, "close");
}

QVariantList MenuDialog::buttons() const
{
    QVariantList list;
    for (const Button &b : m_buttons) list.append(QVariantMap{{QStringLiteral("id"), b.id}, {QStringLiteral("text"), b.text}});
    return list;
}

QStringList MenuDialog::buttonIds() const
{
    QStringList ids;
    for (const Button &b : m_buttons) ids.append(b.id);
    return ids;
}

QStringList MenuDialog::buttonTexts() const
{
    QStringList texts;
    for (const Button &b : m_buttons) texts.append(b.text);
    return texts;
}

void MenuDialog::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void MenuDialog::setMessage(const QString &message)
{
    m_message = message;
    emit changed();
}

void MenuDialog::setBusy(bool busy)
{
    m_busy = busy;
    emit changed();
}

void MenuDialog::setField(const QString &text, const QString &hint)
{
    m_hasField = true;
    m_fieldHint = hint;
    emit changed();
    setFieldText(text);
}

void MenuDialog::setFieldText(const QString &text)
{
    if (text == m_fieldText) return;
    m_fieldText = text;
    emit fieldTextChanged();
}

void MenuDialog::setButtons(const QList<Button> &buttons)
{
    m_buttons = buttons;
    emit changed();
}

QCoro::Task<QString> MenuDialog::choice()
{
    if (!isOpen()) co_return QString();
    m_waiting = true;
    m_answered = false;
    // The owner keeps this dialog alive while it waits here.
    const QString id = co_await qCoro(this, &MenuDialog::chosen);
    m_waiting = false;
    co_return id;
}

void MenuDialog::answer(const QString &id)
{
    // The waiter resumes from the event loop: one answer per wait, or it would resume twice.
    if (!m_waiting || m_answered) return;
    m_answered = true;
    emit chosen(id);
}

void MenuDialog::choose(const QString &id)
{
    if (m_closed) return;
    answer(id);
}

void MenuDialog::dismissed()
{
    if (m_closed && !m_waiting) return;
    m_closed = true;
    answer(QString());
}
