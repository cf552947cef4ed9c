#pragma once

#include "model/alarms.h"
#include "ui/popups.h"
#include "utils/row_list_model.h"
#include "widgets/abstract_widget.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

// The alarms a tile lists. A new list keeps the rows of alarms that stay, so
// a refresh that changes nothing makes no row again.
class AlarmListModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by an alarms tile")
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, DescriptionRole, IconRole, ActiveRole };
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QList<AlarmState> &alarms() const { return m_alarms; }

    // False when the list was this already.
    bool setAlarms(const QList<AlarmState> &alarms) { return followRows(m_alarms, alarms); }

private:
    QList<AlarmState> m_alarms;
};

// An alarm manager's current alarms (or its history) as a list: "Please
// wait" until the count is known, then one row per alarm (a tap shows its
// description) and, where the controller allows it, a last row that
// acknowledges them all. On a full screen whose theme puts the
// acknowledgement on the floating button, that row is left out.
class AlarmsWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY rebuilt)
    Q_PROPERTY(bool resetAllowed READ resetAllowed NOTIFY rebuilt)
    Q_PROPERTY(bool showsAcknowledge READ showsAcknowledge NOTIFY rebuilt)
    Q_PROPERTY(AlarmListModel *alarms READ alarms CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY rebuilt)
    Q_PROPERTY(QString acknowledgeText READ acknowledgeText NOTIFY rebuilt)
    // The acknowledge glyph of the "Material Design Icons" font.
    Q_PROPERTY(QString acknowledgeIcon READ acknowledgeIcon CONSTANT)
    // Alarm titles: black on a light theme, white on a dark one.
    Q_PROPERTY(QColor textColor READ textColor NOTIFY rebuilt)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY rebuilt)
public:
    static constexpr char32_t kAcknowledgeIcon = 0xF0134;

    explicit AlarmsWidgetState(QObject *parent = nullptr);

    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen);
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool resetAllowed() const { return m_resetAllowed; }
    [[nodiscard]] bool showsAcknowledge() const;
    [[nodiscard]] AlarmListModel *alarms() { return &m_alarms; }
    [[nodiscard]] static QString waitingText();
    [[nodiscard]] static QString acknowledgeText();
    [[nodiscard]] static QString acknowledgeIcon();
    [[nodiscard]] static QColor textColor();
    [[nodiscard]] static QColor subtitleColor();

    // The alarm of `row`: its description in the message dialog, titled by it.
    Q_INVOKABLE void openAlarm(int row, QQuickItem *context);
    // The acknowledgement dialog for the tile's controller.
    Q_INVOKABLE void acknowledge(QQuickItem *context);

Q_SIGNALS:
    void fullScreenChanged();

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    bool m_fullScreen = false;
    bool m_loaded = false;
    bool m_resetAllowed = false;
    AlarmListModel m_alarms;
};

// The floating button that acknowledges the alarms of an alarm manager shown
// full screen, when the theme puts the acknowledgement there.
class AlarmsWidgetFabState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // Visible, reset allowed and the theme's floating acknowledgement.
    Q_PROPERTY(bool shown READ shown NOTIFY rebuilt)
    Q_PROPERTY(QString iconText READ iconText CONSTANT)
public:
    explicit AlarmsWidgetFabState(QObject *parent = nullptr);

    [[nodiscard]] bool resetAllowed() const { return m_resetAllowed; }
    [[nodiscard]] bool shown() const;
    [[nodiscard]] static QString iconText();

    Q_INVOKABLE void press(QQuickItem *context);

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    bool m_resetAllowed = false;
};

// What the acknowledgement dialog shows and does: "Yes" says "Please wait"
// and sends the reset without waiting for it; the list refreshes when the
// host core reports the item changed.
class AlarmResetDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showAlarmResetDialog")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString noText READ noText CONSTANT)
    Q_PROPERTY(QString yesText READ yesText CONSTANT)
public:
    AlarmResetDialogState(QString controller, bool isHistory, QObject *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString noText();
    [[nodiscard]] static QString yesText();
    [[nodiscard]] const QString &controller() const { return m_controller; }
    [[nodiscard]] bool isHistory() const { return m_isHistory; }

    Q_INVOKABLE void confirm();

private:
    QString m_controller;
    bool m_isHistory;
};

// Whether the reset of the controller's alarms (of its history) is allowed:
// "alarms::resetAllowed" / "alarms::historyResetAllowed" answers "true".
[[nodiscard]] QCoro::Task<bool> alarmResetAllowed(QString controller, bool isHistory);

// The acknowledgement dialog for `controller`, tied to the route of `context`;
// finishes when it has closed (false when it did not open).
QCoro::Task<bool> showAlarmResetDialog(PopupContext context, QString controller, bool isHistory);
