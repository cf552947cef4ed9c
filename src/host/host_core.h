#pragma once

namespace host {

class MethodChannel;

// What a host core implements to drive the user interface in this process or
// over a socket. attach() is called on the core's own thread for every channel
// that connects; the core installs its handler there and may invoke the UI
// through the same channel. detach() follows when that channel closes.
class HostCore {
public:
    virtual ~HostCore() = default;
    virtual void attach(MethodChannel *channel) = 0;
    virtual void detach(MethodChannel *channel) { (void)channel; }
};

} // namespace host
