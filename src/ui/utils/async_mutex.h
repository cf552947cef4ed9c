#pragma once

#include <coroutine>
#include <deque>
#include <utility>

// A mutual-exclusion lock for coroutines on one thread, not re-entrant.
//
//     auto guard = co_await mutex.lock();   // released when guard goes
//
// lock() takes a free lock at once, without suspending. Otherwise the
// coroutine waits; waiters get the lock strictly first come, first served.
// On release the lock is handed straight to the oldest waiter (a lock() in
// between queues behind it), and that waiter is resumed from the event loop,
// not from inside the releasing code: the releaser finishes what it was doing
// (its own co_return, the rest of a dispatch) before the next holder runs,
// and a long queue never nests resumptions on the stack.
//
// Awaiting lock() while already holding it deadlocks; the mutex must outlive
// its guards and waiters.
class AsyncMutex {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) {}
        Guard(Guard &&other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { unlock(); }

        // Releases early; the destructor then does nothing.
        void unlock()
        {
            if (auto *m = std::exchange(m_mutex, nullptr)) m->release();
        }
        [[nodiscard]] bool ownsLock() const { return m_mutex != nullptr; }

    private:
        AsyncMutex *m_mutex = nullptr;
    };

    class Awaiter {
    public:
        explicit Awaiter(AsyncMutex &mutex) : m_mutex(mutex) {}
        bool await_ready() noexcept { return m_mutex.tryAcquire(); }
        void await_suspend(std::coroutine_handle<> waiter) { m_mutex.m_waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(&m_mutex); }

    private:
        AsyncMutex &m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    [[nodiscard]] Awaiter lock() { return Awaiter(*this); }

    [[nodiscard]] bool isLocked() const { return m_locked; }
    // Coroutines waiting for the lock.
    [[nodiscard]] int waiting() const { return int(m_waiters.size()); }

private:
    bool tryAcquire();
    void release();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
