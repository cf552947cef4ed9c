#pragma once

#include "model/info.h"
#include "model/listener.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

// The state object every tile keeps beside its view. It loads the item's
// description, registers for the item's state updates, refreshes, follows
// dynamic visibility and unregisters when it goes. The view binds to
// `visible` (an empty box while false) and re-reads what it shows whenever
// `rebuilt` is emitted.
//
// Subclasses extend init() (own settings first, then the base) and refresh()
// (own data first, then the base). Each coroutine of a state guards `this`
// with a QPointer across its awaits: the view may go while a call is out.
class AbstractWidgetState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(int revision READ revision NOTIFY rebuilt)
public:
    explicit AbstractWidgetState(QObject *parent = nullptr);
    ~AbstractWidgetState() override;

    [[nodiscard]] QString itemId() const { return m_id; }
    void setItemId(const QString &id);
    [[nodiscard]] bool isVisible() const { return m_visible; }
    // Counts rebuilds; views bind to it to re-read the state.
    [[nodiscard]] int revision() const { return m_revision; }
    // Null until init has loaded it, and for tiles without id.
    [[nodiscard]] const WidgetInfoPtr &info() const { return m_info; }
    [[nodiscard]] bool rebuildOnRefresh() const { return m_rebuildOnRefresh; }
    [[nodiscard]] bool rebuildOnVisibilityChange() const { return m_rebuildOnVisibilityChange; }
    // True once init has run to its end (tests and diagnostics).
    [[nodiscard]] bool initialised() const { return m_initialised; }

    // Starts the life cycle by hand (views start it when their properties are set).
    void initState();

    // The update listener: the same object on registration and removal.
    [[nodiscard]] const Listener &updateListener() const { return m_listener; }

    void classBegin() override {}
    // Starts once the view has set its properties; a tile that needs an id
    // and has none yet starts when it is given one.
    void componentComplete() override;

Q_SIGNALS:
    void itemIdChanged();
    void visibleChanged();
    void rebuilt();

protected:
    [[nodiscard]] virtual QCoro::Task<void> init();
    [[nodiscard]] virtual QCoro::Task<void> refresh();
    // The view re-reads the state; the caller knows it is still alive.
    void rebuild();

    // Tiles that show an item wait for its id.
    [[nodiscard]] virtual bool requiresId() const { return false; }
    void setRebuildOnRefresh(bool on) { m_rebuildOnRefresh = on; }
    void setRebuildOnVisibilityChange(bool on) { m_rebuildOnVisibilityChange = on; }
    // The class name as log lines write it.
    [[nodiscard]] QString className() const;

private:
    // A host error ends the step; the tile keeps what it showed.
    [[nodiscard]] QCoro::Task<void> guarded(QCoro::Task<void> step, QString what);
    [[nodiscard]] QCoro::Task<void> runRefresh();

    QString m_id;
    WidgetInfoPtr m_info;
    Listener m_listener;
    bool m_rebuildOnRefresh = true;
    bool m_rebuildOnVisibilityChange = false;
    bool m_visible = true;
    bool m_complete = false;
    bool m_started = false;
    bool m_initialised = false;
    int m_revision = 0;
};
