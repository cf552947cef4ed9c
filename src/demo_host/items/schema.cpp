/*
 * Builds a Schema from a tile's "schema" JSON setting and renders it two ways, as SVG markup and
 * as a PNG drawn with QPainter. Schema::of checks the whole setting up front: the size, each
 * shape's number arrays, and that every value's device and every hotspot's item exists. Anything
 * wrong throws MethodError, so the renderers work only on data that passed those checks. svg and
 * png walk the same lists in the same order (background, shapes, then live values), so both
 * pictures stack alike, and the live values are read from the house on each call. itemAt maps a
 * click given in percent back onto the hotspots.
 */
#include "schema.h"

#include "device_state.h"
#include "item_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace demo::items {

namespace {

// Every schema error starts with the tile id, for example "Item t1: schema rect needs 4 numbers".
[[noreturn]] void bad(const Item &tile, const QString &what)
{
    throw MethodError(QStringLiteral("Item %1: schema %2").arg(tile.id, what));
}

// toArray on a non-array gives an empty array, so the isArray and size test refuses both a missing
// key and a wrong length. For example, [10,20,100,50] passes as a rect, while [10,20,"a",50] fails
// on its third element.
QList<double> numbers(const Item &tile, const QJsonValue &v, int count, const char *what)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != count) bad(tile, QStringLiteral("%1 needs %2 numbers").arg(QLatin1String(what)).arg(count));
    QList<double> out;
    for (const QJsonValue &n : a) {
        if (!n.isDouble()) bad(tile, QStringLiteral("%1 needs numbers").arg(QLatin1String(what)));
        out.append(n.toDouble());
    }
    return out;
}

// A missing key or a value of the wrong type falls back without error, so "fill": 5 counts as no
// fill.
QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

QString escaped(const QString &s) { return s.toHtmlEscaped(); }

// The leading space lets attributes be joined straight onto an element name.
QString attr(const char *name, double v) { return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), numberText(v)); }

// Both an empty text and one QColor cannot read give the fallback. With the default, transparent,
// an unknown background leaves the PNG transparent.
QColor colorOf(const QString &hex, const QColor &fallback = Qt::transparent)
{
    const QColor c = QColor::fromString(hex);
    return hex.isEmpty() || !c.isValid() ? fallback : c;
}

} // namespace

Schema Schema::of(const House &house, const Item &tile)
{
    // An empty object is refused as missing.
    const QJsonObject o = objectSetting(tile, QStringLiteral("schema"));
    if (o.isEmpty()) bad(tile, QStringLiteral("missing"));
    Schema s;
    s.m_width = number(o, "width", 800);
    s.m_height = number(o, "height", 450);
    // Written as negated comparisons, so zero, negative values and NaN are all refused.
    if (!(s.m_width > 0) || !(s.m_height > 0)) bad(tile, QStringLiteral("size must be positive"));
    s.m_background = text(o, "background");

    // A missing "shapes" key gives an empty array and so no shapes. An entry that is not an object
    // becomes an empty object and ends in the "must be a rect, circle, line or text" error.
    for (const QJsonValue &v : o.value(QLatin1String("shapes")).toArray()) {
        const QJsonObject d = v.toObject();
        SchemaShape shape;
        shape.fill = text(d, "fill");
        shape.stroke = text(d, "stroke");
        shape.strokeWidth = number(d, "strokeWidth", 2);
        // The keys are tested in the order rect, circle, line, text, so an object that has several
        // of them takes the first.
        if (d.contains(QLatin1String("rect"))) {
            const auto r = numbers(tile, d.value("rect"), 4, "rect");
            shape.kind = SchemaShape::Kind::Rect;
            shape.rect = QRectF(r[0], r[1], r[2], r[3]);
            shape.radius = number(d, "radius", 0);
        } else if (d.contains(QLatin1String("circle"))) {
            const auto c = numbers(tile, d.value("circle"), 3, "circle");
            shape.kind = SchemaShape::Kind::Circle;
            // A circle is kept as its bounding square: [50,40,10] gives rect (40,30,20,20). svg
            // gets the centre back from it and uses width/2 as the radius.
            shape.rect = QRectF(c[0] - c[2], c[1] - c[2], 2 * c[2], 2 * c[2]);
        } else if (d.contains(QLatin1String("line"))) {
            shape.kind = SchemaShape::Kind::Line;
            // A "line" that is not an array reads as empty, so it meets the two-point error below.
            for (const QJsonValue &p : d.value("line").toArray()) {
                const auto xy = numbers(tile, p, 2, "line point");
                shape.points.append({xy[0], xy[1]});
            }
            if (shape.points.size() < 2) bad(tile, QStringLiteral("line needs two points"));
        } else if (d.contains(QLatin1String("text"))) {
            // A text shape needs "at"; its rect has zero size and holds only the position.
            const auto at = numbers(tile, d.value("at"), 2, "text position");
            shape.kind = SchemaShape::Kind::Text;
            shape.text = text(d, "text");
            shape.rect = QRectF(at[0], at[1], 0, 0);
            shape.size = number(d, "size", 16);
            shape.anchor = text(d, "anchor", QStringLiteral("middle"));
        } else {
            bad(tile, QStringLiteral("shape must be a rect, circle, line or text"));
        }
        s.m_shapes.append(shape);
    }
    for (const QJsonValue &v : o.value(QLatin1String("values")).toArray()) {
        const QJsonObject d = v.toObject();
        const auto at = numbers(tile, d.value("at"), 2, "value position");
        SchemaValue value{{at[0], at[1]}, text(d, "device"), number(d, "size", 18), text(d, "color")};
        (void)deviceItem(house, value.device);
        s.m_values.append(value);
    }
    for (const QJsonValue &v : o.value(QLatin1String("hotspots")).toArray()) {
        const QJsonObject d = v.toObject();
        const auto r = numbers(tile, d.value("rect"), 4, "hotspot");
        SchemaHotspot spot{QRectF(r[0], r[1], r[2], r[3]), text(d, "item")};
        (void)house.item(spot.item);
        s.m_hotspots.append(spot);
    }
    return s;
}

