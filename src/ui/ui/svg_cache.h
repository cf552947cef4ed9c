#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>

class QSvgRenderer;

// Where an SVG picture comes from: an asset ("qrc:/assets/..."), a file, or
// the text itself (what "resources::get" answers). The key names the content,
// so equal sources share one parsed drawing.
class SvgSource {
public:
    SvgSource() = default;
    [[nodiscard]] static SvgSource fromUrl(const QUrl &url);
    [[nodiscard]] static SvgSource fromText(const QString &text);

    [[nodiscard]] bool isNull() const { return m_key.isEmpty(); }
    [[nodiscard]] const QString &key() const { return m_key; }
    // For log lines: the URL, or the length of a text (never the text itself).
    [[nodiscard]] const QString &description() const { return m_description; }
    // The bytes of the drawing; empty when the file cannot be read.
    [[nodiscard]] QByteArray load() const;

private:
    QString m_key;
    QString m_description;
    QString m_path;    // asset or file
    QByteArray m_text; // inline text
};

// The process-wide cache of SVG pictures: each source is parsed once (the
// parsed drawings are kept per source), and each drawing is rendered once per
// tint and pixel size. Both are bounded, least recently used first out.
// UI thread only.
class SvgCache {
public:
    static constexpr int kMaxDrawings = 256;
    static constexpr qsizetype kMaxImageBytes = 48 * 1024 * 1024;

    // The parsed drawing, or null when the source is not a drawing (a warning
    // is logged the first time, and the source is not parsed again).
    [[nodiscard]] static std::shared_ptr<QSvgRenderer> drawing(const SvgSource &source);

    // The drawing rendered into `pixels`, keeping its aspect ratio, centred.
    // A valid `tint` paints everything in that one colour, keeping the alpha;
    // an invalid one keeps the drawing's own colours.
    [[nodiscard]] static QImage image(const SvgSource &source, const QColor &tint, QSize pixels);

    // How many times a source was parsed, and a drawing rendered, since the
    // last clear (diagnostics and tests).
    [[nodiscard]] static int parseCount();
    [[nodiscard]] static int renderCount();
    static void clear();
};
