#pragma once

#include "widgets/abstract_widget.h"
#include "widgets/scheduler/scheduler_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

using SchedulerEntryPtr = std::shared_ptr<SchedulerEntry>;

// The tile of a weekly scheduler: loads the program and its modes, keeps the
// switching points the week canvas draws, turns the canvas gestures into
// changes of a day (each sent to the host core at once) and offers refresh
// and "Save" in its toolbar.
class SchedulerWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inSchedulersScreen READ inSchedulersScreen WRITE setInSchedulersScreen NOTIFY
                   inSchedulersScreenChanged)
    // A program is loaded: the view shows the toolbar and the week.
    Q_PROPERTY(bool loaded READ loaded NOTIFY rebuilt)
    Q_PROPERTY(bool known READ known NOTIFY rebuilt)
    Q_PROPERTY(bool touchEnabled READ touchEnabled NOTIFY rebuilt)
    Q_PROPERTY(QString name READ name NOTIFY rebuilt)
    Q_PROPERTY(bool dropdown READ dropdown NOTIFY rebuilt)
    Q_PROPERTY(QStringList schedulerNames READ schedulerNames NOTIFY rebuilt)
    Q_PROPERTY(int schedulerIndex READ schedulerIndex NOTIFY rebuilt)
    Q_PROPERTY(QString saveText READ saveText CONSTANT)
    // The week below the toolbar, as laid out.
    Q_PROPERTY(QSizeF weekSize READ weekSize WRITE setWeekSize NOTIFY geometryChanged)
    // 25 rows when the screen has a bottom inset, else 24.
    Q_PROPERTY(bool bottomInset READ bottomInset WRITE setBottomInset NOTIFY geometryChanged)
    Q_PROPERTY(double dayLegendHeight READ dayLegendHeight CONSTANT)
    Q_PROPERTY(double hourLegendWidth READ hourLegendWidth CONSTANT)
