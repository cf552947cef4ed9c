/*
 * Holds the main screen's state and the free functions that reach the one on display through a
 * file-level pointer. `init` records the state as current and starts `initTask` without waiting
 * for it. `initTask` reads the theme settings, the scheduler list and the fixed screen ids, then
 * registers `refresh` as a listener for each page and for the pollers. `refresh` builds the page
 * records, reuses the ones already in the model and hands the list to the model. `prepareDispose`
 * removes those listeners and clears the globals; the destructor calls it when `init` ran and
 * nobody else did.
 */
#include "main_screen.h"

#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "model/house.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "utils/error_report.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {
// Set by `init` and cleared by `prepareDispose` only while it still points at that state, so an
// older screen's dispose never clears a newer screen's globals.
QPointer<MainScreenState> s_instance;
// Set and cleared together with `s_instance`, but, unlike that QPointer, it does not go null when
// the state is deleted.
bool s_visible = false;

// Marks the schedulers page in `m_screenIds`; `refresh` builds that page from the first scheduler
// rather than from a topology item.
const QString kSchedulers = QStringLiteral("schedulers");
const QString kAlarms = QStringLiteral("alarms");

} // namespace

// ---- ScreenListModel

int ScreenListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_screens.size()); }

QVariant ScreenListModel::data(const QModelIndex &index, int role) const
{
    // Rows past `count()` get an empty value rather than an out-of-range read.
    if (role != ScreenRole || !index.isValid() || index.row() >= count()) return {};
    return QVariant::fromValue(m_screens[index.row()]);
}

QHash<int, QByteArray> ScreenListModel::roleNames() const { return {{ScreenRole, "screen"}}; }

Screen *ScreenListModel::at(int index) const
{
    // Any out-of-range index, such as -1 on an empty model, gives null, so callers must check.
    return index >= 0 && index < count() ? m_screens[index] : nullptr;
}

// ---- MainScreenState

MainScreenState::MainScreenState(QObject *parent)
    : QObject(parent), m_hash(int(qHash(quintptr(this)) & 0x3fffffff))
{
}

MainScreenState::~MainScreenState()
{
    const QString h = QString::number(m_hash);
    Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" dispose"));
    // Still ready here means `prepareDispose` never ran; it is run just below.
    if (m_ready) {
        Log::warn(QStringLiteral("Main screen ") + h + QStringLiteral(" still ready during dispose"));
        m_ready = false;
    }
    // Gone without prepareDispose: leave no listener or global behind.
    if (!m_disposing && m_initStarted) prepareDispose();
}

void MainScreenState::init()
{
    // A second `init` does nothing, so listeners are registered only once.
    if (m_initStarted) return;
    m_initStarted = true;
    Log::debug(QStringLiteral("Main screen ") + QString::number(m_hash) + QStringLiteral(" init"));
    // A later `init` of another state replaces this pointer, and this state's `refresh` then stops
    // at `stillCurrent`.
    s_instance = this;
    s_visible = true;
    runDetached(initTask());
}

