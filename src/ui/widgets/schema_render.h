#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// Turns the text of a plant schema's picture into an image. Pure and free of
// shared state, so it runs on a worker thread: the UI thread only compares
// texts and shows finished images.
namespace SchemaRender {

enum class Format { Svg, PngBase64 };

struct Result {
    QImage image;  // null when nothing was drawn (no pixel size yet, or no picture)
    QSizeF natural; // the picture's own size; empty when the text is no picture
};

// SVG text drawn into `pixels` keeping its aspect, centred; or a Base64 PNG
// decoded and, when its size differs from `pixels`, scaled smoothly to it.
// An empty `pixels` only reads the natural size.
[[nodiscard]] Result render(const QString &text, Format format, QSize pixels);

} // namespace SchemaRender
