/*
 * Draws the three parts of a scheduler tile's week view: the canvas, the weekday names above it
 * and the hour numbers beside it. All three read the tile's SchedulerWidgetState and its geometry.
 * Before drawing, the canvas does the drag work of each frame: it ends a drag whose finger is
 * gone, moves the dragged entry and lays the entries out again. While a drag runs, the columns
 * that do not move come from a backdrop pixmap that is drawn once, and only the dragged column is
 * painted again on top of it. Texts go through static caches of fonts and laid-out QStaticText,
 * keyed by pixel size.
 */
#include "scheduler_painters.h"

#include "model/config_theme.h"
#include "ui/font.h"
#include "utils/ui_utils.h"
#include "widgets/scheduler/scheduler_widget.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QStaticText>

#include <algorithm>

namespace {
// Theme colours are optional; an unset one gives way to the built-in default.
QColor colorOr(const std::optional<QColor> &color, const QColor &fallback) { return color.value_or(fallback); }

QColor background() { return colorOr(ConfigTheme::backgroundColor, QColor(0x30, 0x30, 0x30)); }
QColor foreground() { return colorOr(ConfigTheme::schedulerForegroundColor, QColor(Qt::white)); }

QFont textFont(int pixelSize)
{
    QFont font = Font::normal(QGuiApplication::font());
    font.setPixelSize(pixelSize);
    return font;
}

// One font per pixel size, made on first use and kept for the rest of the process in a static
// hash.
const QFont &cachedFont(int pixelSize)
{
    static QHash<int, QFont> fonts;
    auto font = fonts.constFind(pixelSize);
    if (font == fonts.constEnd()) font = fonts.insert(pixelSize, textFont(pixelSize));
    return *font;
}

// Laid-out texts by text and size: a drag repaints the same few dozen every
// frame, and shaping them anew each time costs more than drawing them.
const QStaticText &staticText(const QString &text, int pixelSize)
{
    // A static cache keyed by text and pixel size, shared by every painter of every tile.
    static QHash<QPair<QString, int>, QStaticText> cache;
    const QPair<QString, int> key(text, pixelSize);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    if (cache.size() > 2000) cache.clear(); // sizes change with the window; old ones are not needed
    QStaticText laidOut(text);
    // Plain text, so a time or a day name is never read as markup.
    laidOut.setTextFormat(Qt::PlainText);
    // Layout is done here, once, with the identity transform and the same font that drawCentred
    // sets; drawStaticText then only has to draw it.
    laidOut.prepare(QTransform(), cachedFont(pixelSize));
    return *cache.insert(key, laidOut);
}

// `text` centred on `centre` (the painter must not be transformed: texts are laid out untransformed).
void drawCentred(QPainter &painter, QPointF centre, const QString &text, double fontSize, const QColor &color)
{
    // Sizes are rounded to whole pixels and kept at 1 or more, so nearby sizes share one cache
    // entry: 14.4 and 13.6 both give 14.
    const int pixelSize = std::max(1, int(std::lround(fontSize)));
    const QStaticText &laidOut = staticText(text, pixelSize);
    painter.setFont(cachedFont(pixelSize));
    painter.setPen(color);
    const QSizeF size = laidOut.size();
    // The top-left corner is the centre minus half the laid-out size.
    painter.drawStaticText(centre - QPointF(size.width() / 2, size.height() / 2), laidOut);
}
} // namespace

// SchedulerLines

void SchedulerLines::paint(const SchedulerWidgetState &state, QPainter &painter, SchedulerDays days)
{
    const SchedulerGeometry &g = state.geometry();
    const int hours = std::min(g.rows, 24);
    QList<QPointF> dots;
    // Reserved for every column, even though `days` may skip some.
    dots.reserve(g.dayCount * (hours + 1));
    for (int i = 0; i < g.dayCount; ++i)
        if (days(i))
            for (int h = 0; h <= hours; ++h) dots.append(QPointF((i + 0.5) * g.cw, g.hourY(h)));
    // Points two pixels across, in one call: at that size a square reads as the round dot it
    // stands for, and costs no curves.
    painter.setPen(QPen(QColor::fromRgba(0x96FFFFFF), 2, Qt::SolidLine, Qt::SquareCap));
    painter.drawPoints(dots.constData(), int(dots.size()));
}

