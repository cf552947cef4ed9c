#pragma once

#include "model/listener.h"
#include "model/listeners.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <vector>

// The life cycle of a view bound to host items (tiles, device buttons,
// button layouts): it starts once the view has set its properties (or when
// a view that needs an item gets its id), runs init() once, refreshes
// through one update listener on every state update of what it watches,
// follows the host's hide and show, and unregisters everything it watched
// when it goes. A step that fails is logged and ends; the view keeps what it
// showed.
//
// A base class rather than a member object: the life cycle calls the
// subclass's init() and refresh(), its listener must belong to the state
// itself, and QML sees the parser-status interface only on the state's own
// class. A member would need all three wired by hand in every state.
//
// A subclass writes only its own work: init() (its settings and watch()
// calls) and refresh() (its data). Every coroutine guards `this` with a
// QPointer across its awaits: the view may go while a call is out.
class ItemViewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    // False while the host core reports the item dynamically hidden (views
    // that follow it show an empty box then).
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    explicit ItemViewState(QObject *parent = nullptr);
    // Removes every listener the view registered (answers still on their
    // way are dropped by the guards of the coroutines).
    ~ItemViewState() override;

    [[nodiscard]] QString itemId() const { return m_id; }
    // A view shows one item for its whole life: once started, a change is
    // refused and logged (a view reused for another item builds a new state).
    void setItemId(const QString &id);
    [[nodiscard]] bool isVisible() const { return m_visible; }
    [[nodiscard]] bool started() const { return m_started; }
    // True once init has run to its end (tests and diagnostics).
    [[nodiscard]] bool initialised() const { return m_initialised; }

    // Starts the life cycle by hand (views start it when their properties are set).
    void initState();

    // The update listener: calls refresh(); the same object on every
    // registration and removal.
    [[nodiscard]] const Listener &updateListener() const { return m_listener; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void itemIdChanged();
    void visibleChanged();

protected:
    // Runs once when the view starts; refresh() runs on every update.
    [[nodiscard]] virtual QCoro::Task<void> init();
    [[nodiscard]] virtual QCoro::Task<void> refresh();

    // Views that show an item wait for its id before they start.
    [[nodiscard]] virtual bool requiresId() const { return false; }
    // How log lines name this view: the class name and the id.
    [[nodiscard]] virtual QString logName() const;
    // The debug line written when the view starts.
    [[nodiscard]] virtual QString startText() const { return logName() + QStringLiteral(" init"); }

    // Registers `listener` (the update listener when empty) for the item's
    // updates of `mode`; removed again when the view goes.
    [[nodiscard]] QCoro::Task<void> watch(QString id, bool callNow, StateUpdateMode mode = StateUpdateMode::CHANGE,
                                          Listener listener = {});
    // Runs a step; an error is logged as "NAME WHAT failed: ERROR" and ends it.
    [[nodiscard]] QCoro::Task<void> guarded(QCoro::Task<void> step, QString what);
    // Logs "NAME cannot change CHANGE" and returns true once the view has
    // started: for inputs a running view cannot take.
    bool refuseOnceStarted(const QString &change);
    // For items with dynamic visibility: asks whether the item is shown and
    // updates `visible`. True when it changed (and the view is still there).
    [[nodiscard]] QCoro::Task<bool> followDynamicVisibility();

private:
    [[nodiscard]] QCoro::Task<void> runInit();

    struct Watch {
        QString id;
        Listener listener;
        StateUpdateMode mode;
    };

    QString m_id;
    Listener m_listener;
    std::vector<Watch> m_watches;
    bool m_visible = true;
    bool m_complete = false;
    bool m_started = false;
    bool m_initialised = false;
};
