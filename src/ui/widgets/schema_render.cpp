/*
 * Turns schema text into an image. render rejects empty text, then hands SVG to a painter or
 * Base64 PNG to a decoder. Each reads the natural size first and draws only when a pixel size is
 * given.
 */
#include "schema_render.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

namespace SchemaRender {

namespace {

Result renderSvg(const QString &text, QSize pixels)
{
    QSvgRenderer svg(text.toUtf8());
    if (!svg.isValid()) return {};
    Result out;
    // The view box takes precedence; without one, the SVG's default size is used.
    out.natural = svg.viewBoxF().isEmpty() ? QSizeF(svg.defaultSize()) : svg.viewBoxF().size();
    if (out.natural.isEmpty() || pixels.isEmpty()) return out;
    svg.setAspectRatioMode(Qt::KeepAspectRatio);
    out.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Qt::transparent);
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return out;
}

Result decodePng(const QString &text, QSize pixels)
{
    QImage image;
    if (!image.loadFromData(QByteArray::fromBase64(text.toLatin1()), "PNG") || image.isNull()) return {};
    Result out;
    out.natural = QSizeF(image.size());
    if (pixels.isEmpty()) return out;
    // When the decoded size already matches, the image is moved rather than scaled.
    out.image = image.size() == pixels ? std::move(image)
                                       : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace

Result render(const QString &text, Format format, QSize pixels)
{
    if (text.isEmpty()) return {};
    return format == Format::Svg ? renderSvg(text, pixels) : decodePng(text, pixels);
}

} // namespace SchemaRender
