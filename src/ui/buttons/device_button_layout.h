#pragma once

#include "model/info.h"
#include "widgets/item_view_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

#include <vector>

// The buttons of a set of items, as a grid of tiles or a divided list,
// without the items the host core reports invisible. Items with dynamic
// visibility are followed: an update re-asks every item's visibility.
// It shows no one item of its own: it starts as soon as the view has set
// its devices.
class DeviceButtonLayoutState : public ItemViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList devices READ devices WRITE setDevices NOTIFY devicesChanged)
    // One map per visible item, in order: {itemId, span, showName, iconPosition, readOnly}.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY buttonsChanged)
    // Nothing to show: no item is visible (extra buttons are not shown either).
    Q_PROPERTY(bool empty READ empty NOTIFY buttonsChanged)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
public:
    explicit DeviceButtonLayoutState(QObject *parent = nullptr);

    [[nodiscard]] QStringList devices() const { return m_devices; }
    void setDevices(const QStringList &devices);
    [[nodiscard]] QVariantList buttons() const { return m_buttons; }
    [[nodiscard]] bool empty() const { return m_visible.empty(); }
    [[nodiscard]] const std::vector<DeviceInfo> &visibleInfos() const { return m_visible; }
    [[nodiscard]] static bool desktop();

    // Whole buttons of `buttonSize` across `width`, at least one.
    [[nodiscard]] static int columns(double width, int buttonSize);
    Q_INVOKABLE [[nodiscard]] int columnsFor(double width, int buttonSize) const { return columns(width, buttonSize); }
    // A tile's height: a column's width, scaled by the button height.
    [[nodiscard]] static double tileHeight(double width, int columns, ButtonHeight height);
    [[nodiscard]] static double tileHeightFor(double width, int columns, const QString &buttonHeight);
    Q_INVOKABLE [[nodiscard]] double tileHeightOf(double width, int columns, const QString &buttonHeight) const
    {
        return tileHeightFor(width, columns, buttonHeight);
    }

Q_SIGNALS:
    void devicesChanged();
    void buttonsChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] QString logName() const override { return QStringLiteral("DeviceButtonLayout"); }
    [[nodiscard]] QString startText() const override;

private:
    QStringList m_devices;
    std::vector<DeviceInfo> m_infos;
    std::vector<DeviceInfo> m_visible;
    QVariantList m_buttons;
    bool m_refreshed = false;
};
