#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace host {

// A one-shot result that any number of coroutines may await and callbacks may
// follow. Completion resumes the waiters at once, in the order they came, on
// the thread that completes it. Awaiting a finished future does not suspend.
template <typename T> class Future {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        std::vector<std::function<void(const Future &)>> callbacks;
        [[nodiscard]] bool done() const { return value.has_value() || error != nullptr; }
    };

public:
    class Promise {
    public:
        Promise() : m_state(std::make_shared<State>()) {}
        [[nodiscard]] Future future() const { return Future(m_state); }
        [[nodiscard]] bool isFinished() const { return m_state->done(); }
        void setValue(T value) {
            if (m_state->done()) return;
            m_state->value.emplace(std::move(value));
            finish();
        }
        void setError(std::exception_ptr error) {
            if (m_state->done()) return;
            m_state->error = std::move(error);
            finish();
        }

    private:
        void finish() {
            // Keep the state alive while waiters run: one may drop the last promise.
            auto state = m_state;
            auto waiters = std::exchange(state->waiters, {});
            auto callbacks = std::exchange(state->callbacks, {});
            Future self(state);
            for (auto &cb : callbacks) cb(self);
            for (auto h : waiters) h.resume();
        }
        std::shared_ptr<State> m_state;
    };

    Future() = default;

    [[nodiscard]] static Future ready(T value) {
        Promise p;
        p.setValue(std::move(value));
        return p.future();
    }

    [[nodiscard]] bool isValid() const { return m_state != nullptr; }
    [[nodiscard]] bool isFinished() const { return m_state && m_state->done(); }
    [[nodiscard]] bool hasError() const { return m_state && m_state->error; }
    // The value of a finished future; rethrows its error.
    [[nodiscard]] const T &result() const {
        if (m_state->error) std::rethrow_exception(m_state->error);
        return *m_state->value;
    }

    // Runs `callback` when the future finishes (at once when it already has).
    void then(std::function<void(const Future &)> callback) const {
        if (m_state->done()) callback(*this);
        else m_state->callbacks.push_back(std::move(callback));
    }

    bool await_ready() const noexcept { return m_state->done(); }
    void await_suspend(std::coroutine_handle<> h) const { m_state->waiters.push_back(h); }
    T await_resume() const { return result(); }

private:
    explicit Future(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace host
