#pragma once

#include "ui/popups.h"
#include "utils/async_mutex.h"
#include "widgets/abstract_widget.h"
#include "widgets/trends/trend_button_model.h"
#include "widgets/trends/trend_chart_state.h"
#include "widgets/trends/trend_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

// The trend tile: the recorded histories of the trends the user chose, over
// the interval the user chose, as one chart beside a column of buttons. Its
// refreshes come from its trend manager's updates, not from its own item: a
// CHANGE or SAME_STATE update asks the host core to synchronise (one request
// at a time, later ones collapse into one follow-up), and the META update
// that says the data arrived reloads the series. The chart is handed new
// series only when the data of the visible series or the axis mode changed.
class TrendsWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TrendChartState *chartState READ chartState CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY rebuilt)
    Q_PROPERTY(bool exporting READ exporting NOTIFY rebuilt)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY rebuilt)
    Q_PROPERTY(bool relativeAxesShown READ relativeAxesShown NOTIFY rebuilt)
    Q_PROPERTY(bool showAlarms READ showAlarms NOTIFY rebuilt)
    // The button column, top to bottom: one row per place, kept while the
    // tile's flags change what the place shows (see TrendButtonModel).
    Q_PROPERTY(TrendButtonModel *buttons READ buttons CONSTANT)
    // The WidgetSize name, and the tile's height (0: the size decides).
    Q_PROPERTY(QString widgetSize READ widgetSize NOTIFY rebuilt)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY rebuilt)
