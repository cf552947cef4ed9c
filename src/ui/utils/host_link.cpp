/*
 * Keeps a socket link to the host core alive and reports its state. attempt() starts a
 * SocketConnector; success wraps the transport in a MethodChannel and resets the back-off, while a
 * failure or a close of the current channel schedules the single-shot retry timer by the back-off,
 * which calls attempt() again. The newest HostLink is the current one, and HostLinkStatus follows
 * it, re-emitting changed on each state change and each loaded translation.
 */
#include "host_link.h"

#include "host/method_channel.h"
#include "host/socket_transport.h"
#include "utils/translation.h"

#include <algorithm>

namespace {
QPointer<HostLink> s_current;
} // namespace

int ReconnectBackoff::next()
{
    // With 500 and 10000: waits of 500, 1000, 2000, 4000, 8000, then 10000 each time.
    const int wait = m_nextMs;
    m_nextMs = std::min(m_maxMs, m_nextMs * 2);
    return wait;
}

HostLink::HostLink(const QString &address, ReconnectBackoff backoff, int connectTimeoutMs, QObject *parent)
    : QObject(parent), m_address(address), m_backoff(backoff), m_connectTimeoutMs(connectTimeoutMs)
{
    // Throws before anything is wired up, so a bad address never becomes the current link.
    host::SocketTransport::checkAddress(address);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &HostLink::attempt);
    s_current = this;
    HostLinkStatus::instance()->follow(this);
}

HostLink::~HostLink()
{
    // Only the current link detaches the status; destroying an older link leaves the newer one
    // followed.
    if (s_current == this) HostLinkStatus::instance()->follow(nullptr);
    // Deleted directly so a pending attempt cannot signal into this object while it is being
    // destroyed.
    delete m_connector.data();
    // Waiters on the channel's calls fail here, not after the link is gone.
    m_channel.reset();
}

void HostLink::start()
{
    // A connector, a channel or a scheduled retry means the link is already running.
    if (m_connector || m_channel || m_retry.isActive()) return;
    attempt();
}

// Null while Connecting or Waiting, even though m_channel may still hold the closed channel.
host::MethodChannel *HostLink::channel() const { return m_state == State::Connected ? m_channel.get() : nullptr; }

bool HostLink::isUp() const { return m_state == State::Connected && m_channel && m_channel->isOpen(); }

HostLink *HostLink::current() { return s_current.data(); }

void HostLink::attempt()
{
    setState(State::Connecting);
    auto *connector = new host::SocketConnector(m_address, m_connectTimeoutMs, this);
    m_connector = connector;
    connect(connector, &host::SocketConnector::connected, this, [this, connector](host::SocketTransport *transport) {
        // deleteLater, not delete: the connector is still emitting this signal.
        connector->deleteLater();
        onConnected(transport);
    });
    connect(connector, &host::SocketConnector::failed, this, [this, connector](const QString &reason) {
        connector->deleteLater();
        scheduleRetry();
        // Carries the delay scheduleRetry just chose.
        emit attemptFailed(reason, m_retryDelayMs);
    });
    connector->start();
}

void HostLink::onConnected(host::SocketTransport *transport)
{
    // The channel of the previous connection is closed by now; calls still
    // unwinding from it hold no pointer to it (the bridge keeps a QPointer).
    if (m_channel) m_channel.release()->deleteLater();
    m_channel = std::make_unique<host::MethodChannel>(std::unique_ptr<host::Transport>(transport));
    host::MethodChannel *channel = m_channel.get();
    connect(channel, &host::MethodChannel::closed, this,
            [this, channel](const QString &reason) { onClosed(channel, reason); });
    m_backoff.reset();
    // Cleared before the state change, so stateChanged listeners already see isDown() false.
    m_down = false;
    setState(State::Connected);
    emit connected(channel);
}

void HostLink::onClosed(host::MethodChannel *channel, const QString &reason)
{
    // A close from an older channel, or while not Connected, is ignored, so one loss schedules one
    // retry.
    if (channel != m_channel.get() || m_state != State::Connected) return;
    scheduleRetry();
    emit lost(reason);
}

void HostLink::scheduleRetry()
{
    m_retryDelayMs = m_backoff.next();
    // Set before setState, so HostLinkStatus reads down() true when it reacts to stateChanged.
    m_down = true;
    m_retry.start(m_retryDelayMs);
    setState(State::Waiting);
}

void HostLink::setState(State state)
{
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

// ---------------------------------------------------------------------------

HostLinkStatus *HostLinkStatus::instance()
{
    static HostLinkStatus *status = [] {
        auto *s = new HostLinkStatus;
        // Created on first use and never deleted; C++ ownership stops the QML engine from
        // destroying the object create() returns.
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return status;
}

HostLinkStatus::HostLinkStatus()
{
    // The strip text is translated, so a newly loaded table has to re-notify QML.
    connect(Translation::notifier(), &TranslationSignals::loaded, this, &HostLinkStatus::changed);
}

void HostLinkStatus::follow(HostLink *link)
{
    // Cuts every connection from the old link before following the new one.
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (link) connect(link, &HostLink::stateChanged, this, &HostLinkStatus::changed);
    emit changed();
}

bool HostLinkStatus::down() const { return m_link && m_link->isDown(); }

QString HostLinkStatus::text() const
{
    return TS(QStringLiteral("The connection to the host core was lost. Reconnecting..."));
}
