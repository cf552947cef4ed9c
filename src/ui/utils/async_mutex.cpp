/*
 * Keeps AsyncMutex's lock state: tryAcquire takes a free lock, and release either frees it or
 * hands it to the oldest queued coroutine.
 */
#include "async_mutex.h"

#include <QCoreApplication>
#include <QMetaObject>

bool AsyncMutex::tryAcquire()
{
    if (m_locked) return false;
    m_locked = true;
    return true;
}

void AsyncMutex::release()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // Hand-over: the lock stays taken on behalf of the oldest waiter.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    // Without an application object there is no loop, so the waiter resumes directly.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [next] { next.resume(); }, Qt::QueuedConnection);
    else
        next.resume();
}
