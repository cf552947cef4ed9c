/*
 * A Screen owns a navigator made as its QObject child and an embedded observer registered on it
 * for the Screen's whole life. The observer reports group ids through a queued UI-thread task.
 */
#include "screen.h"

#include "ui/navigator.h"
#include "utils/ui_thread.h"

void ScreenOnGroupChangeNavigatorObserver::didPush(const QVariant &route, const QVariant &) { report(route); }

void ScreenOnGroupChangeNavigatorObserver::didPop(const QVariant &, const QVariant &previous) { report(previous); }

void ScreenOnGroupChangeNavigatorObserver::report(const QVariant &arguments)
{
    const QString id = arguments.isValid() && !arguments.isNull() ? arguments.toString() : QString();
    // The task holds only a weak reference, so a report still queued after the observer is
    // destroyed calls nothing.
    std::weak_ptr<bool> alive = m_alive;
    UiThread::runLater([alive, callback = m_callback, id] {
        if (alive.lock() && callback) callback(id);
    });
}

Screen::Screen(QString configId, QString icon, QString id, QString name, bool isSchedulers,
               ScreenOnGroupChangeNavigatorObserver::Callback onGroupChange, QObject *parent)
    : QObject(parent),
      m_configId(std::move(configId)),
      m_icon(std::move(icon)),
      m_id(std::move(id)),
      m_name(std::move(name)),
      m_isSchedulers(isSchedulers),
      m_observer(std::move(onGroupChange)),
      m_navigator(new Navigator(this))
{
    m_navigator->addObserver(&m_observer);
}

// m_observer is destroyed before ~QObject deletes the child navigator, so it must leave the
// navigator's list here.
Screen::~Screen() { m_navigator->removeObserver(&m_observer); }
