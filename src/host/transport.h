#pragma once

#include "frame.h"

#include <QObject>

#include <functional>

namespace host {

// Carries messages between the two sides of a method channel. A transport
// always delivers through the event loop of the thread its endpoint lives on,
// never from inside send().
class Transport : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(Message &&)>;
    using ClosedHandler = std::function<void(const QString &reason)>;

    using QObject::QObject;
    ~Transport() override = default;

    virtual void send(Message message) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Closes the link; the closed handler runs once, later, with the reason.
    virtual void close(const QString &reason) = 0;

    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    void setClosedHandler(ClosedHandler handler) { m_closed = std::move(handler); }

protected:
    void deliver(Message &&message) {
        if (m_receiver) m_receiver(std::move(message));
    }
    void notifyClosed(const QString &reason) {
        if (m_closed) m_closed(reason);
    }

private:
    Receiver m_receiver;
    ClosedHandler m_closed;
};

} // namespace host
