#pragma once

#include "widgets/abstract_widget.h"
#include "widgets/analog_device_widget.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// The thermostat looks a host core can ask for.
enum class GuiType { THERMOSTAT_DEFAULT, THERMOSTAT_QUENLOR };

// By name; nullopt for null and names this app does not know.
[[nodiscard]] std::optional<GuiType> guiTypeFrom(const QString &name);

// A thermostat the host core describes by a few settings. Only the
// THERMOSTAT_QUENLOR look with a display item is drawn: the analog tile
// reading the display item. One target is edited in the tile; with several,
// "-" and "+" open the multi-analog dialog over all of them.
class AdvancedThermostatDeviceWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // False: the tile is an empty box.
    Q_PROPERTY(bool drawn READ drawn NOTIFY rebuilt)
    Q_PROPERTY(QString displayId READ displayId NOTIFY rebuilt)
    // Empty unless there is exactly one target.
    Q_PROPERTY(QString writtenId READ writtenId NOTIFY rebuilt)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(bool multiTarget READ multiTarget NOTIFY rebuilt)
    // Undefined where the thermostat sets none (the analog tile then uses its own).
    Q_PROPERTY(QVariant plusColor READ plusColor NOTIFY rebuilt)
    Q_PROPERTY(QVariant minusColor READ minusColor NOTIFY rebuilt)
    Q_PROPERTY(QVariant textSize READ textSize NOTIFY rebuilt)
    Q_PROPERTY(bool bold READ bold NOTIFY rebuilt)
public:
    using Targets = std::vector<std::pair<QString, QString>>;

    explicit AdvancedThermostatDeviceWidgetState(QObject *parent = nullptr);

    [[nodiscard]] std::optional<GuiType> guiType() const { return m_guiType; }
    [[nodiscard]] bool drawn() const { return m_guiType == GuiType::THERMOSTAT_QUENLOR && !m_displayId.isEmpty(); }
    [[nodiscard]] const QString &displayId() const { return m_displayId; }
    [[nodiscard]] const QString &writtenId() const { return m_writtenId; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &multiAnalogTitle() const { return m_multiTitle; }
    [[nodiscard]] const Targets &targets() const { return m_targets; }
    [[nodiscard]] bool multiTarget() const { return m_targets.size() >= 2; }
    [[nodiscard]] QVariant plusColor() const { return m_plusColor ? QVariant(*m_plusColor) : QVariant(); }
    [[nodiscard]] QVariant minusColor() const { return m_minusColor ? QVariant(*m_minusColor) : QVariant(); }
    [[nodiscard]] QVariant textSize() const { return m_textSize ? QVariant(*m_textSize) : QVariant(); }
    [[nodiscard]] bool bold() const { return m_bold; }

    // The multi-analog dialog over the targets, from the view `context`.
    Q_INVOKABLE void editTargets(QQuickItem *context);
    // The analog tile that draws the thermostat, shown in `context`: with
    // several targets its "-" and "+" open the dialog.
    Q_INVOKABLE void attach(AnalogDeviceWidgetState *tile, QQuickItem *context);

    // The targets answer, {"item id": "label", ...}, in the order the host
    // wrote them (a null label: the item's name). Throws VeltranoError for
    // anything but an object of texts or nulls; null is no targets.
    [[nodiscard]] static Targets parseTargets(const QString &json, const QString &what);

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    void updateEditor();

    QPointer<AnalogDeviceWidgetState> m_tile;
    QPointer<QQuickItem> m_context;
    std::optional<GuiType> m_guiType;
    QString m_displayId;
    QString m_multiTitle;
    std::optional<QColor> m_plusColor;
    std::optional<QColor> m_minusColor;
    bool m_bold = false;
    std::optional<double> m_textSize;
    QString m_title;
    QString m_writtenId;
    Targets m_targets;
};
