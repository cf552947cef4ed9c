/*
 * Answers type questions about topology items by forwarding them to the host core. ofItem and
 * instanceof go through the cached call, and the is-predicates turn instanceof's text answer into
 * a bool. The screen checks look the id up in the house's screen lists, and flatness uses an
 * uncached call. Each forwarded call passes the caller's source location on.
 */
#include "type.h"

#include "model/host_answer.h"
#include "model/house.h"
#include "utils/mc.h"

QCoro::Task<QString> Type::ofItem(QString id, Loc loc)
{
    // The MC::NA arguments fill the unused argument slots between the id and loc.
    co_return co_await MC::callCached(QStringLiteral("topologyItem::type"), id, MC::NA, MC::NA, MC::NA, loc);
}

QCoro::Task<QString> Type::instanceof(QString id, QString typeName, Loc loc)
{
    co_return co_await MC::callCached(QStringLiteral("topologyItem::instanceof"), id, typeName, MC::NA, MC::NA, loc);
}

QCoro::Task<bool> Type::isDevice(QString id, Loc loc)
{
    // Only the host's "true" text counts; any other answer is false.
    co_return HostAnswer::isTrue(co_await instanceof(std::move(id), deviceTypeName, loc));
}

QCoro::Task<bool> Type::isGroup(QString id, Loc loc)
{
    co_return HostAnswer::isTrue(co_await instanceof(std::move(id), groupTypeName, loc));
}

QCoro::Task<bool> Type::isWidget(QString id, Loc loc)
{
    co_return HostAnswer::isTrue(co_await instanceof(std::move(id), widgetTypeName, loc));
}

QCoro::Task<bool> Type::isShortcut(QString id, Loc loc)
{
    co_return HostAnswer::isTrue(co_await instanceof(std::move(id), shortcutTypeName, loc));
}

QCoro::Task<bool> Type::isFixedScreen(QString id)
{
    const QStringList screens = co_await House::fixedScreens();
    // An exact, case-sensitive match against the whole list.
    co_return screens.contains(id);
}

QCoro::Task<bool> Type::isFloatingScreen(QString id)
{
    const QStringList screens = co_await House::floatingScreens();
    co_return screens.contains(id);
}

QCoro::Task<bool> Type::isFlatGroup(QString id, Loc loc)
{
    // Plain MC::call, so each check reaches the host.
    co_return HostAnswer::isTrue(co_await MC::call(QStringLiteral("group::isFlat"), id, MC::NA, MC::NA, MC::NA, loc));
}

QCoro::Task<bool> Type::isDeviceWithWidgetStyle(QString id, Loc loc)
{
    co_return HostAnswer::isTrue(
        co_await MC::callCached(QStringLiteral("device::widgetStyle"), id, MC::NA, MC::NA, MC::NA, loc));
}