// SchedulerEntriesPainter

void SchedulerEntriesPainter::paint(QPainter &painter, QSizeF size)
{
    // With no program loaded, nothing but the background is drawn, and no drag work is done.
    if (!m_state.loaded()) {
        painter.fillRect(QRectF(QPointF(), size), background());
        return;
    }
    // Drag bookkeeping: a finger that has left ends the drag; a drag that
    // has begun picks the entry under the press. The dragged entry moves
    // before anything is drawn, so the bands of this frame follow it.
    if (!m_state.dragPosition() && m_state.draggedEntry()) m_state.finishDrag();
    m_state.followDrag();
    m_state.layoutEntries(); // sorted anew: the band above a dragged entry reaches it
    const SchedulerEntryPtr dragged = m_state.draggedEntry();

    // backdropFor returns null when the painter has no backdrop store or no paint device. The
    // whole week is then drawn every frame.
    const QPixmap *backdrop = dragged ? backdropFor(painter, size, *dragged) : nullptr;
    if (backdrop) {
        // In device pixels, as it was drawn.
        painter.save();
        painter.resetTransform();
        painter.drawPixmap(QPointF(), *backdrop);
        painter.restore();
        const SchedulerGeometry &g = m_state.geometry();
        painter.save();
        // The clip and SchedulerDays{day, -1} keep the repaint inside the dragged column, so the
        // backdrop around it stays as it is.
        painter.setClipRect(QRectF(dragged->day * g.cw, 0, g.cw, size.height()));
        paintWeek(painter, size, SchedulerDays{dragged->day, -1});
        painter.restore();
    } else {
        paintWeek(painter, size, {});
    }

    // The overlays are drawn last, so an unknown or refreshing column also dims the time marker
    // and the tooltip inside it.
    paintTime(painter);
    if (m_state.dragPosition() && dragged) paintTooltip(painter);
    for (int day = 0; day < m_state.geometry().dayCount; ++day) paintOverlay(painter, day);
}

// The cached image is reused only while the same entry object is dragged and the state revision,
// logical size, cw, rh and device pixel size all match. Otherwise it is drawn again with every
// column except the dragged one.
const QPixmap *SchedulerEntriesPainter::backdropFor(const QPainter &painter, QSizeF size, const SchedulerEntry &dragged)
{
    const QPaintDevice *device = painter.device();
    if (!m_backdrop || !device) return nullptr;
    // Comparing device pixels as well catches a change of pixel ratio that leaves the logical size
    // the same.
    const QSize pixels(device->width(), device->height()); // pixels, not logical units
    const SchedulerGeometry &g = m_state.geometry();
    SchedulerBackdrop &b = *m_backdrop;
    if (b.dragged == &dragged && b.revision == m_state.revision() && b.size == size && b.cw == g.cw && b.rh == g.rh &&
        b.image.size() == pixels)
        return &b.image;
    b.image = QPixmap(pixels);
    b.image.setDevicePixelRatio(device->devicePixelRatio());
    QPainter p(&b.image);
    // The caller's transform is used, so the backdrop lines up with the column that is painted
    // over it.
    p.setTransform(painter.transform());
    paintWeek(p, size, SchedulerDays{-1, dragged.day});
    b.dragged = &dragged;
    b.revision = m_state.revision();
    b.size = size;
    b.cw = g.cw;
    b.rh = g.rh;
    return &b.image;
}

