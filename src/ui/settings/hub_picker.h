#pragma once

#include "settings/hub_settings.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The launcher's list of found hubs: a tap picks one.
class HubPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HubPicker")
    // [{name, address}] of the hubs, in order.
    Q_PROPERTY(QVariantList hubs READ hubList CONSTANT)
public:
    explicit HubPickerState(QList<Hub> hubs) : m_hubs(std::move(hubs)) {}
    [[nodiscard]] QVariantList hubList() const;
    [[nodiscard]] const std::optional<Hub> &chosen() const { return m_chosen; }
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void done();

private:
    QList<Hub> m_hubs;
    std::optional<Hub> m_chosen;
};

class HubPicker {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/HubPickerDialog.qml")};
    // Finishes when the dialog has closed: the hub tapped, or null.
    [[nodiscard]] static QCoro::Task<std::optional<Hub>> exec(QQuickItem *context, QList<Hub> hubs);
};
