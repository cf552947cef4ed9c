#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

class HostLink;
class QQmlApplicationEngine;
namespace host { class MethodChannel; }

// The user interface over an external host core. The window shows at once,
// with the strip while the host core cannot be reached. Every connection of
// the link starts over from the start-up sequence: the pages of the previous
// connection are dropped and what the user interface kept of its host core
// is forgotten first, since the host core may be a fresh process.
class HostSession : public QObject {
    Q_OBJECT
public:
    HostSession(HostLink *link, QQmlApplicationEngine *engine, QObject *parent = nullptr);

    // Shows the window and starts the link. False when the window cannot be made.
    bool start();
    // Start-ups finished so far (one per connection that got that far).
    [[nodiscard]] int startUps() const { return m_startUps; }

    // Forgets what the user interface kept of a host core: caches, listener
    // registrations, the start-up signal, the loaded configuration's facts.
    static void forgetHostState();

Q_SIGNALS:
    // A start-up over a new connection has finished.
    void startedUp();
    // A start-up failed while its host core was still there: retrying would
    // fail the same way.
    void failed(const QString &reason);

private:
    void onConnected(host::MethodChannel *channel);
    QCoro::Task<void> startSession(quint64 session, QPointer<host::MethodChannel> channel);

    QPointer<HostLink> m_link;
    QQmlApplicationEngine *m_engine;
    quint64 m_session = 0;
    int m_startUps = 0;
};
