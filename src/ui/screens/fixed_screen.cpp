/*
 * Builds the page routes of fixed screens and backs two QML helpers. FixedScreenState pushes a
 * screen's first route onto its navigator once, and ItemName loads an item's translated name
 * asynchronously. Both guard against stale work: the state re-arms start whenever the screen
 * changes, and ItemName drops a loaded name if the id changed meanwhile or the object is gone.
 */
#include "fixed_screen.h"

#include "ui/navigator.h"
#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

namespace {
const QUrl kGroupPage(QStringLiteral("qrc:/Veltrano/screens/FixedScreenGroupPage.qml"));
const QUrl kSchedulersPage(QStringLiteral("qrc:/Veltrano/screens/FixedScreenSchedulersPage.qml"));
} // namespace

AnimatedPageRoute FixedScreen::routeForGroup(const QString &id)
{
    // Both routes pass the id as the page's itemId and as the third field; they differ only in the
    // page.
    return AnimatedPageRoute{kGroupPage, {{QStringLiteral("itemId"), id}}, id, false};
}

AnimatedPageRoute FixedScreen::routeForSchedulers(const QString &id)
{
    return AnimatedPageRoute{kSchedulersPage, {{QStringLiteral("itemId"), id}}, id, false};
}

void FixedScreenState::setScreen(Screen *screen)
{
    if (m_screen == screen) return;
    m_screen = screen;
    // A new screen clears m_started, so start runs again for it.
    m_started = false;
    emit screenChanged();
}

void FixedScreenState::start()
{
    if (m_started || !m_screen) return;
    m_started = true;
    Log::debug(QStringLiteral("Fixed screen ") + m_screen->id() + QStringLiteral(" init"));
    Navigator *navigator = m_screen->navigator();
    // m_started is already set, so a later start does not retry even while the stack is still
    // empty.
    if (navigator->depth() > 0) return; // the record's stack is already there
    navigator->pushRoute(m_screen->isSchedulers() ? FixedScreen::routeForSchedulers(m_screen->id())
                                                  : FixedScreen::routeForGroup(m_screen->id()));
}

void ItemName::setItemId(const QString &id)
{
    if (id == m_itemId) return;
    m_itemId = id;
    emit itemIdChanged();
    // An empty id keeps the previous name; loads are detached, so several may be in flight at
    // once.
    if (!id.isEmpty()) runDetached(load(id));
}

QCoro::Task<void> ItemName::load(QString id)
{
    QPointer<ItemName> self(this);
    const QString name = co_await Translation::of(MC::call(QStringLiteral("topologyItem::name"), id));
    // Only the load for the current id writes: for ids A then B, a late answer for A is dropped.
    if (!self || id != m_itemId) co_return;
    m_name = name;
    emit nameChanged();
}
