#include "inprocess_transport.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace host {

// Shared by both ends: each end reaches its peer through here. The pointers
// are only written by the owning end on its own thread; the peer reads them to
// post to the other end, which Qt allows across threads for a live object.
struct InProcessTransport::Link {
    std::atomic<InProcessTransport *> ends[2] = {nullptr, nullptr};
};

std::pair<std::unique_ptr<InProcessTransport>, std::unique_ptr<InProcessTransport>> InProcessTransport::createPair()
{
    auto link = std::make_shared<Link>();
    std::unique_ptr<InProcessTransport> a(new InProcessTransport(link, 0));
    std::unique_ptr<InProcessTransport> b(new InProcessTransport(link, 1));
    return {std::move(a), std::move(b)};
}

InProcessTransport::InProcessTransport(std::shared_ptr<Link> link, int side) : m_link(std::move(link)), m_side(side)
{
    m_link->ends[m_side].store(this);
}

InProcessTransport::~InProcessTransport()
{
    if (m_open) close(QStringLiteral("The other end of the in-process link went away"));
    m_link->ends[m_side].store(nullptr);
}

void InProcessTransport::send(Message message)
{
    if (!m_open) return;
    InProcessTransport *peer = m_link->ends[1 - m_side].load();
    if (!peer) return;
    // Queued even on the same thread, so a reply never arrives inside send().
    QMetaObject::invokeMethod(
        peer, [peer, m = std::move(message)]() mutable {
            if (peer->m_open) peer->deliver(std::move(m));
        },
        Qt::QueuedConnection);
}

bool InProcessTransport::isOpen() const { return m_open; }

void InProcessTransport::close(const QString &reason)
{
    if (!m_open) return;
    m_open = false;
    if (InProcessTransport *peer = m_link->ends[1 - m_side].load()) {
        QMetaObject::invokeMethod(peer, [peer, reason] { peer->closeLocally(reason); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(this, [this, reason] { notifyClosed(reason); }, Qt::QueuedConnection);
}

void InProcessTransport::closeLocally(const QString &reason)
{
    if (!m_open) return;
    m_open = false;
    notifyClosed(reason);
}

} // namespace host