void SchedulerEntriesPainter::paintWeek(QPainter &painter, QSizeF size, SchedulerDays days)
{
    const SchedulerGeometry &g = m_state.geometry();
    // With one column only, just that column is cleared, so the rest of the backdrop drawn before
    // stays visible.
    if (days.only >= 0)
        painter.fillRect(QRectF(days.only * g.cw, 0, g.cw, size.height()), background());
    else
        painter.fillRect(QRectF(QPointF(), size), background());
    SchedulerLines::paint(m_state, painter, days);
    paintDefaultBands(painter, days);

    const QColor preferred = foreground();
    const double radius = m_state.handleRadius();
    const double fontSize = radius * 0.3 / SchedulerWidgetState::kHandleRadius; // 0.3 column widths on a phone
    // Entries are drawn in list order, and layoutEntries keeps that order sorted by day and time.
    // A later handle therefore covers an earlier one, and getEntry hit-tests in the reverse order
    // to pick the one on top.
    for (const SchedulerEntryPtr &entry : m_state.entries()) {
        if (!days(entry->day)) continue;
        const QRectF rect = entry->canvasRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry->bandColor());
        // The band is the middle 60 % of the entry's rectangle: with cw = 50 it runs from x + 10
        // to x + 40.
        painter.drawRect(QRectF(rect.left() + 0.2 * rect.width(), rect.top(), 0.6 * rect.width(), rect.height()));
        painter.setBrush(entry->color());
        // Only the round handles are smoothed: every other shape lies on the pixel grid's axes.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(entry->handleCentre(), radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // When no contrasting colour is found, the theme foreground is used.
        const QColor text = UiUtils::getContrastColor(entry->color(), preferred).value_or(preferred);
        drawCentred(painter, entry->handleCentre(), entry->timeText(), fontSize, text);
    }
}

// For each day with a default mode, fills from the top of the canvas down to the day's first
// switching point, or to the foot of the canvas when the day has none. A first entry at 6:30 ends
// the band at hourY(6.5) = 7.5 rh. An unknown mode index is drawn grey, at alpha 105, which is
// lighter than the entry bands.
void SchedulerEntriesPainter::paintDefaultBands(QPainter &painter, SchedulerDays days)
{
    const SchedulerGeometry &g = m_state.geometry();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < g.dayCount; ++i) {
        if (!days(i)) continue;
        const SchedulerDay *day = m_state.state()->day(i);
        if (!day || day->currentDefaultMode == -1) continue;
        // The list comes back sorted, so first() is the earliest entry of the day.
        const QList<SchedulerEntry *> entries = m_state.getEntriesForDay(i);
        const double bottom =
            entries.isEmpty() ? g.canvasHeight() : g.hourY(entries.first()->minutesSinceDayStart() / 60.0);
        QColor color = day->currentDefaultMode >= 0 && day->currentDefaultMode < m_state.modes().size()
                           ? m_state.modes()[day->currentDefaultMode].color
                           : QColor::fromRgba(SchedulerMode::kUnreadable);
        color.setAlpha(105);
        painter.setBrush(color);
        painter.drawRect(QRectF(QPointF(i * g.cw + 0.2 * g.cw, 0), QPointF((i + 1) * g.cw - 0.2 * g.cw, bottom)));
    }
}

void SchedulerEntriesPainter::paintTime(QPainter &painter)
{
    const std::optional<qint64> time = m_state.controllerTime();
    if (!time) return;
    const SchedulerGeometry &g = m_state.geometry();
    // Controller time is milliseconds since the epoch, read as UTC. Wednesday 13:30 gives w = 3,
    // which is column 2, and y = (13 + 1 + 0.5) × rh = 14.5 rh.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*time, Qt::UTC);
    const int w = at.date().dayOfWeek(); // Monday 1 … Sunday 7: never the exception column
    const double y = (at.time().hour() + 1 + at.time().minute() / 60.0) * g.rh;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colorOr(ConfigTheme::warningForegroundColor, Qt::white), 1));
    // A one-pixel outline 6 pixels tall, inset 3 pixels from the column's sides, and inside it a
    // filled bar inset 4 pixels.
    painter.drawRect(QRectF(QPointF((w - 1) * g.cw + 3, y - 3), QPointF(w * g.cw - 3, y + 3)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorOr(ConfigTheme::warningBackgroundColor, QColor(0xA0, 0x00, 0x0C)));
    painter.drawRect(QRectF(QPointF((w - 1) * g.cw + 4, y - 2), QPointF(w * g.cw - 4, y + 2)));
}