QStringList Schema::valueTexts(const House &house) const
{
    QStringList out;
    // A device no longer in the house is skipped, so the list can shrink; that counts as a change
    // for whoever compares it.
    for (const SchemaValue &v : m_values)
        if (const Item *item = house.find(v.device)) out.append(valueText(house, *item));
    return out;
}

QString Schema::svg(const House &house, const std::function<QString(const QString &)> &translate) const
{
    // The schema size gives both the viewBox and explicit width and height attributes, so the
    // picture has a size of its own.
    QString out = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\"%3%4>")
                      .arg(numberText(m_width), numberText(m_height), attr("width", m_width), attr("height", m_height));
    if (!m_background.isEmpty())
        // Whole numbers, not percentages: not every SVG renderer sizes those.
        out += QStringLiteral("<rect") + attr("width", m_width) + attr("height", m_height)
            + QStringLiteral(" fill=\"%1\"/>").arg(escaped(m_background));
    // An empty colour becomes "none", so that part is not painted.
    const auto paint = [](const SchemaShape &s) {
        return QStringLiteral(" fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
            .arg(s.fill.isEmpty() ? QStringLiteral("none") : escaped(s.fill),
                 s.stroke.isEmpty() ? QStringLiteral("none") : escaped(s.stroke), numberText(s.strokeWidth));
    };
    for (const SchemaShape &s : m_shapes) {
        switch (s.kind) {
        case SchemaShape::Kind::Rect:
            out += QStringLiteral("<rect") + attr("x", s.rect.x()) + attr("y", s.rect.y()) + attr("width", s.rect.width())
                + attr("height", s.rect.height()) + attr("rx", s.radius) + paint(s) + QStringLiteral("/>");
            break;
        case SchemaShape::Kind::Circle:
            out += QStringLiteral("<circle") + attr("cx", s.rect.center().x()) + attr("cy", s.rect.center().y())
                + attr("r", s.rect.width() / 2) + paint(s) + QStringLiteral("/>");
            break;
        case SchemaShape::Kind::Line: {
            QStringList pts;
            for (const QPointF &p : s.points) pts.append(numberText(p.x()) + u',' + numberText(p.y()));
            // A copy with the fill cleared, so the polyline never fills the area between its
            // points.
            SchemaShape line = s;
            line.fill.clear();
            out += QStringLiteral("<polyline points=\"%1\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")
                       .arg(pts.join(u' '))
                + paint(line) + QStringLiteral("/>");
            break;
        }
        case SchemaShape::Kind::Text:
            // A text without fill is black. The configuration text is translated first and then
            // escaped.
            out += QStringLiteral("<text") + attr("x", s.rect.x()) + attr("y", s.rect.y()) + attr("font-size", s.size)
                + QStringLiteral(" font-family=\"sans-serif\" text-anchor=\"%1\" fill=\"%2\">%3</text>")
                      .arg(escaped(s.anchor), escaped(s.fill.isEmpty() ? QStringLiteral("#000000") : s.fill),
                           escaped(translate(s.text)));
            break;
        }
    }
    for (const SchemaValue &v : m_values) {
        const Item *item = house.find(v.device);
        // A missing device still gets an empty text element.
        const QString value = item ? translate(valueText(house, *item)) : QString();
        out += QStringLiteral("<text") + attr("x", v.at.x()) + attr("y", v.at.y()) + attr("font-size", v.size)
            + QStringLiteral(" font-family=\"sans-serif\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"%1\">%2</text>")
                  .arg(escaped(v.color.isEmpty() ? QStringLiteral("#000000") : v.color), escaped(value));
    }
    return out + QStringLiteral("</svg>");
}

