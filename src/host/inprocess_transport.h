#pragma once

#include "transport.h"

#include <memory>
#include <utility>

namespace host {

// One end of an in-process link. Messages are handed to the peer by a queued
// call on the peer's thread, so the two ends may live on different threads;
// the body is shared, not copied. Destroying one end closes the other.
class InProcessTransport final : public Transport {
    Q_OBJECT
public:
    // Both ends are created on the calling thread; move one with moveToThread().
    [[nodiscard]] static std::pair<std::unique_ptr<InProcessTransport>, std::unique_ptr<InProcessTransport>>
    createPair();

    ~InProcessTransport() override;

    void send(Message message) override;
    [[nodiscard]] bool isOpen() const override;
    void close(const QString &reason) override;

private:
    struct Link;
    InProcessTransport(std::shared_ptr<Link> link, int side);
    void closeLocally(const QString &reason);

    std::shared_ptr<Link> m_link;
    int m_side;
    bool m_open = true;
};

} // namespace host
