#pragma once

#include "model/listener.h"

#include <QCoro/QCoroTask>

// The connection status of the house as the host core's pollers see it. The
// host calls "pollers::notify" when it may have changed; the screens that
// joined `listeners` then re-read `connectionProblem` and show or hide their
// warning.
class Pollers {
public:
    // The host core cannot reach the house.
    static inline bool connectionProblem = false;
    static inline ListenerSet listeners;

    // Reads "pollers::connectionProblem" (only "true" counts), then calls the
    // listeners. A failing read changes nothing, calls nobody and is thrown.
    [[nodiscard]] static QCoro::Task<void> refresh();

    // Puts "pollers::notify" on the inbound dispatcher: answers at once and
    // refreshes without keeping the host waiting.
    static void registerInbound();

    static void reset();
    static void resetForTest() { reset(); }
};
