#include "embedded_host.h"

#include "inprocess_transport.h"

#include <QMetaObject>

namespace host {

EmbeddedHost::EmbeddedHost(Factory factory)
{
    auto [uiEnd, hostEnd] = InProcessTransport::createPair();
    m_uiChannel = std::make_unique<MethodChannel>(std::move(uiEnd));

    m_thread.setObjectName(QStringLiteral("host-core"));
    m_thread.start();
    InProcessTransport *hostTransport = hostEnd.release();
    hostTransport->moveToThread(&m_thread);
    // Build the core and its channel on the host thread and wait for it, so
    // the first call from the caller already finds a handler installed.
    QMetaObject::invokeMethod(
        hostTransport,
        [this, hostTransport, factory = std::move(factory)] {
            m_hostChannel = new MethodChannel(std::unique_ptr<Transport>(hostTransport));
            m_core = factory();
            m_core->attach(m_hostChannel);
        },
        Qt::BlockingQueuedConnection);
}

EmbeddedHost::~EmbeddedHost()
{
    QMetaObject::invokeMethod(
        m_hostChannel,
        [this] {
            m_core->detach(m_hostChannel);
            m_core.reset();
            delete m_hostChannel;
            m_hostChannel = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace host