QCoro::Task<void> MainScreenState::initTask()
{
    // The state can be deleted during any await, so each resume checks `self` before touching
    // members.
    QPointer<MainScreenState> self(this);
    const bool dots = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("theme::dots")));
    const auto dotsColor = ConfigTheme::hexToColor(co_await MC::callCached(QStringLiteral("theme::dotsColor")));
    const QString imagePath = co_await MC::callCached(QStringLiteral("theme::tabBarImage"));
    QString image;
    // The picture is fetched only when a path is set; otherwise `image` stays null.
    if (!imagePath.isNull()) image = co_await MC::callCached(QStringLiteral("resources::get"), imagePath);
    const QStringList schedulers = co_await House::schedulers();
    if (!self) co_return;
    m_dots = dots;
    // Falls back from the theme's dots colour to its text colour, then to black on a light theme
    // or white on a dark one.
    m_dotsColor = dotsColor.value_or(ConfigTheme::textColor.value_or(ConfigTheme::isLight() ? Qt::black : Qt::white));
    m_tabBarImagePath = imagePath;
    m_tabBarImage = image;
    m_schedulers = schedulers;

    QStringList ids = co_await House::fixedScreens();
    if (!self) co_return;
    // The schedulers page comes last, and only when the theme asks for it and there is at least
    // one scheduler.
    if (ConfigTheme::schedulersScreen && !m_schedulers.isEmpty()) ids.append(kSchedulers);
    m_screenIds = ids;
    for (const QString &id : ids) {
        // Listeners are added one at a time, and each await can outlive the state.
        co_await Listeners::addStateUpdateListener(id, Listener(this, &MainScreenState::refresh),
                                                   StateUpdateMode::CHANGE, false);
        if (!self) co_return;
    }
    const QString localNotifications = co_await MC::callCached(QStringLiteral("alarms::localNotifications"));
    if (HostAnswer::isTrue(localNotifications)) {
        if (!self) co_return;
        m_alarmsListenerAdded = true;
        co_await Listeners::addStateUpdateListener(kAlarms, Listener(this, &MainScreenState::alarmsChanged),
                                                   StateUpdateMode::META);
        if (!self) co_return;
    }
    // A screen that began disposing during these awaits gets no poller listener and no first
    // refresh.
    if (!self || m_disposing) co_return;
    Pollers::listeners.add(Listener(this, &MainScreenState::refresh));
    redraw();
    // The first refresh builds the pages; `ready` becomes true only at its end.
    co_await refresh();
}

// False once disposing, or once another state's `init` has taken `s_instance`.
bool MainScreenState::stillCurrent() const { return !m_disposing && s_instance == this; }

QCoro::Task<void> MainScreenState::refresh()
{
    const QString h = QString::number(m_hash);
    if (!stillCurrent()) {
        Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" skipping refresh"));
        co_return;
    }
    QPointer<MainScreenState> self(this);
    // Copies, so that members changing during the awaits do not alter this pass.
    const QStringList ids = m_screenIds;
    const QStringList schedulers = m_schedulers;
    QList<Screen *> screens;
    QList<QPointer<Screen>> made;
    for (const QString &id : ids) {
        const bool isSchedulers = id == kSchedulers;
        // No co_await inside a combined condition or ?: here: g++ 12 miscompiles it.
        if (!isSchedulers) {
            // Hidden pages are left out; the schedulers page is always listed.
            const bool visible = co_await House::isVisible(id);
            if (!visible) continue;
        }
        if (!self) co_return;
        // A kept page keeps its record, and with it its navigator and what was entered on it.
        Screen *existing = nullptr;
        for (Screen *s : m_model.screens()) {
            // Schedulers pages match by their flag and other pages by id; if several match, the
            // last one wins.
            if (isSchedulers ? s->isSchedulers() : (!s->isSchedulers() && s->id() == id)) existing = s;
        }
        if (existing) {
            screens.append(existing);
            continue;
        }
        // The schedulers page keeps these defaults; every other page fetches its translated name
        // and its icon.
        QString name = TS(QStringLiteral("Schedule"));
        QString icon = QStringLiteral("internal/timelapse.svg");
        if (!isSchedulers) {
            name = co_await Translation::of(MC::call(QStringLiteral("topologyItem::name"), id));
            icon = co_await MC::callCached(QStringLiteral("topologyItem::icon"), id);
        }
        // "lamp" becomes "lamp.svg"; "lamp.svg" and "internal/x.png" stay as they are; a null icon
        // stays null.
        if (!icon.isNull() && !icon.startsWith(QLatin1String("internal")) && !icon.endsWith(QLatin1String(".svg")))
            icon += QStringLiteral(".svg");
        QString iconPath;
        // Internal icons stay asset paths, and the rest resolve to a file; `iconUrl` later turns
        // both into URLs.
        if (icon.startsWith(QLatin1String("internal/"))) iconPath = icon;
        else if (!icon.isNull()) iconPath = co_await MC::callCached(QStringLiteral("resources::getFile"), icon);
        const QString configId = co_await GC::configId();
        if (!self) co_return;
        // The schedulers page takes the first scheduler as its id. The callback redraws on the UI
        // thread later and skips a state that has since been deleted.
        auto *screen = new Screen(configId, iconPath, isSchedulers ? schedulers.value(0) : id, name, isSchedulers,
                                  [self](const QString &) {
                                      UiThread::runLater([self] {
                                          if (self) self->redraw();
                                      });
                                  },
                                  this);
        made.append(screen);
        screens.append(screen);
    }
    if (!self) co_return;
    if (!stillCurrent()) {
        Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" aborting running refresh"));
        // Only records made by this pass are deleted; reused ones still belong to the model.
        for (const auto &s : made) delete s.data();
        co_return;
    }
    // The selection is remembered by id, because the rows may move; if that id is gone,
    // `switchFixedScreen` falls back to the first page.
    Screen *selected = m_model.at(m_currentIndex);
    const QString selectedId = selected ? selected->id() : QString();
    const QList<Screen *> old = m_model.screens();
    m_model.setScreens(screens);
    for (Screen *s : old) {
        // Records dropped from the list are deleted later, after the model has removed their rows.
        if (!screens.contains(s)) s->deleteLater();
    }
    // Without animation, so the page position jumps to the restored index too.
    switchFixedScreen(selectedId, false);
    // `readyChanged` is emitted on every refresh, even when the screen was already ready.
    m_ready = true;
    Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" ready"));
    emit readyChanged();
    redraw();
}

