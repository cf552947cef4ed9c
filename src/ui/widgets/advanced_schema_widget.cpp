/*
 * Shows a schema the host draws and turns taps on it into host clicks. Init registers for the
 * item's META updates and announces the view to the host, then runs the base init. Each refresh
 * reads once per run whether the host renders PNG images, fetches either a PNG at the last sent
 * pixel size with its aspect ratio or SVG text, stores the picture and sends a pending size. The
 * view reports its layout through layoutSize; sendSize forwards a new size only while the host
 * renders. A tap becomes percent of the picture, letterboxed for PNGs, and is sent as a click
 * whose named item is opened by its on-click action.
 */
#include "advanced_schema_widget.h"

#include "buttons/analog_value.h"
#include "buttons/buttons.h"
#include "model/host_answer.h"
#include "model/type.h"
#include "ui/messages.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

namespace {

// Decimal text for the host and the log; pixels truncates to whole numbers, so 799.7 becomes
// "799".
QString num(double value) { return SetPoint::decimalText(value); }

QString pixels(double value) { return QString::number(qint64(value)); }

} // namespace

AdvancedSchemaWidgetState::~AdvancedSchemaWidgetState()
{
    // Only a view that init announced is withdrawn.
    if (m_added) runDetached(MC::call(QStringLiteral("advancedSchemaWidget::removeView"), itemId()));
}

QString AdvancedSchemaWidgetState::widgetSize() const
{
    const WidgetInfoPtr &widget = info();
    // A tile without description, or whose description has no size, counts as DEFAULT.
    return nameOf(widget ? widget->size().value_or(WidgetSize::DEFAULT) : WidgetSize::DEFAULT);
}

SchemaTap AdvancedSchemaWidgetState::tapPercent(QPointF p, QSizeF box, bool quality, std::optional<double> widgetAspect,
                                                std::optional<double> pictureAspect)
{
    SchemaTap tap;
    // Plain percent of the box; a box side of zero gives 0 instead of a division by zero.
    if (!quality || !pictureAspect || !widgetAspect) {
        tap.x = box.width() > 0 ? 100 * p.x() / box.width() : 0;
        tap.y = box.height() > 0 ? 100 * p.y() / box.height() : 0;
        return tap;
    }
    const double w = *widgetAspect;
    const double a = *pictureAspect;
    tap.letterboxed = true;
    tap.widgetAspect = w;
    tap.pictureAspect = a;
    // Box 400 × 300 (aspect ≈ 1.33) with a picture of aspect 2: the picture is 400 × 200 with 50
    // above and below; a tap at (200, 40) gives y = 100 × (40 − 50) ÷ 200 = −5, out of bounds.
    tap.displayedWidth = w <= a ? box.width() : box.width() * a / w;
    tap.displayedHeight = w < a ? box.height() * w / a : box.height();
    tap.marginX = (box.width() - tap.displayedWidth) / 2;
    tap.marginY = (box.height() - tap.displayedHeight) / 2;
    // A picture shown with no width or height gives −1, which marks the tap out of bounds.
    tap.x = tap.displayedWidth > 0 ? 100 * (p.x() - tap.marginX) / tap.displayedWidth : -1;
    tap.y = tap.displayedHeight > 0 ? 100 * (p.y() - tap.marginY) / tap.displayedHeight : -1;
    tap.inBounds = tap.x >= 0 && tap.x <= 100 && tap.y >= 0 && tap.y <= 100;
    return tap;
}