public:
    explicit SchedulerWidgetState(QObject *parent = nullptr);
    ~SchedulerWidgetState() override;

    static constexpr int kMaxEntriesPerDay = 6;
    static constexpr double kHandleRadius = 0.425; // of a column width
    static constexpr double kMaxHandleRows = 1.0;  // at most, in row heights

    [[nodiscard]] bool inSchedulersScreen() const { return m_inSchedulersScreen; }
    void setInSchedulersScreen(bool on);
    [[nodiscard]] bool loaded() const { return m_state.has_value(); }
    [[nodiscard]] bool known() const { return m_state && m_state->known(); }
    [[nodiscard]] bool touchEnabled() const { return known() && !m_state->refreshing(); }
    [[nodiscard]] int dayCount() const { return m_state ? m_state->dayCount() : 7; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] static bool dropdown();
    [[nodiscard]] QStringList schedulerNames() const;
    [[nodiscard]] int schedulerIndex() const;
    [[nodiscard]] static QString saveText();

    [[nodiscard]] QSizeF weekSize() const { return m_weekSize; }
    void setWeekSize(QSizeF size);
    [[nodiscard]] bool bottomInset() const { return m_geometry.rows == 25; }
    void setBottomInset(bool inset);
    [[nodiscard]] static double dayLegendHeight();
    [[nodiscard]] static double hourLegendWidth();
    [[nodiscard]] static double dayLegendFont();
    [[nodiscard]] static double hourLegendFont();
    [[nodiscard]] const SchedulerGeometry &geometry() const { return m_geometry; }
    // The radius of a handle and of its hit test: 0.425 column widths, but no more than a row
    // height, so that the wide columns of a desktop do not make handles hours tall.
    [[nodiscard]] double handleRadius() const;

    // The program as last read; null before the first answer.
    [[nodiscard]] const std::optional<SchedulerState> &state() const { return m_state; }
    [[nodiscard]] const QList<SchedulerMode> &modes() const { return m_modes; }
    [[nodiscard]] const QList<SchedulerEntryPtr> &entries() const { return m_entries; }
    [[nodiscard]] const QStringList &labels() const { return m_labels; }
    // Milliseconds since the epoch, read as UTC wall-clock time.
    [[nodiscard]] std::optional<qint64> controllerTime() const { return m_controllerTime; }

    // Where the finger is and where it went down, in canvas offsets; set
    // while a finger or pointer is on the canvas.
    [[nodiscard]] std::optional<QPointF> dragPosition() const { return m_dragPosition; }
    [[nodiscard]] std::optional<QPointF> pressPosition() const { return m_pressPosition; }
    // A vertical drag has begun (the finger moved past the slop).
    [[nodiscard]] bool dragging() const { return m_dragging; }

    [[nodiscard]] QList<SchedulerEntry *> getEntriesForDay(int day) const;
    [[nodiscard]] SchedulerEntry *getNextEntry(const SchedulerEntry &entry) const;
    // The entry whose handle lies within 0.425 column widths of `offset`
    // (the latest one when handles overlap), or null.
    [[nodiscard]] SchedulerEntryPtr getEntry(QPointF offset) const;
    [[nodiscard]] SchedulerPoint getPoint(QPointF offset) const;
    // Clamps the entry's time into the day, sends its day to the host core
    // and rebuilds once the host has answered.
    void onEntryChanged(SchedulerEntry &entry);
    // Seven abbreviated weekday names, Monday first, in the app's language.
    [[nodiscard]] static QStringList dayLabels();

    // Sorts the entries and recomputes every rectangle from the geometry.
    void layoutEntries();
    // Marks `day` changed here and tells the host core once (not awaited).
    void markDayDirtySilent(int day);
    // The dragged entry of this tile; null when none (or another tile drags).
    [[nodiscard]] SchedulerEntryPtr draggedEntry() const;
    // At the first paint of a drag: the entry under the press starts to follow the finger.
    void beginDragIfPressed();
    // The dragged entry moves to the finger (the day marked changed at the first move).
    void followDrag();
    // The finger has left: the dragged entry ends its drag and is reported once.
    void finishDrag();

    // The canvas gestures.
    void tapDown(QPointF position);
    void tapUp();
    void longPress(QPointF position, QQuickItem *context);
    void verticalDragStart();
    void verticalDragUpdate(QPointF position);
    void verticalDragEnd();
    // The finger was taken away by an enclosing view: as a tap up.
    void cancelGesture() { tapUp(); }

    // The mode dialog for an entry of the list, or for a new point.
    void openModeDialog(const SchedulerEntryPtr &entry, QQuickItem *context);
    void openModeDialog(SchedulerPoint point, QQuickItem *context);
    // What the mode dialog's OK does: `mode` -1 removes the entry, any other
    // sets it (and adds a new entry to the list).
    void applyMode(SchedulerEntryPtr entry, int mode, bool isNew);

    // The toolbar.
    Q_INVOKABLE void refreshProgram();
    Q_INVOKABLE void save();
    Q_INVOKABLE void chooseScheduler(int index, QQuickItem *context);

    // What a day shows: its times in order ("6:00", "22:00"), and whether it is changed here.
    Q_INVOKABLE [[nodiscard]] QStringList timesOfDay(int day) const;
    Q_INVOKABLE [[nodiscard]] bool dayDirty(int day) const;

    // Answers that are on their way (tests wait for them).
    [[nodiscard]] int pendingCalls() const { return m_pendingCalls; }

Q_SIGNALS:
    void inSchedulersScreenChanged();
    void geometryChanged();
    // The canvas repaints.
    void repaint();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    [[nodiscard]] QCoro::Task<void> sendDay(int day, QString json);
    [[nodiscard]] QCoro::Task<void> send(QString method, QString what);
    [[nodiscard]] QCoro::Task<void> refreshAfterGesture();
    void updateGeometry();
    [[nodiscard]] QColor colorOfMode(int mode) const;

    bool m_inSchedulersScreen = false;
    QString m_controller;
    std::optional<qint64> m_controllerTime;
    QList<SchedulerMode> m_modes;
    std::optional<SchedulerState> m_state;
    QList<SchedulerEntryPtr> m_entries;
    QStringList m_labels;
    QSizeF m_weekSize;
    SchedulerGeometry m_geometry;
    std::optional<QPointF> m_dragPosition;
    std::optional<QPointF> m_pressPosition;
    bool m_dragging = false;
    bool m_refreshSkipped = false;
    QList<QPair<QString, QString>> m_schedulers; // id, translated name
    int m_pendingCalls = 0;
};
