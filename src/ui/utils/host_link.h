#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

#include <memory>

namespace host {
class MethodChannel;
class SocketConnector;
class SocketTransport;
} // namespace host

// The waits between attempts to reach the host core: `firstMs`, doubled after
// each failed attempt up to `maxMs`, and back to `firstMs` once connected.
class ReconnectBackoff {
public:
    ReconnectBackoff(int firstMs = 500, int maxMs = 10000) : m_firstMs(firstMs), m_maxMs(maxMs), m_nextMs(firstMs) {}
    // The wait before the next attempt; the one after it doubles.
    int next();
    void reset() { m_nextMs = m_firstMs; }

private:
    int m_firstMs;
    int m_maxMs;
    int m_nextMs;
};

// The app's link to an external host core over a socket. It owns the socket's
// method channel and keeps the link up: a failed attempt or a lost connection
// schedules the next attempt by the back-off, and nothing blocks the UI thread.
// `connected` is emitted for every new connection; the host core behind it may
// be a fresh process that knows nothing of an earlier session.
class HostLink : public QObject {
    Q_OBJECT
public:
    enum class State {
        Connecting, // an attempt is under way
        Connected,
        Waiting,    // down: the next attempt is scheduled
    };
    Q_ENUM(State)

    // Throws std::runtime_error for an address that is not "unix:PATH" or "tcp:HOST:PORT".
    explicit HostLink(const QString &address, ReconnectBackoff backoff = {}, int connectTimeoutMs = 5000,
                      QObject *parent = nullptr);
    ~HostLink() override;

    // The first attempt (from the event loop).
    void start();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const QString &address() const { return m_address; }
    // The channel of the current connection; null while down.
    [[nodiscard]] host::MethodChannel *channel() const;
    // Whether the link is up: connected and its socket still open.
    [[nodiscard]] bool isUp() const;
    // The wait before the scheduled attempt (while Waiting), in milliseconds.
    [[nodiscard]] int retryDelayMs() const { return m_retryDelayMs; }
    // Down after a failed attempt or a lost connection, until connected again
    // (the first attempt at start does not count as down yet).
    [[nodiscard]] bool isDown() const { return m_down; }

    // The app's link while one exists (none with the embedded host core).
    [[nodiscard]] static HostLink *current();

Q_SIGNALS:
    void stateChanged(HostLink::State state);
    void connected(host::MethodChannel *channel);
    // An established connection went down.
    void lost(const QString &reason);
    // An attempt failed; the next follows after `retryDelayMs`.
    void attemptFailed(const QString &reason, int retryDelayMs);

private:
    void attempt();
    void onConnected(host::SocketTransport *transport);
    void onClosed(host::MethodChannel *channel, const QString &reason);
    void scheduleRetry();
    void setState(State state);

    QString m_address;
    ReconnectBackoff m_backoff;
    int m_connectTimeoutMs;
    State m_state = State::Waiting;
    bool m_down = false;
    int m_retryDelayMs = 0;
    QTimer m_retry;
    QPointer<host::SocketConnector> m_connector;
    std::unique_ptr<host::MethodChannel> m_channel;
};

// What the root view shows of the link: the strip while the host core cannot
// be reached. Follows HostLink::current(); without a link it never shows.
class HostLinkStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool down READ down NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
public:
    static HostLinkStatus *instance();
    static HostLinkStatus *create(QQmlEngine *, QJSEngine *) { return instance(); }

    [[nodiscard]] bool down() const;
    // In the application language when a table was loaded, else in English:
    // the host core that would supply the table is what is missing.
    [[nodiscard]] QString text() const;

Q_SIGNALS:
    void changed();

private:
    friend class HostLink;
    HostLinkStatus();
    void follow(HostLink *link);
    QPointer<HostLink> m_link;
};