void MainScreenState::prepareDispose()
{
    const QString h = QString::number(m_hash);
    Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" prepare dispose"));
    // Set first, so a refresh still running stops at `stillCurrent` and does not rebuild the
    // pages.
    m_disposing = true;
    const bool wasReady = m_ready;
    m_ready = false;
    if (wasReady) emit readyChanged();
    if (m_alarmsListenerAdded) {
        m_alarmsListenerAdded = false;
        // Removals run detached, and this method returns before they finish.
        runDetached(Listeners::removeStateUpdateListener(kAlarms, Listener(this, &MainScreenState::alarmsChanged),
                                                         StateUpdateMode::META));
    }
    for (const QString &id : std::as_const(m_screenIds))
        runDetached(Listeners::removeStateUpdateListener(id, Listener(this, &MainScreenState::refresh),
                                                         StateUpdateMode::CHANGE));
    Pollers::listeners.remove(Listener(this, &MainScreenState::refresh));
    // A newer screen that has already taken the globals keeps them.
    if (s_instance == this) {
        s_visible = false;
        s_instance = nullptr;
    }
    redraw();
    Log::debug(QStringLiteral("Main screen ") + h + QStringLiteral(" globals cleared"));
}

int MainScreenState::selectedIndex() const
{
    if (m_model.count() == 0) return 0;
    // Rounds the swipe position: 1.4 gives 1, and 1.5 gives 2 because `lround` rounds halves away
    // from zero; the result is clamped to the rows, and an empty model gives 0.
    return std::clamp(int(std::lround(m_pagePosition)), 0, m_model.count() - 1);
}

bool MainScreenState::connectionProblem() const { return Pollers::connectionProblem; }

bool MainScreenState::canPop() const
{
    const Screen *screen = m_model.at(m_currentIndex);
    return screen && screen->navigator()->canPop();
}

// Under the customer check, back is enabled only when the current page can pop; otherwise it is
// always enabled.
bool MainScreenState::backEnabled() const { return !Customer::isQuenlor() || canPop(); }

void MainScreenState::setCurrentIndex(int index, bool animate)
{
    // Out-of-range indexes are ignored, including any index on an empty model.
    if (index < 0 || index >= m_model.count()) return;
    const int selectedBefore = selectedIndex();
    const bool moved = index != m_currentIndex;
    m_currentIndex = index;
    // When animating, the position is left for the view's swipe reports to move.
    if (!animate) m_pagePosition = index;
    // Without animation the signal fires even for the same index, so the view snaps back to it.
    if (moved || !animate) emit currentIndexChanged(animate);
    if (selectedIndex() != selectedBefore) emit selectedIndexChanged();
    redraw();
}

void MainScreenState::setPagePosition(double position)
{
    const int before = selectedIndex();
    m_pagePosition = position;
    if (selectedIndex() != before) emit selectedIndexChanged();
}

