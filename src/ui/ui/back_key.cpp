#include "back_key.h"

#include "model/gc.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The popup on top of the window's overlay (popups are drawn there, last on top), or null.
QObject *topmostPopup(QQuickWindow *window)
{
    QQuickItem *top = nullptr;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay")) continue;
        for (QQuickItem *item : child->childItems()) {
            if (!item->inherits("QQuickPopupItem") || !item->isVisible()) continue;
            if (!top || item->z() >= top->z()) top = item;
        }
    }
    // A popup's item is a QObject child of its popup.
    return top ? top->parent() : nullptr;
}

// Delivers a back key press to `receiver` (the window: its focus item and up; an item: it
// and its Keys handlers); true when someone took it.
bool deliverBack(QObject *receiver)
{
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    back.ignore(); // stays ignored when nobody has the focus
    QCoreApplication::sendEvent(receiver, &back);
    return back.isAccepted();
}

} // namespace

void BackKey::install(QQuickWindow *window)
{
    if (!window || window->findChild<BackKey *>(QString(), Qt::FindDirectChildrenOnly)) return;
    window->installEventFilter(new BackKey(window));
}

BackKey::BackKey(QQuickWindow *window) : QObject(window), m_window(window) {}

bool BackKey::isBack(const QKeyEvent *event) const
{
    if (event->key() == Qt::Key_Back) return true;
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && GC::isDesktop();
}

bool BackKey::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the parent, a plain QObject: while the window is being destroyed
    // it still sends events, and is no longer a QQuickWindow to a typed pointer.
    if (m_delivering || watched != parent()) return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isBack(key)) return false;
    if (event->type() == QEvent::KeyPress) goBack();
    return true; // the release too: nothing else sees half a back press
}

void BackKey::goBack()
{
    // A popup that takes the back itself (it closes on Escape) closes, whatever has the
    // focus; one that does not (a progress dialog) keeps the back from reaching the page under it.
    if (QObject *popup = topmostPopup(m_window)) {
        const int closeOnEscape = 0x10; // Popup.CloseOnEscape
        if (popup->property("closePolicy").toInt() & closeOnEscape) {
            // A dialog is rejected (its "Cancel"), any other popup closed.
            const bool dialog = popup->metaObject()->indexOfMethod("reject()") >= 0;
            QMetaObject::invokeMethod(popup, dialog ? "reject" : "close");
        }
        return;
    }
    m_delivering = true;
    const QPointer<QQuickWindow> window = m_window;
    bool taken = deliverBack(window);
    Navigator *root = Navigator::root();
    if (!taken && window && root && root->currentPage()) taken = deliverBack(root->currentPage());
    m_delivering = false;
    if (!taken && window && root && root->canPop()) root->pop();
}
