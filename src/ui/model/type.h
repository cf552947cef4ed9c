#pragma once

#include "model/enum_names.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <source_location>

// The kind of a widget item: what the tile factory builds for it.
enum class WidgetType {
    AdvancedPresetsWidget,
    AdvancedSchemaWidget,
    AdvancedThermostat,
    AlarmManagerDevice,
    AlarmsWidget,
    AnalogDevice,
    ClimatixScheduler,
    ClockWidget,
    FavoritesWidget,
    HeaderWidget,
    HtmlWidget,
    ImageWidget,
    LinksWidget,
    NavigationWidget,
    PdfWidget,
    TrendsWidget,
    WeatherWidget,
};

// How a tile sizes its content.
enum class WidgetSize { DEFAULT, BEST_FIT, FIT_TO_WIDTH, FIT_TO_SCREEN };

// Where the icon sits on an item's button.
enum class IconPosition { LEFT, RIGHT, TOP, BOTTOM, FILL };

// The height of the buttons of a group.
enum class ButtonHeight { NORMAL, MEDIUM, SMALL, HALF };

template <> struct EnumNames<WidgetType> {
    static constexpr std::array<std::pair<WidgetType, const char *>, 17> values{{
        {WidgetType::AdvancedPresetsWidget, "AdvancedPresetsWidget"},
        {WidgetType::AdvancedSchemaWidget, "AdvancedSchemaWidget"},
        {WidgetType::AdvancedThermostat, "AdvancedThermostat"},
        {WidgetType::AlarmManagerDevice, "AlarmManagerDevice"},
        {WidgetType::AlarmsWidget, "AlarmsWidget"},
        {WidgetType::AnalogDevice, "AnalogDevice"},
        {WidgetType::ClimatixScheduler, "ClimatixScheduler"},
        {WidgetType::ClockWidget, "ClockWidget"},
        {WidgetType::FavoritesWidget, "FavoritesWidget"},
        {WidgetType::HeaderWidget, "HeaderWidget"},
        {WidgetType::HtmlWidget, "HtmlWidget"},
        {WidgetType::ImageWidget, "ImageWidget"},
        {WidgetType::LinksWidget, "LinksWidget"},
        {WidgetType::NavigationWidget, "NavigationWidget"},
        {WidgetType::PdfWidget, "PdfWidget"},
        {WidgetType::TrendsWidget, "TrendsWidget"},
        {WidgetType::WeatherWidget, "WeatherWidget"},
    }};
};

template <> struct EnumNames<WidgetSize> {
    static constexpr std::array<std::pair<WidgetSize, const char *>, 4> values{{
        {WidgetSize::DEFAULT, "DEFAULT"},
        {WidgetSize::BEST_FIT, "BEST_FIT"},
        {WidgetSize::FIT_TO_WIDTH, "FIT_TO_WIDTH"},
        {WidgetSize::FIT_TO_SCREEN, "FIT_TO_SCREEN"},
    }};
};

template <> struct EnumNames<IconPosition> {
    static constexpr std::array<std::pair<IconPosition, const char *>, 5> values{{
        {IconPosition::LEFT, "LEFT"},
        {IconPosition::RIGHT, "RIGHT"},
        {IconPosition::TOP, "TOP"},
        {IconPosition::BOTTOM, "BOTTOM"},
        {IconPosition::FILL, "FILL"},
    }};
};

template <> struct EnumNames<ButtonHeight> {
    static constexpr std::array<std::pair<ButtonHeight, const char *>, 4> values{{
        {ButtonHeight::NORMAL, "NORMAL"},
        {ButtonHeight::MEDIUM, "MEDIUM"},
        {ButtonHeight::SMALL, "SMALL"},
        {ButtonHeight::HALF, "HALF"},
    }};
};

// What kind of topology item an id names. Every question goes to the host
// core; the ones that cannot change while a configuration is loaded go
// through the bridge cache. Calls are made on behalf of the caller: host
// errors and timing lines name the caller's line, not this file's.
class Type {
public:
    using Loc = std::source_location;

    // Host type names that "topologyItem::instanceof" understands.
    static inline const QString deviceTypeName = QStringLiteral("eu.veltrano.devices.primitive.Device");
    static inline const QString groupTypeName = QStringLiteral("eu.veltrano.devices.DeviceGroup");
    static inline const QString widgetTypeName = QStringLiteral("eu.veltrano.widgets.Widget");
    static inline const QString shortcutTypeName = QStringLiteral("eu.veltrano.widgets.Shortcut");

    // The item's type name (for a tile, a WidgetType name); cached.
    [[nodiscard]] static QCoro::Task<QString> ofItem(QString id, Loc loc = Loc::current());
    // "true" or "false" as the host writes it; cached.
    [[nodiscard]] static QCoro::Task<QString> instanceof(QString id, QString typeName, Loc loc = Loc::current());

    [[nodiscard]] static QCoro::Task<bool> isDevice(QString id, Loc loc = Loc::current());
    [[nodiscard]] static QCoro::Task<bool> isGroup(QString id, Loc loc = Loc::current());
    [[nodiscard]] static QCoro::Task<bool> isWidget(QString id, Loc loc = Loc::current());
    [[nodiscard]] static QCoro::Task<bool> isShortcut(QString id, Loc loc = Loc::current());

    // Whether the id is among all fixed (floating) screens, visible or not.
    [[nodiscard]] static QCoro::Task<bool> isFixedScreen(QString id);
    [[nodiscard]] static QCoro::Task<bool> isFloatingScreen(QString id);

    // Flatness can change while a configuration is loaded: never cached.
    [[nodiscard]] static QCoro::Task<bool> isFlatGroup(QString id, Loc loc = Loc::current());
    // Devices drawn as tiles rather than buttons; cached.
    [[nodiscard]] static QCoro::Task<bool> isDeviceWithWidgetStyle(QString id, Loc loc = Loc::current());
};
