#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <functional>

// The controller's clock as read once, going on by the phone's clock, over
// the phone's own time; "Change" sets the controller to the current time.
class PlcTimeDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PlcSettings")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kNotRead = -1;
    static constexpr qint64 kInvalid = -2;
    PlcTimeDialogState(QString controllerId, qint64 plcTime, qint64 readTime);

    // The dialog's lines at phone time `now` (ms since the epoch), in `language`.
    [[nodiscard]] static QString textAt(qint64 plcTime, qint64 readTime, qint64 now, const QString &language);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool busy() const { return m_busy; }
    Q_INVOKABLE void change();
    [[nodiscard]] QCoro::Task<void> changeTask();
    // For tests: the phone's clock.
    void setClock(std::function<qint64()> clock);

Q_SIGNALS:
    void textChanged();
    void busyChanged();
    void done();

private:
    void redraw();

    QString m_controllerId;
    qint64 m_plcTime;
    qint64 m_readTime;
    QString m_text;
    bool m_busy = false;
    QTimer m_timer;
    std::function<qint64()> m_clock;
};

class PlcSettings {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/PlcTimeDialog.qml")};
    static QCoro::Task<void> showPlcTimeDialog(QQuickItem *context, QString controllerId, qint64 plcTime, qint64 readTime);
};
