#pragma once

#include "model/alarms.h"
#include "screens/screen.h"
#include "utils/async_mutex.h"
#include "utils/row_list_model.h"

#include <QColor>
#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>
#include <optional>

// The pages of the main screen for its views, in page order. Rows of pages
// that stay keep their place, so the views of those pages are kept.
class ScreenListModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the main screen")
public:
    enum Role { ScreenRole = Qt::UserRole + 1 };
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QList<Screen *> &screens() const { return m_screens; }
    Q_INVOKABLE [[nodiscard]] Screen *at(int index) const;

    // Removes the rows of pages not in `screens`, moves and inserts the rest.
    void setScreens(const QList<Screen *> &screens) { followRows(m_screens, screens); }

private:
    QList<Screen *> m_screens;
};

// Sizes of the main screen's bottom bar: page dots above a connection-problem strip.
struct BottomBarLayout {
    int height = 0;      // 0: no bottom bar
    int dotsHeight = 0;  // the row of dots, when shown
    int stripHeight = 0; // the connection-problem strip, when shown
};

// The state of the main screen: its pages, the selected page, page dots,
// the connection strip, back handling and the new-alarm check. One main
// screen is on display at a time; the library functions below reach it.
class MainScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScreenListModel *screens READ screens CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // The page whose colours show as selected: follows a swipe past the middle.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool dots READ dots NOTIFY changed)
    Q_PROPERTY(QColor dotsColor READ dotsColor NOTIFY changed)
    Q_PROPERTY(QString tabBarImage READ tabBarImage NOTIFY changed)
    Q_PROPERTY(bool connectionProblem READ connectionProblem NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed)
    Q_PROPERTY(bool alarmDialogShown READ alarmDialogShown NOTIFY alarmDialogShownChanged)
    Q_PROPERTY(int hash READ hash CONSTANT)
    // The window's bottom safe-area inset, which the bottom bar sizes follow.
    Q_PROPERTY(int bottomInset READ bottomInset WRITE setBottomInset NOTIFY changed)
    // "height", "dotsHeight" and "stripHeight" of the bottom bar (0 where not shown).
    Q_PROPERTY(QVariantMap bottomBar READ bottomBar NOTIFY changed)
public:
    // Two presses of back on the root within this leave the app (phones).
    static constexpr qint64 kBackPressWindowMs = 2000;

    explicit MainScreenState(QObject *parent = nullptr);
    ~MainScreenState() override;

    // Starts loading the pages (the view calls it once it is on display).
    Q_INVOKABLE void init();
    [[nodiscard]] QCoro::Task<void> initTask();
    // Rebuilds the page list: visibility, names and icons; keeps the selected page.
    [[nodiscard]] QCoro::Task<void> refresh();
    // Not ready any more, listeners removed, globals cleared.
    Q_INVOKABLE void prepareDispose();

    [[nodiscard]] ScreenListModel *screens() { return &m_model; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] bool dots() const { return m_dots; }
    [[nodiscard]] QColor dotsColor() const { return m_dotsColor; }
    [[nodiscard]] QString tabBarImage() const { return m_tabBarImage; }
    [[nodiscard]] bool connectionProblem() const;
    [[nodiscard]] bool canPop() const;
    [[nodiscard]] bool backEnabled() const;
    [[nodiscard]] bool alarmDialogShown() const { return m_alarmDialogShown; }
    [[nodiscard]] int hash() const { return m_hash; }
    [[nodiscard]] bool disposing() const { return m_disposing; }

    // The tab controller: moves to `index`; the view animates when `animate`.
    Q_INVOKABLE void setCurrentIndex(int index, bool animate = false);
    // The view reports where a swipe is, in pages (1.5: half way from page 1 to 2).
    Q_INVOKABLE void setPagePosition(double position);
    Q_INVOKABLE [[nodiscard]] bool isScreenSelected(int index) const { return index == selectedIndex(); }
    // Back: the page's navigator first, then "press again" to leave (not on desktop).
    Q_INVOKABLE void onBackPressed();
    Q_INVOKABLE void switchTo(const QString &id) ;
    Q_INVOKABLE void alarmDialogClosed();
    Q_INVOKABLE void openAlarms();
    Q_INVOKABLE void logWindowSize(int width, int height);

    // Whether a tab shows its icon and its name side by side.
    Q_INVOKABLE [[nodiscard]] static bool tabShowsIconAndName(bool portrait, double width);
    [[nodiscard]] static BottomBarLayout bottomBarLayout(bool dots, bool problem, int bottomInset);
    [[nodiscard]] QVariantMap bottomBar() const;
    [[nodiscard]] int bottomInset() const { return m_bottomInset; }
    void setBottomInset(int inset);
    Q_INVOKABLE void logTabBarStyle(const QString &style);
    // "internal/..." assets become "qrc:/assets/internal/..."; other paths are files.
    Q_INVOKABLE [[nodiscard]] static QUrl iconUrl(const QString &icon);

    // The new-alarm check (the listener of "alarms"); true when it opens the dialog.
    [[nodiscard]] QCoro::Task<bool> checkAlarms();

Q_SIGNALS:
    void readyChanged();
    void currentIndexChanged(bool animate);
    void selectedIndexChanged();
    void changed();
    void alarmDialogShownChanged();
    // The view opens the new-alarm dialog.
    void showAlarmDialog();
    // Back on a page's root twice: the view leaves the application.
    void leaveApplication();

private:
    QCoro::Task<void> alarmsChanged();
    void redraw() { emit changed(); }
    [[nodiscard]] bool stillCurrent() const;

    ScreenListModel m_model;
    int m_hash;
    int m_currentIndex = 0;
    int m_bottomInset = 0;
    double m_pagePosition = 0;
    bool m_alarmDialogShown = false;
    bool m_alarmsListenerAdded = false;
    QList<AlarmState> m_knownAlarms;
    // Shared, so a check still waiting when the screen goes holds a live lock.
    std::shared_ptr<AsyncMutex> m_alarmsLock = std::make_shared<AsyncMutex>();
    bool m_ready = false;
    bool m_disposing = false;
    bool m_initStarted = false;
    // When back was pressed once on the root; invalid when it was not. A clock,
    // not a timer: a coarse timer may fire up to 5 % late.
    QElapsedTimer m_backPressed;
    bool m_dots = false;
    QColor m_dotsColor;
    QString m_tabBarImagePath;
    QString m_tabBarImage; // the picture's SVG text
    QStringList m_screenIds;
    QStringList m_schedulers;
};

// The library functions of the main screen; they do nothing without one.
class MainScreen {
public:
    // A main screen is on display.
    [[nodiscard]] static bool isVisible();
    [[nodiscard]] static MainScreenState *instance();
};

[[nodiscard]] bool mainScreenVisible();
// An id that names no page selects the first page.
void switchFixedScreen(const QString &id, bool animate = true);
void switchFixedScreenLeft();
void switchFixedScreenRight();
[[nodiscard]] Screen *currentFixedScreen();
[[nodiscard]] Screen *getFixedScreen(const QString &id);
void mainScreenPrepareDispose();
