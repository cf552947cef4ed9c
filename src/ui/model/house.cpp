/*
 * Asks the host core through MC calls for the house's lists of fixed screens, floating screens and
 * schedulers, and for the visibility and header flag of single items. Each list method only hands
 * a pair of host method names to list(). list() sends the visible variant uncached and the full
 * variant through the cache, then turns the JSON answer into ids with HostAnswer::idList. The
 * single-item queries turn their answers into booleans with HostAnswer::isTrue.
 */
#include "house.h"

#include "model/host_answer.h"
#include "utils/mc.h"

QCoro::Task<QStringList> House::list(QString visibleMethod, QString allMethod, bool onlyVisible)
{
    // One name both picks the host call and goes to idList with the answer. For example,
    // fixedScreens(true) sends house::visibleFixedScreens uncached, and fixedScreens() sends
    // house::fixedScreens through the cache.
    const QString method = onlyVisible ? visibleMethod : allMethod;
    // Two statements: a co_await inside ?: is miscompiled by GCC 12.
    QString json;
    if (onlyVisible) json = co_await MC::call(method);
    else json = co_await MC::callCached(method);
    co_return HostAnswer::idList(json, method);
}

QCoro::Task<QStringList> House::fixedScreens(bool onlyVisible)
{
    return list(QStringLiteral("house::visibleFixedScreens"), QStringLiteral("house::fixedScreens"), onlyVisible);
}

QCoro::Task<QStringList> House::floatingScreens(bool onlyVisible)
{
    return list(QStringLiteral("house::visibleFloatingScreens"), QStringLiteral("house::floatingScreens"),
                onlyVisible);
}

QCoro::Task<QStringList> House::floatingScreensInMenu(bool onlyVisible)
{
    return list(QStringLiteral("house::visibleFloatingScreensInMenu"), QStringLiteral("house::floatingScreensInMenu"),
                onlyVisible);
}

QCoro::Task<QStringList> House::schedulers(bool onlyVisible)
{
    return list(QStringLiteral("house::visibleSchedulers"), QStringLiteral("house::schedulers"), onlyVisible);
}

QCoro::Task<bool> House::isVisible(QString id)
{
    // Each visibility query is asked uncached on every call, so a changed answer shows at once.
    co_return HostAnswer::isTrue(co_await MC::call(QStringLiteral("topologyItem::visible"), id));
}

QCoro::Task<bool> House::isStaticallyVisible(QString id)
{
    co_return HostAnswer::isTrue(co_await MC::call(QStringLiteral("topologyItem::staticallyVisible"), id));
}

QCoro::Task<bool> House::isDynamicallyVisible(QString id)
{
    co_return HostAnswer::isTrue(co_await MC::call(QStringLiteral("topologyItem::dynamicallyVisible"), id));
}

QCoro::Task<bool> House::showHeader(QString id)
{
    // Unlike the three visibility queries, the header flag comes from the cache.
    co_return HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("groupOrWidget::showHeader"), id));
}
