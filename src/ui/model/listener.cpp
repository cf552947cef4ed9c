#include "listener.h"

#include <QVariant>

#include <algorithm>

void Listener::operator()() const
{
    if (!m_target) return;
    // Keeps the target alive should the callback drop the last copy of it.
    const std::shared_ptr<Target> target = m_target;
    try {
        target->call();
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

quint64 Listener::serialOf(QObject *object)
{
    static quint64 next = 0;
    static const char *const kProperty = "_veltrano_listener_serial";
    const QVariant known = object->property(kProperty);
    if (known.isValid()) return known.toULongLong();
    const quint64 serial = ++next;
    object->setProperty(kProperty, serial);
    return serial;
}

bool ListenerSet::add(Listener listener)
{
    if (contains(listener)) return false;
    m_listeners.push_back(std::move(listener));
    return true;
}

bool ListenerSet::remove(const Listener &listener)
{
    return std::erase(m_listeners, listener) > 0;
}

bool ListenerSet::contains(const Listener &listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void ListenerSet::callAll() const
{
    // A copy: a listener may add or remove listeners while we go.
    const std::vector<Listener> snapshot = m_listeners;
    for (const Listener &listener : snapshot) listener();
}