QByteArray Schema::png(const House &house, const std::function<QString(const QString &)> &translate, int width,
                       int height) const
{
    // The largest picture of the schema's own aspect within the asked size, so
    // that the aspect ratio the tile is told holds for every image.
    double scale = 1;
    // Example: an 800x450 schema asked for 400x400 gives the scales 0.5 and 0.889; the smaller one
    // wins, giving 400x225. A width of 1600 alone gives a scale of 2, and neither a width nor a
    // height keeps the schema's own size.
    if (width > 0 && height > 0) scale = std::min(width / m_width, height / m_height);
    else if (width > 0) scale = width / m_width;
    else if (height > 0) scale = height / m_height;
    // Rounded, with at least one pixel each way, so even a tiny scale yields a valid image.
    const int w = std::max(1, int(std::lround(m_width * scale)));
    const int h = std::max(1, int(std::lround(m_height * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colorOf(m_background));
    // Texts need fonts, and fonts need a QGuiApplication; in a core-only process the texts are
    // skipped.
    const bool withText = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    {
        // The inner block ends the QPainter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        const auto drawText = [&](const QPointF &at, const QString &text, double size, const QString &color,
                                  const QString &anchor, bool bold) {
            if (!withText || text.isEmpty()) return;
            QFont font;
            // The pixel size is truncated and is at least 1.
            font.setPixelSize(qMax(1, int(size)));
            font.setBold(bold);
            p.setFont(font);
            p.setPen(colorOf(color, Qt::black));
            const double width = QFontMetricsF(font).horizontalAdvance(text);
            // Mirrors SVG's text-anchor. Example: for a 60-pixel-wide text at x 100, "middle"
            // starts it at 70, "end" at 40 and "start" at 100.
            const double x = anchor == QLatin1String("start") ? at.x()
                : anchor == QLatin1String("end")             ? at.x() - width
                                                              : at.x() - width / 2;
            p.drawText(QPointF(x, at.y()), text);
        };
        for (const SchemaShape &s : m_shapes) {
            QPen pen(colorOf(s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            // An empty stroke means no outline; a stroke colour QColor cannot read draws in
            // transparent.
            p.setPen(s.stroke.isEmpty() ? QPen(Qt::NoPen) : pen);
            p.setBrush(s.fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(colorOf(s.fill)));
            switch (s.kind) {
            case SchemaShape::Kind::Rect: p.drawRoundedRect(s.rect, s.radius, s.radius); break;
            case SchemaShape::Kind::Circle: p.drawEllipse(s.rect); break;
            case SchemaShape::Kind::Line:
                // The brush is cleared, so a polyline's fill colour never fills its area, the same
                // as in svg.
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(s.points.data(), int(s.points.size()));
                break;
            case SchemaShape::Kind::Text: drawText(s.rect.topLeft(), translate(s.text), s.size, s.fill, s.anchor, false); break;
            }
        }
        for (const SchemaValue &v : m_values)
            if (const Item *item = house.find(v.device))
                drawText(v.at, translate(valueText(house, *item)), v.size, v.color, QStringLiteral("middle"), true);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString Schema::itemAt(double xPercent, double yPercent) const
{
    // Example: 50% and 50% on an 800x450 schema give the point (400,225).
    const QPointF at(xPercent * m_width / 100, yPercent * m_height / 100);
    // The last drawn area is on top.
    for (auto it = m_hotspots.crbegin(); it != m_hotspots.crend(); ++it)
        if (it->rect.contains(at)) return it->item;
    return {};
}

} // namespace demo::items