void AdvancedSchemaWidgetState::layoutSize(QSizeF logical, double devicePixelRatio)
{
    // A non-positive ratio counts as 1; 200 × 100 logical at ratio 2 gives 400 × 200.
    m_laidOut = logical * (devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    sendSize();
}

void AdvancedSchemaWidgetState::sendSize()
{
    // Only for pictures the host renders; a layout that came first is sent once that is known.
    if (!m_quality || !m_laidOut) return;
    const QSizeF size = *m_laidOut;
    // An unchanged size, or one with a side that truncates to 0, is not sent; m_pixelSize changes
    // only when a size is sent, so refresh asks for PNGs at the size the host knows.
    if (size == m_pixelSize || int(size.width()) == 0 || int(size.height()) == 0) return;
    m_pixelSize = size;
    runDetached(MC::call(QStringLiteral("advancedSchemaWidget::resized"), itemId(), pixels(size.width()),
                         pixels(size.height())));
}

void AdvancedSchemaWidgetState::tap(QPointF position, QRectF drawn, QSizeF box, QQuickItem *context)
{
    runDetached(click(position, drawn, box, context));
}

QCoro::Task<void> AdvancedSchemaWidgetState::click(QPointF position, QRectF drawn, QSizeF box,
                                                   QPointer<QQuickItem> context)
{
    QPointer<AdvancedSchemaWidgetState> self(this);
    Log::warn(QStringLiteral("Advanced schema tap at (") + num(position.x()) + QStringLiteral(", ") +
              num(position.y()) + u')');
    // A picture drawn by the tile fills `drawn`; the host's image is letterboxed in the box.
    if (!m_quality) {
        // The tile's own SVG drawing: the tap is made relative to the drawn rectangle, which then
        // stands for the whole box.
        position -= drawn.topLeft();
        box = drawn.size();
    }
    std::optional<double> widgetAspect;
    // The aspect sent to the host wins; without a sent size the box's own aspect is used.
    if (m_pixelSize && m_pixelSize->height() > 0) widgetAspect = m_pixelSize->width() / m_pixelSize->height();
    else if (box.height() > 0) widgetAspect = box.width() / box.height();
    const SchemaTap at = tapPercent(position, box, m_quality, widgetAspect, m_aspect);
    if (at.letterboxed) {
        Log::debug(QStringLiteral("Widget AR ") + num(at.widgetAspect) + QStringLiteral(", image AR ") +
                   num(at.pictureAspect) + QStringLiteral(", RB ") + num(box.width()) + QStringLiteral(" x ") +
                   num(box.height()) + QStringLiteral(", displayed ") + num(at.displayedWidth) +
                   QStringLiteral(" x ") + num(at.displayedHeight) + QStringLiteral(", L/R padding ") +
                   num(at.marginX) + QStringLiteral(", T/B padding ") + num(at.marginY));
    }
    const QString xy = QStringLiteral("X=") + num(at.x) + QStringLiteral(", Y=") + num(at.y);
    if (!at.inBounds) {
        Log::debug(QStringLiteral("Advanced schema click out of bounds ") + xy);
        co_return;
    }
    Log::debug(QStringLiteral("Advanced schema click ") + xy);
    QString item;
    try {
        // A host refusal ends the tap; other exceptions are not caught here.
        item = co_await MC::call(QStringLiteral("advancedSchemaWidget::click"), itemId(), num(at.x), num(at.y));
    } catch (const HostError &) {
        co_return; // the bridge has logged the host's text
    }
    // An empty answer names no item; the QPointer context is null if its item was destroyed during
    // the wait.
    if (!self || item.isEmpty() || !context) co_return;
    try {
        // Any failure to open the item is logged and shown to the user as "Not available".
        const Buttons::OnClick onClick = Buttons::getOnClick(context, item, true);
        co_await onClick();
    } catch (...) {
        Log::warn(QStringLiteral("Schema onClick exception: ") + errorText(std::current_exception()));
        Messages::show(TS(QStringLiteral("Not available")));
    }
}

void AdvancedSchemaWidgetState::setPicture(const QString &source, bool quality, std::optional<double> aspect)
{
    // Nothing is signalled when the picture is unchanged, so views do not reload the same image.
    if (source == m_source && quality == m_quality && aspect == m_aspect) return;
    m_source = source;
    m_quality = quality;
    m_aspect = aspect;
    emit pictureChanged();
}

QCoro::Task<void> AdvancedSchemaWidgetState::init()
{
    QPointer<AdvancedSchemaWidgetState> self(this);
    const QString id = itemId();
    // New pictures come as META updates; the refresh below reads the first.
    co_await watch(id, false, StateUpdateMode::META);
    if (!self) co_return;
    // Set only after the watch is in place and the state survived it, so the destructor withdraws
    // only views that were added.
    m_added = true;
    runDetached(MC::call(QStringLiteral("advancedSchemaWidget::addView"), id));
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> AdvancedSchemaWidgetState::refresh()
{
    QPointer<AdvancedSchemaWidgetState> self(this);
    const QString id = itemId();
    if (!s_qualitySvgRenderer) {
        // Kept in a static for all schema tiles; only resetQualitySvgRenderer makes a later
        // refresh ask again.
        const QString flag = co_await MC::callCached(QStringLiteral("cli::qualitySvgRenderer"));
        s_qualitySvgRenderer = HostAnswer::isTrue(flag);
    }
    if (!self) co_return;
    const bool quality = *s_qualitySvgRenderer;
    QString source;
    std::optional<double> aspect;
    // Null while the size is not known.
    const QString width = m_pixelSize ? pixels(m_pixelSize->width()) : QString();
    const QString height = m_pixelSize ? pixels(m_pixelSize->height()) : QString();
    if (quality) {
        // Width and height are null texts until a size has been sent.
        const QString png = co_await MC::call(QStringLiteral("advancedSchemaWidget::getCurrentPng"), id, width, height);
        const QString ratio = co_await MC::call(QStringLiteral("advancedSchemaWidget::getCurrentPngAspectRatio"), id);
        source = png;
        aspect = HostAnswer::realNumber(ratio);
        // A non-positive ratio is dropped, so tapPercent falls back to plain percent of the box.
        if (aspect && *aspect <= 0) aspect.reset();
    } else {
        const QString svg = co_await MC::call(QStringLiteral("advancedSchemaWidget::getCurrentSvg"), id);
        source = svg;
    }
    if (!self) co_return;
    setPicture(source, quality, aspect);
    if (source.isEmpty()) Log::warn(QStringLiteral("Advanced schema widget ") + id + QStringLiteral(" without SVG source"));
    // Comes after setPicture, so a layout reported before the renderer was known is sent now.
    sendSize();
    co_await AbstractWidgetState::refresh();
}