public:
    static constexpr char32_t kRefreshIcon = 0xF0450;
    static constexpr char32_t kBusyIcon = 0xF051F;
    static constexpr char32_t kFullScreenIcon = 0xF0616;
    static constexpr char32_t kLeaveFullScreenIcon = 0xF0615;
    static constexpr char32_t kTrendsIcon = 0xF0412;
    static constexpr char32_t kIntervalIcon = 0xF00F0;
    static constexpr char32_t kRelativeAxesIcon = 0xF07B1;
    static constexpr char32_t kNormalAxisIcon = 0xF012A;
    static constexpr char32_t kExportIcon = 0xF095E;
    static inline const QString kDefaultInterval = QStringLiteral("LAST_24_HOURS");
    static inline const QStringList kIntervals{
        QStringLiteral("LAST_HOUR"),     QStringLiteral("LAST_24_HOURS"), QStringLiteral("LAST_WEEK"),
        QStringLiteral("LAST_MONTH"),    QStringLiteral("LAST_3_MONTHS"), QStringLiteral("LAST_6_MONTHS"),
        QStringLiteral("LAST_YEAR"),     QStringLiteral("EVERYTHING")};

    explicit TrendsWidgetState(QObject *parent = nullptr);

    [[nodiscard]] TrendChartState *chartState() { return &m_chart; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool syncPending() const { return m_syncPending; }
    [[nodiscard]] bool exporting() const { return m_exporting; }
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] bool relativeAxesShown() const { return m_relativeAxes; }
    [[nodiscard]] bool showAlarms() const { return m_showAlarms; }
    [[nodiscard]] bool chartDirty() const { return m_chartDirty; }
    [[nodiscard]] const QString &manager() const { return m_manager; }
    [[nodiscard]] const QString &controller() const { return m_controller; }
    [[nodiscard]] const QString &interval() const { return m_interval; }
    [[nodiscard]] const QList<TrendInfo> &trends() const { return m_trends; }
    // None until init has read them.
    [[nodiscard]] const std::optional<QList<TrendInfo>> &shownTrends() const { return m_shownTrends; }
    [[nodiscard]] const std::optional<QList<TrendSeries>> &series() const { return m_series; }
    [[nodiscard]] TrendButtonModel *buttons() { return &m_buttons; }
    [[nodiscard]] const TrendButtonModel &buttonRows() const { return m_buttons; }
    [[nodiscard]] QString widgetSize() const;
    [[nodiscard]] double tileHeight() const;

    // Reloads the series under the reload lock (one at a time, in call
    // order). Not from the cache: the synchronisation it follows is over.
    [[nodiscard]] QCoro::Task<void> reloadItems(bool fromCache = false, bool visibleSeriesDataChanged = false);
    void relativeAxes();
    void normalAxis();

    // A button of the column by its name (see buttons()).
    Q_INVOKABLE void press(const QString &name, QQuickItem *context);
    Q_INVOKABLE void enterFullScreen(QQuickItem *context);
    Q_INVOKABLE void exitFullScreen(QQuickItem *context);
    // The full-screen page reports itself; full-screen mode follows it, so
    // every way the page leaves (its button, back, Escape) ends the mode.
    Q_INVOKABLE void attachFullScreenPage(QQuickItem *page);
    Q_INVOKABLE void detachFullScreenPage(QQuickItem *page);

    [[nodiscard]] QCoro::Task<void> showSelectTrendsDialog(PopupContext context);
    [[nodiscard]] QCoro::Task<void> showIntervalDialog(PopupContext context);
    [[nodiscard]] QCoro::Task<void> showIntervalDateRangeDialog(PopupContext context);
    [[nodiscard]] QCoro::Task<void> showAlarmsDialog(PopupContext context);
    [[nodiscard]] QCoro::Task<void> showExportDialog(PopupContext context);
    [[nodiscard]] QCoro::Task<void> finishExport(QStringList addresses, QDateTime start, QDateTime end, bool ods);

    // Local midnight of t's calendar fields as t holds them (local or UTC).
    [[nodiscard]] static QDateTime startOfDay(const QDateTime &t);
    // 23:59:59.999 local time of that day.
    [[nodiscard]] static QDateTime endOfDay(const QDateTime &t);
    // The UTC instant with t's calendar and clock fields.
    [[nodiscard]] static QDateTime shiftToUtc(const QDateTime &t);

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    [[nodiscard]] QList<TrendButton> buttonList() const;
    // The check-box dialog over every trend, the shown ones checked at first:
    // the addresses checked when OK closed it, in the order they were
    // checked; none when it was left another way.
    [[nodiscard]] QCoro::Task<std::optional<QStringList>> chooseTrends(PopupContext context, QString title, QString what);
    [[nodiscard]] QCoro::Task<QList<TrendPoint>> pointsOf(TrendInfo trend, QList<TrendItem> items,
                                                           bool firstIsPrevious, std::optional<qint64> firstDate);
    [[nodiscard]] QCoro::Task<void> setInterval(QString interval);
    void setRelativeAxes(bool on);
    // Whether the points of the shown trends' series or of the alarm series
    // differ (element by element), or the series themselves do.
    [[nodiscard]] static bool seriesDataDiffers(const std::optional<QList<TrendSeries>> &old,
                                                const QList<TrendSeries> &fresh, const QList<TrendInfo> &shown);
    // Rebuilds the views; the chart takes new series only when they changed.
    void callSetState();
    [[nodiscard]] QStringList shownAddresses() const;
    [[nodiscard]] QList<TrendInfo> trendsWithAddresses(const QStringList &addresses) const;

    TrendChartState m_chart;
    TrendButtonModel m_buttons;
    bool m_showAlarms = false;
    QString m_manager;
    QString m_controller;
    QList<TrendInfo> m_trends;
    std::optional<QList<TrendInfo>> m_shownTrends;
    QString m_interval;
    std::optional<QList<TrendSeries>> m_series;
    bool m_chartDirty = true;
    bool m_loading = false;
    bool m_syncPending = false;
    bool m_exporting = false;
    bool m_fullScreen = false;
    QPointer<QQuickItem> m_fullScreenPage;
    bool m_relativeAxes = false;
    // Shared with the reloads that hold or wait for it: the tile may go meanwhile.
    std::shared_ptr<AsyncMutex> m_lock = std::make_shared<AsyncMutex>();
    WidgetInfoPtr m_widgetInfo;
    QColor m_textColor{Qt::black};
    QColor m_alarmColor{Qt::red};
};

// What a trend dialog ended with: the button or list entry chosen ("" when
// it was dismissed) and the addresses checked, in the order they were checked.
struct TrendDialogResult {
    QString choice;
    QStringList checked;
};

// One dialog of the trend tile: its title, an optional text, and rows: check
// rows {label, address, color, checked}, choice rows {key, text} or alarm
// rows {title, subtitle, active}. A choice closes the dialog.
class TrendDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by a trend tile")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString okText READ okText CONSTANT)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)
public:
    TrendDialogState(QString title, QString text, QVariantList rows, std::shared_ptr<TrendDialogResult> result,
                     QObject *parent = nullptr);

    // Check rows for every trend, checked when its address is in `checked`.
    [[nodiscard]] static QVariantList checkRows(const QList<TrendInfo> &trends, const QStringList &checked);

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] const QVariantList &rows() const { return m_rows; }
    [[nodiscard]] static QString cancelText();
    [[nodiscard]] static QString okText();
    [[nodiscard]] static QString closeText();

    // A check row's box: its address joins or leaves the list.
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void choose(const QString &choice);

Q_SIGNALS:
    void rowsChanged();
    void done();

private:
    QString m_title;
    QString m_text;
    QVariantList m_rows;
    std::shared_ptr<TrendDialogResult> m_result;
};
