/*
 * Carries method calls and replies over one transport under a single channel name. Each outgoing
 * call gets a fresh nonzero id and a promise held in m_pending until the matching reply arrives;
 * the reply is then decoded into a MethodResult that fulfils it. Closure or destruction fails
 * every pending promise instead. Each incoming call is decoded and passed to the handler with a
 * Responder, whose shared state sends at most one reply.
 */
#include "method_channel.h"

#include "host_log.h"

namespace host {

struct Responder::State {
    QPointer<MethodChannel> channel;
    std::uint32_t id = 0;
    bool answered = false;

    // The first answer wins. It is marked answered even when the channel is gone or closed, so
    // nothing is sent then.
    void send(QByteArray body)
    {
        if (answered) {
            qCWarning(lcHostLink) << "A call was answered twice; the second answer is dropped";
            return;
        }
        answered = true;
        if (channel && channel->isOpen())
            channel->transport()->send(Message{Message::Kind::Reply, id, channel->name(), std::move(body)});
    }
    // Runs when the last Responder copy is released, so a call dropped unanswered still gets an
    // empty reply, which means not implemented.
    ~State()
    {
        if (!answered) send({});
    }
};

void Responder::success(const Value &result) const { m_state->send(codec::encodeSuccessEnvelope(result)); }
void Responder::error(const codec::MethodError &error) const { m_state->send(codec::encodeErrorEnvelope(error)); }
void Responder::notImplemented() const { m_state->send({}); }
bool Responder::answered() const { return m_state->answered; }

MethodChannel::MethodChannel(std::unique_ptr<Transport> transport, QString name, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_name(std::move(name))
{
    // Clears any QObject parent so that only m_transport deletes the transport.
    m_transport->setParent(nullptr);
    m_transport->setReceiver([this](Message &&m) { onMessage(std::move(m)); });
    m_transport->setClosedHandler([this](const QString &reason) { onClosed(reason); });
}

MethodChannel::~MethodChannel()
{
    // Both handlers capture this, and the transport outlives this body until m_transport is
    // destroyed, so they are cleared first.
    m_transport->setReceiver({});
    m_transport->setClosedHandler({});
    // A caller resumed by the failures below may call again: it must fail too, not wait on a
    // channel that is going.
    m_ending = true;
    failAll(QStringLiteral("The channel was destroyed"));
}

bool MethodChannel::isOpen() const { return m_transport->isOpen(); }

void MethodChannel::close(const QString &reason) { m_transport->close(reason); }

Future<MethodResult> MethodChannel::invoke(const QString &method, const Value &argument)
{
    // Fails at once here, so no promise enters m_pending after failAll has drained it.
    if (m_ending || !m_transport->isOpen())
        return Future<MethodResult>::ready(MethodResult::failed(QStringLiteral("The channel is closed")));
    // Ids wrap around and skip zero and any id still waiting for a reply.
    std::uint32_t id = m_nextId++;
    while (id == 0 || m_pending.contains(id)) id = m_nextId++;
    Future<MethodResult>::Promise promise;
    auto future = promise.future();
    m_pending.insert(id, std::move(promise));
    m_transport->send(Message{Message::Kind::Call, id, m_name, codec::encodeMethodCall({method, argument})});
    return future;
}

void MethodChannel::onMessage(Message &&message)
{
    if (message.channel != m_name) {
        qCWarning(lcHostLink) << "Message for unknown channel" << message.channel << "dropped";
        // A call for another name gets an empty reply, so the peer's caller ends with not
        // implemented instead of waiting forever; stray replies are simply dropped.
        if (message.kind == Message::Kind::Call)
            m_transport->send(Message{Message::Kind::Reply, message.id, message.channel, {}});
        return;
    }
    if (message.kind == Message::Kind::Reply) {
        auto it = m_pending.find(message.id);
        if (it == m_pending.end()) {
            qCWarning(lcHostLink) << "Reply to unknown call" << message.id << "dropped";
            return;
        }
        // The promise is taken out before it is fulfilled, because setValue resumes the caller
        // immediately and that caller may call invoke again.
        auto promise = std::move(it.value());
        m_pending.erase(it);
        MethodResult result;
        try {
            auto envelope = codec::decodeEnvelope(message.body);
            switch (envelope.kind) {
            case codec::Envelope::Kind::Success:
                result = MethodResult::success(std::move(envelope.result));
                break;
            case codec::Envelope::Kind::Error:
                result.kind = MethodResult::Kind::Error;
                result.error = std::move(envelope.error);
                break;
            case codec::Envelope::Kind::NotImplemented:
                result.kind = MethodResult::Kind::NotImplemented;
                break;
            }
        } catch (const codec::DecodeError &e) {
            result = MethodResult::failed(QStringLiteral("Malformed reply: %1").arg(QString::fromUtf8(e.what())));
        }
        promise.setValue(std::move(result));
        return;
    }

    Responder responder;
    responder.m_state = std::make_shared<Responder::State>();
    responder.m_state->channel = this;
    responder.m_state->id = message.id;
    codec::MethodCall call;
    try {
        call = codec::decodeMethodCall(message.body);
    } catch (const codec::DecodeError &e) {
        // An undecodable call never reaches the handler.
        responder.error({QStringLiteral("malformed-call"), QString::fromUtf8(e.what()), {}});
        return;
    }
    if (!m_handler) return; // the responder answers "not implemented"
    m_handler(std::move(call), std::move(responder));
}

void MethodChannel::onClosed(const QString &reason)
{
    failAll(reason);
    // The closed signal fires only once, even if closure is reported again; pending calls are
    // still failed each time.
    if (!m_closedSignalled) {
        m_closedSignalled = true;
        emit closed(reason);
    }
}

void MethodChannel::failAll(const QString &reason)
{
    // Until none is left: a resumed caller may have made another call meanwhile.
    while (!m_pending.isEmpty()) {
        // Iterates a detached copy, so callers that are resumed can insert into the fresh map
        // without invalidating this loop.
        auto pending = std::exchange(m_pending, {});
        for (auto &promise : pending) promise.setValue(MethodResult::failed(reason));
    }
}

} // namespace host
