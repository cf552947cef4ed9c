/*
 * Opens floating screens on the root navigator and backs their QML state. After the view sets
 * itemId and calls init, initTask decides what the item is. A group gets its own Screen, whose
 * callback updates the buttons and properties when a group is entered; any other item is built
 * into widget views. The state then joins the connection listeners, marks itself ready and emits
 * changed, the one signal that makes every property re-read. Coroutine steps check a QPointer, so
 * a state destroyed during an await is not touched.
 */
#include "floating_screen.h"

#include "model/enum_names.h"
#include "model/gc.h"
#include "model/info.h"
#include "model/pollers.h"
#include "model/type.h"
#include "screens/main_screen.h"
#include "utils/error_report.h"
#include "ui/navigator.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"
#include "widgets/widgets.h"

AnimatedPageRoute FloatingScreen::route(const QString &id, bool slide)
{
    return AnimatedPageRoute{kPage, {{QStringLiteral("itemId"), id}}, {}, slide};
}

void FloatingScreen::open(const QString &id, QQuickItem *context)
{
    // Without a root navigator for the context, nothing is pushed and nothing is reported.
    if (Navigator *navigator = UiUtils::rootNavigator(context)) navigator->pushRoute(route(id));
}

void FloatingScreen::openSliding(const QString &id, QQuickItem *context)
{
    if (Navigator *navigator = UiUtils::rootNavigator(context)) navigator->pushRoute(route(id, true));
}

FloatingScreenState::FloatingScreenState(QObject *parent) : QObject(parent) {}

// Must match the Listener that initTask adds, so the set keeps no pointer to a destroyed state.
FloatingScreenState::~FloatingScreenState() { Pollers::listeners.remove(Listener(this, &FloatingScreenState::refresh)); }

void FloatingScreenState::setItemId(const QString &id)
{
    if (id == m_itemId) return;
    m_itemId = id;
    // Setting the id loads nothing; init reads m_itemId once.
    emit itemIdChanged();
}

// Computed on each read rather than stored, so a changed emission picks up the current main screen
// state.
bool FloatingScreenState::launcherLook() { return !MainScreen::isVisible(); }

bool FloatingScreenState::connectionProblem() { return Pollers::connectionProblem; }

void FloatingScreenState::init()
{
    // Guards against repeated init calls; an itemId set later is not loaded.
    if (m_started) return;
    m_started = true;
    Log::debug(QStringLiteral("Floating screen ") + m_itemId + QStringLiteral(" init"));
    runDetached(initTask());
}

QCoro::Task<void> FloatingScreenState::initTask()
{
    QPointer<FloatingScreenState> self(this);
    // The id is copied before the first await, so a later itemId change cannot mix two items in
    // one load.
    const QString id = m_itemId;
    const bool group = co_await Type::isGroup(id);
    if (group) {
        const QString configId = co_await GC::configId();
        const QString name = co_await Translation::of(MC::call(QStringLiteral("topologyItem::name"), id));
        // Checked after all three awaits and before this object is touched again.
        if (!self) co_return;
        m_screen = new Screen(configId, QString(), id, name, false,
                              [self](const QString &groupId) {
                                  if (!self) return;
                                  runDetached(self->updateButtonVisibility(groupId));
                                  self->refresh();
                              },
                              this);
    } else {
        const WidgetInfoPtr info = co_await WidgetInfo::from(id);
        if (!self) co_return;
        // A null info leaves the views empty; the screen still becomes ready.
        if (info) showWidget(*info);
    }
    // Started for the screen's own item; the group callback repeats it for each group entered.
    runDetached(updateButtonVisibility(id));
    Pollers::listeners.add(Listener(this, &FloatingScreenState::refresh));
    m_ready = true;
    emit changed();
}

void FloatingScreenState::showWidget(const WidgetInfo &info)
{
    // An info without a type leaves widgetType empty.
    m_widgetType = info.type() ? nameOf(*info.type()) : QString();
    QList<WidgetView> views = Widgets::buildWidget(info, true);
    // A scheduler fills the screen and scrolls by itself: its tile alone,
    // without the header that stands above it in a column.
    m_scrolls = info.type() != WidgetType::ClimatixScheduler;
    // Keeps only the last view: for three views, mid(2) leaves the tile alone.
    if (!m_scrolls && views.size() > 1) views = views.mid(views.size() - 1);
    m_views = Widgets::toVariantList(views);
    m_screenTitle = Widgets::toVariant(Widgets::buildWidgetScreenTitle(info));
    m_fab = Widgets::toVariant(Widgets::buildWidgetFab(info));
}

QCoro::Task<void> FloatingScreenState::updateButtonVisibility(QString itemId)
{
    QPointer<FloatingScreenState> self(this);
    bool back = true;
    bool close = true;
    bool group = false;
    // An empty id skips the host call and keeps both buttons shown.
    if (!itemId.isEmpty()) group = co_await Type::isGroup(itemId);
    if (group) {
        const DeviceGroupInfo info = co_await DeviceGroupInfo::from(itemId, std::nullopt);
        back = info.showBackButton();
        close = info.showCloseButton();
    }
    if (!self) co_return;
    // The buttons change with the next redraw.
    m_showBackButton = back;
    m_showCloseButton = close;
}

void FloatingScreenState::onBackPressed()
{
    // Pops entered groups one at a time and emits changed so bindings re-read; a widget item has
    // no screen, so Back closes it at once.
    if (m_screen && m_screen->navigator()->canPop()) {
        m_screen->navigator()->pop();
        emit changed();
        return;
    }
    emit closeRequested();
}
