#pragma once

#include "host_core.h"
#include "method_channel.h"

#include <QThread>

#include <functional>
#include <memory>

namespace host {

// Runs a host core on a thread of its own and links it to the caller's thread
// by an in-process channel, so host work never blocks the caller's event loop.
class EmbeddedHost {
public:
    using Factory = std::function<std::unique_ptr<HostCore>()>;

    // `factory` runs on the host thread, so the core's objects live there.
    explicit EmbeddedHost(Factory factory);
    ~EmbeddedHost(); // detaches the core, stops its thread

    // The user interface's end of the channel; lives on the constructing thread.
    [[nodiscard]] MethodChannel *channel() const { return m_uiChannel.get(); }

private:
    QThread m_thread;
    std::unique_ptr<MethodChannel> m_uiChannel;
    MethodChannel *m_hostChannel = nullptr; // lives on m_thread
    std::unique_ptr<HostCore> m_core;      // created and destroyed on m_thread
};

} // namespace host
