#include "navigator.h"

#include "utils/log.h"

namespace {
QPointer<Navigator> s_root;
}

Navigator *Navigator::root() { return s_root.data(); }
void Navigator::makeRoot() { s_root = this; }

void Navigator::setView(QQuickItem *view)
{
    if (m_view == view) return;
    if (m_view) disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view) connect(m_view, SIGNAL(depthChanged()), this, SIGNAL(depthChanged()));
    emit viewChanged();
    emit depthChanged();
}

int Navigator::depth() const { return m_view ? m_view->property("depth").toInt() : 0; }

QQuickItem *Navigator::currentPage() const
{
    return m_view ? qvariant_cast<QQuickItem *>(m_view->property("currentItem")) : nullptr;
}

void Navigator::push(const QUrl &page, const QVariantMap &properties)
{
    if (!m_view) return;
    QMetaObject::invokeMethod(m_view, "push", Q_ARG(QVariant, page), Q_ARG(QVariant, properties));
}

void Navigator::pushReplacement(const QUrl &page, const QVariantMap &properties)
{
    if (!m_view) return;
    QMetaObject::invokeMethod(m_view, "replace", Q_ARG(QVariant, page), Q_ARG(QVariant, properties));
}

void Navigator::replaceAll(const QUrl &page, const QVariantMap &properties)
{
    if (!m_view) return;
    QMetaObject::invokeMethod(m_view, "clear");
    push(page, properties);
}

bool Navigator::pop()
{
    if (!canPop()) return false;
    QMetaObject::invokeMethod(m_view, "pop");
    return true;
}
