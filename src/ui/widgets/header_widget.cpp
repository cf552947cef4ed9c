/*
 * Backs a header line. init() reads the tap target and the item's own background and text colours
 * once, through cached host calls. refresh() fetches the name afresh and translates it on every
 * update. Each colour uses the item's own value first, then the theme's header colour, and the
 * label colour is chosen against the background that results.
 */
#include "header_widget.h"

#include "buttons/buttons.h"
#include "model/config_theme.h"
#include "ui/font.h"
#include "ui/theme.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QPointer>

HeaderWidgetState::HeaderWidgetState(QObject *parent) : AbstractWidgetState(parent)
{
    // Theme colours are read live in background() and labelColor(), so a theme change needs only
    // this signal for bound colours to be read again.
    connect(ConfigTheme::notifier(), &ConfigThemeSignals::changed, this, &HeaderWidgetState::colorsChanged);
    connect(this, &AbstractWidgetState::rebuilt, this, &HeaderWidgetState::colorsChanged);
}

QString HeaderWidgetState::arrow() { return UiUtils::ARROW; }

QFont HeaderWidgetState::arrowFont() { return Font::symbol(); }

std::optional<QColor> HeaderWidgetState::background() const
{
    // An empty item colour defers to the theme's header colour, which may itself be empty.
    return m_background ? m_background : ConfigTheme::headerBackgroundColor;
}

QColor HeaderWidgetState::backgroundColor() const { return background().value_or(QColor(Qt::transparent)); }

QColor HeaderWidgetState::labelColor() const
{
    return labelColorFor(background(), m_text ? m_text : ConfigTheme::headerForegroundColor);
}

QColor HeaderWidgetState::labelColorFor(const std::optional<QColor> &background, const std::optional<QColor> &preferred)
{
    // When getContrastColor yields nothing, the label takes the theme's general text colour.
    if (auto colour = UiUtils::getContrastColor(background, preferred)) return *colour;
    return Theme::instance()->textColor();
}

void HeaderWidgetState::click(QQuickItem *context)
{
    if (m_target.isEmpty()) return;
    Log::debug(QStringLiteral("Header widget ") + m_name + QStringLiteral(" click"));
    Buttons::click(context, m_target, true);
}

QCoro::Task<void> HeaderWidgetState::init()
{
    QPointer<HeaderWidgetState> self(this);
    const QString id = itemId();
    // Target and colours are read once for the view's life, so cached calls suffice; members are
    // written only after all three answers and the liveness check.
    const QString target = co_await MC::callCached(QStringLiteral("headerWidget::target"), id);
    const QString background = co_await MC::callCached(QStringLiteral("headerWidget::backgroundColor"), id);
    const QString text = co_await MC::callCached(QStringLiteral("headerWidget::textColor"), id);
    if (!self) co_return;
    m_target = target;
    m_background = ConfigTheme::hexToColor(background);
    m_text = ConfigTheme::hexToColor(text);
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> HeaderWidgetState::refresh()
{
    QPointer<HeaderWidgetState> self(this);
    const QString id = itemId();
    // Asked uncached, so each update reads the current name.
    const QString raw = co_await MC::call(QStringLiteral("topologyItem::name"), id);
    const QString name = co_await Translation::of(raw);
    if (!self) co_return;
    m_name = name;
    co_await AbstractWidgetState::refresh();
}
