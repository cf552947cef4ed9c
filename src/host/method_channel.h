#pragma once

#include "codec.h"
#include "future.h"
#include "transport.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace host {

inline const QString kChannelName = QStringLiteral("eu.veltrano.app/mc");

// What came back for one invoke().
struct MethodResult {
    enum class Kind {
        Success,        // the other side answered with a value
        Error,          // it answered with an error envelope
        NotImplemented, // it has no handler for the call
        ChannelFailure, // the link failed before an answer arrived
    };
    Kind kind = Kind::ChannelFailure;
    Value value;
    codec::MethodError error;  // for Error
    QString failure;           // for ChannelFailure

    [[nodiscard]] static MethodResult success(Value v) { return {Kind::Success, std::move(v), {}, {}}; }
    [[nodiscard]] static MethodResult failed(QString why) { return {Kind::ChannelFailure, {}, {}, std::move(why)}; }
};

// Answers one inbound call exactly once. Copies share the answer; when the
// last copy goes away unanswered, "not implemented" is sent so the caller never hangs.
class Responder {
public:
    void success(const Value &result) const;
    void error(const codec::MethodError &error) const;
    void notImplemented() const;
    [[nodiscard]] bool answered() const;

private:
    friend class MethodChannel;
    struct State;
    std::shared_ptr<State> m_state;
};

// A named, bidirectional method channel over a transport. Either side may
// invoke the other; every call gets exactly one reply.
class MethodChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(codec::MethodCall &&call, Responder responder)>;

    // Takes ownership of the transport.
    explicit MethodChannel(std::unique_ptr<Transport> transport, QString name = kChannelName,
                           QObject *parent = nullptr);
    ~MethodChannel() override;

    [[nodiscard]] Future<MethodResult> invoke(const QString &method, const Value &argument);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] int pendingCount() const { return int(m_pending.size()); }
    [[nodiscard]] Transport *transport() const { return m_transport.get(); }
    void close(const QString &reason);

Q_SIGNALS:
    void closed(const QString &reason);

private:
    void onMessage(Message &&message);
    void onClosed(const QString &reason);
    void failAll(const QString &reason);

    std::unique_ptr<Transport> m_transport;
    QString m_name;
    Handler m_handler;
    QHash<std::uint32_t, Future<MethodResult>::Promise> m_pending;
    std::uint32_t m_nextId = 1;
    bool m_closedSignalled = false;
    bool m_ending = false; // being destroyed: every call fails at once
};

} // namespace host
