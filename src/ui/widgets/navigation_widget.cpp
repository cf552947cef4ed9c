/*
 * Backs a navigation tile. The arrows step the main screen's fixed pages. The target is fetched
 * once, at init, and the title is fetched on every refresh. openTarget clicks the target as a
 * button would.
 */
#include "navigation_widget.h"

#include "buttons/buttons.h"
#include "screens/main_screen.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>

void NavigationWidgetState::previousPage() { switchFixedScreenLeft(); }

void NavigationWidgetState::nextPage() { switchFixedScreenRight(); }

void NavigationWidgetState::openTarget(QQuickItem *context)
{
    // An empty target, the state before init has run, makes openTarget do nothing.
    if (m_target.isEmpty()) return;
    Buttons::click(context, m_target, false);
}

QCoro::Task<void> NavigationWidgetState::init()
{
    QPointer<NavigationWidgetState> self(this);
    const QString target = co_await MC::callCached(QStringLiteral("navigationWidget::target"), itemId());
    if (!self) co_return;
    m_target = target;
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> NavigationWidgetState::refresh()
{
    QPointer<NavigationWidgetState> self(this);
    const QString id = itemId();
    const QString title = co_await MC::call(QStringLiteral("navigationWidget::title"), id);
    if (!self) co_return;
    m_title = title;
    // A null title is still stored, so hasTitle turns false; it is only logged.
    if (title.isNull()) Log::warn(QStringLiteral("Navigation widget ") + id + QStringLiteral(" without title"));
    co_await AbstractWidgetState::refresh();
}
