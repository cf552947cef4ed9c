#pragma once

#include "utils/error_report.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// A callback without arguments, as registered with Listeners and Pollers.
// It never runs after the object it belongs to is gone, so a tile can
// register one and be destroyed while an update is on its way.
//
//     // A method: the same object and method make the same listener however
//     // often written, so add and remove need not share a variable.
//     co_await Listeners::addStateUpdateListener(id, Listener(this, &MyTile::refresh));
//     ...
//     runDetached(Listeners::removeStateUpdateListener(id, Listener(this, &MyTile::refresh)));
//
//     // A function: distinct from every other listener; keep it (copies are
//     // the same listener) to remove it later.
//     m_onChange = Listener(this, [this] { update(); });
//
// A method or function may return QCoro::Task<void>: it is started without
// waiting. Whatever a callback throws (or its task, later) is reported as an
// uncaught error; it never reaches the code that called the listener.
class Listener {
public:
    // The empty listener: calling it does nothing.
    Listener() = default;

    template <typename Object, typename Class, typename R>
        requires std::derived_from<Object, QObject> && std::derived_from<Object, Class>
    Listener(Object *object, R (Class::*method)())
        : m_target(std::make_shared<MethodTarget<Class, R>>(object, static_cast<Class *>(object), method))
    {
    }

    // `fn` runs only while `owner` lives; a null owner means it always runs.
    template <typename F>
        requires std::invocable<F &>
    Listener(QObject *owner, F fn) : m_target(std::make_shared<FunctionTarget<F>>(owner, std::move(fn)))
    {
    }

    // Runs the callback unless its object is gone.
    void operator()() const;

    [[nodiscard]] bool isEmpty() const { return !m_target; }
    // False once the object it belongs to has been destroyed.
    [[nodiscard]] bool isAlive() const { return m_target && m_target->alive(); }

    friend bool operator==(const Listener &a, const Listener &b)
    {
        if (a.m_target == b.m_target) return true;
        return a.m_target && b.m_target && a.m_target->same(*b.m_target);
    }

private:
    struct Target {
        virtual ~Target() = default;
        virtual void call() = 0;
        [[nodiscard]] virtual bool alive() const = 0;
        [[nodiscard]] virtual bool same(const Target &other) const = 0;
    };

    template <typename R> static constexpr void checkResult()
    {
        static_assert(std::is_void_v<R> || std::is_same_v<R, QCoro::Task<void>>,
                      "a listener returns void or QCoro::Task<void>");
    }

    // A number that stays with one QObject for its whole life and is never
    // reused, unlike its address.
    [[nodiscard]] static quint64 serialOf(QObject *object);

    template <typename Class, typename R> struct MethodTarget final : Target {
        MethodTarget(QObject *o, Class *c, R (Class::*m)()) : guard(o), object(c), serial(serialOf(o)), method(m) {}
        void call() override
        {
            checkResult<R>();
            if (!guard) return;
            if constexpr (std::is_void_v<R>) (object->*method)();
            else runDetached((object->*method)());
        }
        [[nodiscard]] bool alive() const override { return !guard.isNull(); }
        [[nodiscard]] bool same(const Target &other) const override
        {
            const auto *o = dynamic_cast<const MethodTarget *>(&other);
            return o && o->serial == serial && o->method == method;
        }
        QPointer<QObject> guard;
        Class *object;
        quint64 serial;
        R (Class::*method)();
    };

    template <typename F> struct FunctionTarget final : Target {
        FunctionTarget(QObject *owner, F f) : guard(owner), guarded(owner != nullptr), fn(std::move(f)) {}
        void call() override
        {
            using R = std::invoke_result_t<F &>;
            checkResult<R>();
            if (!alive()) return;
            if constexpr (std::is_void_v<R>) fn();
            else runDetached(fn());
        }
        [[nodiscard]] bool alive() const override { return !guarded || !guard.isNull(); }
        [[nodiscard]] bool same(const Target &other) const override { return &other == this; }
        QPointer<QObject> guard;
        bool guarded;
        F fn;
    };

    std::shared_ptr<Target> m_target;
};

// Listeners in the order they were added, each at most once.
class ListenerSet {
public:
    // False when it was there already.
    bool add(Listener listener);
    // False when it was not there.
    bool remove(const Listener &listener);
    [[nodiscard]] bool contains(const Listener &listener) const;
    [[nodiscard]] int size() const { return int(m_listeners.size()); }
    void clear() { m_listeners.clear(); }
    // Calls each one in order. Changes made meanwhile count from the next call.
    void callAll() const;

private:
    std::vector<Listener> m_listeners;
};