void SchedulerEntriesPainter::paintTooltip(QPainter &painter)
{
    const SchedulerEntryPtr dragged = m_state.draggedEntry();
    if (!dragged || !m_state.dragPosition()) return;
    const SchedulerGeometry &g = m_state.geometry();
    // The tooltip sits two rows above the finger so the finger does not cover it. Its centre is
    // clamped between rh and 25.5 rh, and between the centres of the first and last columns. The
    // std::max keeps each pair of bounds in order when the geometry is still zero.
    QPointF centre = *m_state.dragPosition() - QPointF(0, 2 * g.rh);
    // Worked example: a finger at 0.5 rh gives a centre at −1.5 rh, which is clamped to rh.
    centre.setY(std::clamp(centre.y(), g.rh, std::max(g.rh, 25.5 * g.rh)));
    centre.setX(std::clamp(centre.x(), g.cw / 2, std::max(g.cw / 2, (g.dayCount - 0.5) * g.cw)));
    const QSizeF size(3 * g.rh, 1.5 * g.rh);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    const QColor text = UiUtils::getContrastColor(background(), QColor(Qt::white)).value_or(Qt::white);
    drawCentred(painter, centre, dragged->timeText(), g.rh, text);
}

void SchedulerEntriesPainter::paintOverlay(QPainter &painter, int day)
{
    const SchedulerDay *d = m_state.state() ? m_state.state()->day(day) : nullptr;
    // A column is dimmed when there is no state, no such day, or a day that is unknown or being
    // read again.
    if (d && d->known && !d->refreshing) return;
    const SchedulerGeometry &g = m_state.geometry();
    QColor overlay = background();
    overlay.setAlpha(220);
    painter.fillRect(QRectF(day * g.cw, 0, g.cw, g.canvasHeight()), overlay);
}

// DayLegend

void DayLegend::paint(const SchedulerWidgetState &state, QPainter &painter, QSizeF size)
{
    const SchedulerGeometry &g = state.geometry();
    // The labels are shifted right by the hour legend, since this drawing also spans the area
    // above it.
    const double x0 = SchedulerWidgetState::hourLegendWidth();
    const double height = SchedulerWidgetState::dayLegendHeight();
    const QStringList &labels = state.labels();
    // The number of labels sets the number of columns here, seven or eight with the exception day.
    for (int i = 0; i < labels.size(); ++i) {
        const SchedulerDay *day = state.state() ? state.state()->day(i) : nullptr;
        const bool dirty = day && day->dirty;
        if (dirty)
            painter.fillRect(QRectF(QPointF(x0 + i * g.cw, 0), QPointF(x0 + (i + 1) * g.cw, height)),
                             colorOr(ConfigTheme::warningBackgroundColor, QColor(0xA0, 0x00, 0x0C)));
        const QColor color = dirty ? colorOr(ConfigTheme::warningForegroundColor, Qt::white) : foreground();
        drawCentred(painter, QPointF(x0 + (i + 0.5) * g.cw, height / 2), labels[i],
                    SchedulerWidgetState::dayLegendFont(), color);
    }
    Q_UNUSED(size)
}

// HourLegend

void HourLegend::paint(const SchedulerWidgetState &state, QPainter &painter)
{
    const SchedulerGeometry &g = state.geometry();
    const double width = SchedulerWidgetState::hourLegendWidth();
    const QColor color = foreground();
    const int hours = std::min(g.rows, 24);
    for (int h = 0; h <= hours; ++h) {
        const double y = g.hourY(h);
        // Only even hours get a number. Their ticks start at 85 % of the width; odd hours get
        // shorter ticks starting at 92 %.
        if (h % 2 == 0)
            drawCentred(painter, QPointF(width / 2, y), QString::number(h), SchedulerWidgetState::hourLegendFont(), color);
        // Width 0 is Qt's cosmetic pen: one device pixel wide at any scale.
        painter.setPen(QPen(color, 0));
        painter.drawLine(QPointF(width * (h % 2 == 0 ? 0.85 : 0.92), y), QPointF(width, y));
    }
}
