#pragma once

#include "widgets/scheduler/scheduler_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

#include <memory>

class SchedulerWidgetState;

// The choice of a switching point's mode: "Remove this point" (for a point of
// the program) and one option per mode. OK applies the choice and closes; OK
// with nothing chosen keeps the dialog open.
class SchedulerModeDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by a scheduler tile")
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{label, value, bold}]: value -1 removes the point.
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString okText READ okText CONSTANT)
public:
    static constexpr int kRemove = -1;
    static constexpr int kNone = -2;

    SchedulerModeDialogState(SchedulerWidgetState *tile, std::shared_ptr<SchedulerEntry> entry, bool isNew,
                             QObject *parent = nullptr);

    // Opens the dialog for the route of `context`.
    static void open(SchedulerWidgetState *tile, std::shared_ptr<SchedulerEntry> entry, bool isNew,
                     QQuickItem *context);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QVariantList options() const;
    [[nodiscard]] int selected() const { return m_selected; }
    void setSelected(int value);
    [[nodiscard]] static QString cancelText();
    [[nodiscard]] static QString okText();
    [[nodiscard]] bool isNew() const { return m_isNew; }

    // OK: true when the choice was applied and the dialog closes.
    Q_INVOKABLE bool accept();

Q_SIGNALS:
    void selectedChanged();
    void done();

private:
    QPointer<SchedulerWidgetState> m_tile;
    std::shared_ptr<SchedulerEntry> m_entry;
    bool m_isNew;
    int m_selected;
};
