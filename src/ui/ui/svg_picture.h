#pragma once

#include "svg_cache.h"

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

// An SVG picture from an asset, a file or a text, drawn at the item's size in
// device pixels, in its own colours or tinted in one colour. Pictures come
// from the process-wide SvgCache, so a screen of equal icons parses and
// renders each once. A source that is not a drawing shows nothing.
class SvgPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // An asset ("qrc:/assets/icons/fan.svg") or a file.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The drawing itself; when set it wins over `source`.
    Q_PROPERTY(QString svgText READ svgText WRITE setSvgText NOTIFY svgTextChanged)
    // All paint in this colour, keeping the alpha; unset (undefined) keeps the drawing's colours.
    Q_PROPERTY(QColor tint READ tint WRITE setTint RESET resetTint NOTIFY tintChanged)
    // A drawing was found for the source.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit SvgPicture(QQuickItem *parent = nullptr);

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] QString svgText() const { return m_svgText; }
    void setSvgText(const QString &text);
    [[nodiscard]] QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    void resetTint() { setTint(QColor()); }
    [[nodiscard]] bool ready() const { return m_ready; }

    // The image on display, in device pixels (tests and diagnostics).
    [[nodiscard]] QImage image() const { return m_image; }

Q_SIGNALS:
    void sourceChanged();
    void svgTextChanged();
    void tintChanged();
    void readyChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    void reload();
    [[nodiscard]] QSize pixelSize() const;

    QUrl m_source;
    QString m_svgText;
    QColor m_tint;
    bool m_ready = false;
    SvgSource m_picture;
    QImage m_image;
    quint64 m_imageVersion = 0;  // bumped whenever m_image changes
    quint64 m_textureVersion = 0; // what the scene graph node shows
};
