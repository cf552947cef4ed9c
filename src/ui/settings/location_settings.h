#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

// The location of the weather forecast; empty lets the host find it.
class LocationDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LocationSettings")
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit LocationDialogState(QString text) : m_text(std::move(text)) {}
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // Sends the text as it is, forgets the cached location, then closes.
    Q_INVOKABLE void confirm(const QString &text);
    [[nodiscard]] QCoro::Task<void> confirmTask(QString text);

Q_SIGNALS:
    void busyChanged();
    void done();

private:
    QString m_text;
    bool m_busy = false;
};

class LocationSettings {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/LocationDialog.qml")};
    // Finishes when the dialog has closed.
    static QCoro::Task<void> showLocationDialog(QQuickItem *context);
};
