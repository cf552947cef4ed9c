/*
 * Maps a widget item's description to the views that draw it. Each item type picks a view file
 * name, optionally preceded by a header view, and screens that show a tile full screen also ask
 * for a floating button and a title. Results are plain WidgetView values, turned into variant maps
 * for QML by toVariantList and toVariant. The singleton is created lazily on first use and kept
 * under C++ ownership, so the QML engine does not delete it.
 */
#include "widgets.h"

#include "model/enum_names.h"
#include "model/gc.h"
#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/translation.h"

namespace {
// An item without a type gives a null text in the warnings below.
QString typeText(const WidgetInfo &info) { return info.type() ? nameOf(*info.type()) : QString(); }

WidgetView tile(const QString &view, const WidgetInfo &info, bool fullScreen = false)
{
    // Tiles carry no text; fullScreen is only passed on by the alarm cases.
    return WidgetView{view, info.id(), fullScreen, QString()};
}

// The id is taken by value because the coroutine runs on detached after its caller returns, so a
// reference could dangle.
QCoro::Task<void> warnUnknownType(QString id)
{
    const QString type = co_await Type::ofItem(id);
    Log::warn(QStringLiteral("Widget ") + id + QStringLiteral(" cannot be rendered (type ") + type +
              QStringLiteral(" not implemented)"));
}
} // namespace

QVariantMap WidgetView::toMap() const
{
    return {{QStringLiteral("view"), view},
            {QStringLiteral("itemId"), itemId},
            {QStringLiteral("fullScreen"), fullScreen},
            {QStringLiteral("text"), text}};
}

Widgets *Widgets::instance()
{
    // The static local is initialised once, thread-safely, on the first call, and every later call
    // returns the same object.
    static Widgets *widgets = [] {
        auto *w = new Widgets;
        // C++ ownership keeps the JS engine from garbage-collecting the object that create hands
        // to QML.
        QJSEngine::setObjectOwnership(w, QJSEngine::CppOwnership);
        return w;
    }();
    return widgets;
}

QList<WidgetView> Widgets::buildWidget(const WidgetInfo &info, bool fullScreen)
{
    QList<WidgetView> views;
    const QString &id = info.id();
    // An item without an id or type gets one placeholder view and no header. The asynchronous type
    // lookup for the warning runs only in debug builds, and only when there is an id to ask about.
    // E.g. id "42" without a type gives one view with text "WIDGET 42".
    if (id.isEmpty() || !info.type()) {
        if (GC::isDebug && !info.type() && !id.isEmpty()) runDetached(warnUnknownType(id));
        views.append(WidgetView{kDebugPlaceholder, QString(), false, QStringLiteral("WIDGET ") + id});
        return views;
    }

    const WidgetType type = *info.type();
    // The header is appended first, so the column shows it above the tile.
    if (info.showHeader()) views.append(WidgetView{kHeader, id, false, QString()});

    switch (type) {
    case WidgetType::AdvancedPresetsWidget: views.append(tile(QStringLiteral("AdvancedPresetsWidget"), info)); break;
    case WidgetType::AdvancedSchemaWidget: views.append(tile(QStringLiteral("AdvancedSchemaWidget"), info)); break;
    case WidgetType::AdvancedThermostat:
        views.append(tile(QStringLiteral("AdvancedThermostatDeviceWidget"), info));
        break;
    case WidgetType::AlarmManagerDevice:
    // Both alarm types share one view, and only they pass fullScreen through.
    case WidgetType::AlarmsWidget: views.append(tile(QStringLiteral("AlarmsWidget"), info, fullScreen)); break;
    case WidgetType::AnalogDevice: views.append(tile(QStringLiteral("AnalogDeviceWidget"), info)); break;
    case WidgetType::ClockWidget: views.append(tile(QStringLiteral("ClockWidget"), info)); break;
    case WidgetType::FavoritesWidget: views.append(tile(QStringLiteral("FavoritesWidget"), info)); break;
    // A header-only item yields just the header view, or no view at all when showHeader is false.
    case WidgetType::HeaderWidget: break; // the header of the item alone
    case WidgetType::HtmlWidget: views.append(tile(QStringLiteral("HtmlWidget"), info)); break;
    case WidgetType::ImageWidget: views.append(tile(QStringLiteral("ImageWidget"), info)); break;
    case WidgetType::LinksWidget: views.append(tile(QStringLiteral("LinksWidget"), info)); break;
    case WidgetType::NavigationWidget: views.append(tile(QStringLiteral("NavigationWidget"), info)); break;
    // Built on desktops too: the toolkit's PDF renderer draws there as well.
    case WidgetType::PdfWidget: views.append(tile(QStringLiteral("PdfWidget"), info)); break;
    // This view lies in a subfolder, so its name includes the folder path.
    case WidgetType::ClimatixScheduler: views.append(tile(QStringLiteral("scheduler/SchedulerWidget"), info)); break;
    case WidgetType::TrendsWidget: views.append(tile(QStringLiteral("TrendsWidget"), info)); break;
    case WidgetType::WeatherWidget: views.append(tile(QStringLiteral("WeatherWidget"), info)); break;
    }
    return views;
}

std::optional<WidgetView> Widgets::buildWidgetFab(const WidgetInfo &info)
{
    if (!info.type()) return std::nullopt;
    // Only the alarm manager type has a button; every other typed item logs a warning and gets
    // none.
    if (*info.type() == WidgetType::AlarmManagerDevice)
        return WidgetView{QStringLiteral("AlarmsWidgetFab"), info.id(), true, QString()};
    Log::warn(QStringLiteral("Widget FAB ") + info.id() + QStringLiteral(" cannot be rendered (type ") + typeText(info) +
              QStringLiteral(" not implemented)"));
    return std::nullopt;
}

std::optional<WidgetView> Widgets::buildWidgetScreenTitle(const WidgetInfo &info)
{
    if (!info.type()) return std::nullopt;
    if (*info.type() == WidgetType::AlarmManagerDevice) {
        // The cast is null when the description is not alarm-specific, and that counts as no
        // history.
        const auto *alarms = dynamic_cast<const AlarmWidgetInfo *>(&info);
        const bool history = alarms && alarms->history();
        return WidgetView{kScreenTitle, info.id(), true,
                          history ? TS(QStringLiteral("Alarm history")) : TS(QStringLiteral("Alarms"))};
    }
    // The scheduler type returns none without logging a warning.
    if (*info.type() == WidgetType::ClimatixScheduler) return std::nullopt;
    Log::warn(QStringLiteral("Widget ") + info.id() + QStringLiteral(" has no screen title (type ") + typeText(info) +
              QStringLiteral(" not implemented)"));
    return std::nullopt;
}

QVariantList Widgets::toVariantList(const QList<WidgetView> &views)
{
    QVariantList list;
    list.reserve(views.size());
    for (const WidgetView &v : views) list.append(v.toMap());
    return list;
}

// An absent view becomes an invalid QVariant, which QML sees as undefined.
QVariant Widgets::toVariant(const std::optional<WidgetView> &view) { return view ? QVariant(view->toMap()) : QVariant(); }
