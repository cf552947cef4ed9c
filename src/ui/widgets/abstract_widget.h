#pragma once

#include "model/info.h"
#include "widgets/item_view_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

// The state object every tile keeps beside its view, on the item life cycle
// of ItemViewState: init registers for the item's state updates and loads
// its description, and every refresh settles dynamic visibility and
// rebuilds. The view binds to `visible` (an empty box while false) and
// re-reads what it shows whenever `rebuilt` is emitted.
//
// Subclasses extend init() (own settings first, then the base) and refresh()
// (own data first, then the base).
class AbstractWidgetState : public ItemViewState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int revision READ revision NOTIFY rebuilt)
public:
    explicit AbstractWidgetState(QObject *parent = nullptr);

    // Counts rebuilds; views bind to it to re-read the state.
    [[nodiscard]] int revision() const { return m_revision; }
    // Null until init has loaded it, and for tiles without id.
    [[nodiscard]] const WidgetInfoPtr &info() const { return m_info; }
    [[nodiscard]] bool rebuildOnRefresh() const { return m_rebuildOnRefresh; }
    [[nodiscard]] bool rebuildOnVisibilityChange() const { return m_rebuildOnVisibilityChange; }

Q_SIGNALS:
    void rebuilt();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    // The view re-reads the state; the caller knows it is still alive.
    void rebuild();

    void setRebuildOnRefresh(bool on) { m_rebuildOnRefresh = on; }
    void setRebuildOnVisibilityChange(bool on) { m_rebuildOnVisibilityChange = on; }

private:
    WidgetInfoPtr m_info;
    bool m_rebuildOnRefresh = true;
    bool m_rebuildOnVisibilityChange = false;
    int m_revision = 0;
};
