#include "menu_dialog.h"

#include "model/config_theme.h"
#include "ui/navigator.h"
#include "utils/log.h"
#include "utils/ui_utils.h"

#include <QCoro/QCoroSignal>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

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
    // Over the whole window the context is shown in, not over the context itself.
    QQuickItem *parent = context && context->window() ? context->window()->contentItem() : UiUtils::rootContext();
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine && parent) engine = qmlEngine(parent);
    // A window's content item is made by the window, not by QML: ask the window.
    if (!engine && parent && parent->window()) engine = qmlEngine(parent->window());
    if (!engine && Navigator::root()) engine = qmlEngine(Navigator::root());
    if (!engine || !parent) {
        Log::warn(QStringLiteral("No window to show the dialog \"") + m_title + QStringLiteral("\" on"));
        return false;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Veltrano/menu/MenuDialogView.qml")));
    QObject *view = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(this)}, {QStringLiteral("parent"), QVariant::fromValue(parent)}},
        engine->rootContext());
    if (!view) {
        Log::error(QStringLiteral("Dialog: ") + component.errorString());
        return false;
    }
    QJSEngine::setObjectOwnership(view, QJSEngine::CppOwnership);
    view->setParent(parent); // goes with the window
    ConfigTheme::applyDialogTheme(view);
    m_view = view;
    m_closed = false;
    // The window may take the view with it: whoever waits hears of it.
    connect(view, &QObject::destroyed, this, [this] { dismissed(); });
    QMetaObject::invokeMethod(view, "open");
    return true;
}

void MenuDialog::close()
{
    if (m_closed) return;
    m_closed = true;
    if (m_view) {
        QObject *view = m_view;
        QObject::connect(view, SIGNAL(closed()), view, SLOT(deleteLater()));
        QMetaObject::invokeMethod(view, "close");
    }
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
    // The owner keeps this dialog alive while it waits here.
    const QString id = co_await qCoro(this, &MenuDialog::chosen);
    m_waiting = false;
    co_return id;
}

void MenuDialog::choose(const QString &id)
{
    if (!m_waiting || m_closed) return;
    emit chosen(id);
}

void MenuDialog::dismissed()
{
    if (m_closed && !m_waiting) return;
    m_closed = true;
    if (m_waiting) emit chosen(QString());
}