void MainScreenState::onBackPressed()
{
    // A page with history pops first; the "press again" logic only applies at a page's root.
    if (Screen *screen = m_model.at(m_currentIndex); screen && screen->navigator()->canPop()) {
        screen->navigator()->pop();
        redraw();
        return;
    }
    // A second press within two seconds leaves.
    if (!m_backPressed.isValid() || m_backPressed.hasExpired(kBackPressWindowMs)) {
        // A first press, or one after the window has passed, starts the clock again.
        m_backPressed.start();
        return;
    }
    // Invalidated, so a third press starts over.
    m_backPressed.invalidate();
    // On desktop the second press only resets the clock.
    if (!GC::isDesktop()) emit leaveApplication();
}

void MainScreenState::switchTo(const QString &id) { switchFixedScreen(id); }

QCoro::Task<void> MainScreenState::alarmsChanged()
{
    QPointer<MainScreenState> self(this);
    const bool newAlarms = co_await checkAlarms();
    if (!newAlarms || !self) co_return;
    emit showAlarmDialog();
    // The view of this state is its QObject parent (a main screen not on display has none).
    QQuickItem *view = nullptr;
    // Walks up the parent chain to the first QQuickItem; the dialog needs one to open in.
    for (QObject *o = parent(); o && !view; o = o->parent()) view = qobject_cast<QQuickItem *>(o);
    if (!view) co_return;
    const QVariantMap properties{{QStringLiteral("mainState"), QVariant::fromValue(this)}};
    const bool shown = co_await Popups::exec(view, QUrl(QStringLiteral("qrc:/Veltrano/screens/AlarmDialog.qml")),
                                             nullptr, properties, QStringLiteral("the new-alarm dialog"));
    // The shown flag is reset here only when `exec` reports that the dialog was shown.
    if (shown && self) self->alarmDialogClosed();
}

QCoro::Task<bool> MainScreenState::checkAlarms()
{
    QPointer<MainScreenState> self(this);
    // A local copy of the shared pointer keeps the mutex alive while this check waits, even if the
    // state is deleted.
    const std::shared_ptr<AsyncMutex> lock = m_alarmsLock;
    // Checks run one at a time, so two updates never both compare against the same old
    // `m_knownAlarms`.
    auto guard = co_await lock->lock();
    if (!self) co_return false;
    const QString known = co_await MC::call(QStringLiteral("device::stateKnownOrKnownOld"), kAlarms);
    // When the state is not known, the known list is left unchanged.
    if (!HostAnswer::isTrue(known))
        co_return false;
    const QList<AlarmState> alarms = AlarmState::listFromJson(co_await MC::call(QStringLiteral("alarms::current"), kAlarms));
    if (!self) co_return false;
    QJsonArray titles;
    for (const AlarmState &alarm : alarms) {
        // Known {A,B} and current {B,C} give titles [C]; known then becomes {B,C}, so if A returns
        // later it counts as new.
        if (!m_knownAlarms.contains(alarm)) titles.append(alarm.title());
    }
    m_knownAlarms = alarms;
    if (titles.isEmpty()) {
        Log::debug(QStringLiteral("No new alarms"));
        co_return false;
    }
    Log::info(QStringLiteral("New alarms: ") + QString::fromUtf8(QJsonDocument(titles).toJson(QJsonDocument::Compact)));
    // While the dialog is open, new alarms are logged and remembered but open no second dialog.
    if (m_alarmDialogShown) co_return false;
    m_alarmDialogShown = true;
    emit alarmDialogShownChanged();
    co_return true;
}

void MainScreenState::alarmDialogClosed()
{
    if (!m_alarmDialogShown) return;
    m_alarmDialogShown = false;
    emit alarmDialogShownChanged();
}

void MainScreenState::openAlarms()
{
    Log::debug(QStringLiteral("Opening alarms screen from notification"));
    if (Navigator *root = Navigator::root()) root->pushNamed(QStringLiteral("/alarms/current"), true);
}

