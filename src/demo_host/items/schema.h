#pragma once

// A plant schema: a picture of an installation (shapes, pipes, labels) with
// the live values of its devices and areas that open items when tapped. Read
// from the "schema" setting of an advanced schema tile, drawn as SVG text or
// as a PNG image.

#include "demo_host/house.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace demo::items {

struct SchemaShape {
    enum class Kind { Rect, Circle, Line, Text };
    Kind kind = Kind::Rect;
    QRectF rect;            // rect; circle: centre and radius as a square
    QList<QPointF> points;  // line
    QString fill;           // hex colour or empty
    QString stroke;
    double strokeWidth = 2;
    double radius = 0;      // rect corners
    QString text;           // text: a configuration text
    double size = 16;       // text size
    QString anchor = QStringLiteral("middle"); // start, middle, end
};

struct SchemaValue {
    QPointF at;
    QString device;
    double size = 18;
    QString color;
};

struct SchemaHotspot {
    QRectF rect;
    QString item;
};

class Schema {
public:
    // Reads the tile's "schema" setting; MethodError when it is malformed or
    // names unknown items.
    [[nodiscard]] static Schema of(const House &house, const Item &tile);

    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }
    // The live value texts, in order; a change means the picture changed.
    [[nodiscard]] QStringList valueTexts(const House &house) const;
    // `translate` turns configuration texts into the configuration language.
    [[nodiscard]] QString svg(const House &house, const std::function<QString(const QString &)> &translate) const;
    // PNG bytes of the largest picture of the schema's aspect within the given
    // pixel size (the schema's own size when 0). Texts
    // are drawn only when the process has a GUI (fonts need one).
    [[nodiscard]] QByteArray png(const House &house, const std::function<QString(const QString &)> &translate,
                                 int width, int height) const;
    // The item under a point given in percent of the picture, or empty.
    [[nodiscard]] QString itemAt(double xPercent, double yPercent) const;

private:
    double m_width = 800;
    double m_height = 450;
    QString m_background;
    QList<SchemaShape> m_shapes;
    QList<SchemaValue> m_values;
    QList<SchemaHotspot> m_hotspots;
};

} // namespace demo::items