void MainScreenState::logWindowSize(int width, int height)
{
    Log::debug(QStringLiteral("Window resized to %1 x %2").arg(width).arg(height));
}

bool MainScreenState::tabShowsIconAndName(bool portrait, double width)
{
    // On desktop, only when the width is at least 700; on phones, only in landscape.
    return GC::isDesktop() ? width >= 700 : !portrait;
}

BottomBarLayout MainScreenState::bottomBarLayout(bool dots, bool problem, int b)
{
    BottomBarLayout layout;
    if (!dots && !problem) return layout;
    // With b=20, dots and problem: strip is max(45,40)=45, height 70, dots 25, strip 45. With dots
    // only and b=0: height max(0,5)+15=20, dots 15. With neither: all zeros.
    const int strip = std::max(25 + b, 40);
    if (dots && problem) layout.height = strip + 25;
    else if (dots) layout.height = std::max(b, 5) + 15;
    else layout.height = strip;
    layout.dotsHeight = dots ? (problem ? 25 : 15) : 0;
    layout.stripHeight = problem ? strip : 0;
    return layout;
}

void MainScreenState::setBottomInset(int inset)
{
    // An unchanged inset emits nothing.
    if (inset == m_bottomInset) return;
    m_bottomInset = inset;
    redraw();
}

void MainScreenState::logTabBarStyle(const QString &style)
{
    Log::debug(QStringLiteral("Tab bar style ") + (style.isEmpty() ? QStringLiteral("null") : style) +
               QStringLiteral(" not implemented"));
}

QVariantMap MainScreenState::bottomBar() const
{
    const BottomBarLayout l = bottomBarLayout(m_dots, connectionProblem(), m_bottomInset);
    return {{QStringLiteral("height"), l.height},
            {QStringLiteral("dotsHeight"), l.dotsHeight},
            {QStringLiteral("stripHeight"), l.stripHeight}};
}

QUrl MainScreenState::iconUrl(const QString &icon)
{
    // An empty icon gives an empty URL, which the view shows as no icon.
    if (icon.isEmpty()) return {};
    if (icon.startsWith(QLatin1String("internal/"))) return QUrl(QStringLiteral("qrc:/assets/") + icon);
    return QUrl::fromLocalFile(icon);
}

// ---- library functions

bool MainScreen::isVisible() { return s_visible; }
MainScreenState *MainScreen::instance() { return s_instance.data(); }
bool mainScreenVisible() { return s_visible; }

void switchFixedScreen(const QString &id, bool animate)
{
    MainScreenState *state = s_instance.data();
    if (!state || state->screens()->count() == 0) return;
    const QList<Screen *> &screens = state->screens()->screens();
    int index = 0;
    // Takes the first page with that id; if none matches, the index stays 0.
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i]->id() == id) {
            index = i;
            break;
        }
    }
    state->setCurrentIndex(index, animate);
}

void switchFixedScreenLeft()
{
    MainScreenState *state = s_instance.data();
    if (!state || state->screens()->count() == 0) return;
    const int n = state->screens()->count();
    // Wraps around: from 0 with n=3 it goes to 2.
    state->setCurrentIndex((state->currentIndex() - 1 + n) % n, true);
}

void switchFixedScreenRight()
{
    MainScreenState *state = s_instance.data();
    if (!state || state->screens()->count() == 0) return;
    const int n = state->screens()->count();
    // Wraps around: from 2 with n=3 it goes to 0.
    state->setCurrentIndex((state->currentIndex() + 1) % n, true);
}

Screen *currentFixedScreen()
{
    MainScreenState *state = s_instance.data();
    // Null when there is no screen or the current index has no row.
    return state ? state->screens()->at(state->currentIndex()) : nullptr;
}

Screen *getFixedScreen(const QString &id)
{
    MainScreenState *state = s_instance.data();
    if (!state) return nullptr;
    for (Screen *screen : state->screens()->screens()) {
        if (screen->id() == id) return screen;
    }
    return nullptr;
}

void mainScreenPrepareDispose()
{
    // Does nothing when no main screen is current.
    if (MainScreenState *state = s_instance.data()) state->prepareDispose();
}
