#pragma once

#include "schema_render.h"

#include <QFuture>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A plant schema's picture, fitted inside the item keeping its aspect and
// centred. The picture is drawn (SVG) or decoded (PNG in Base64) on a worker
// thread at the size it shows in device pixels; the UI thread only compares
// and uploads. A new image is made only when the text, the format or the
// pixel size changed, one at a time: requests that come while one is being
// made are folded into one for the latest inputs.
class SchemaPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // The source is a PNG image in Base64, else SVG text.
    Q_PROPERTY(bool png READ png WRITE setPng NOTIFY pngChanged)
    // Width ÷ height to fit by; 0 (or less) takes the picture's own.
    Q_PROPERTY(qreal aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    // The aspect the picture is drawn in; 0 until it is known.
    Q_PROPERTY(qreal aspect READ aspect NOTIFY aspectChanged)
    // Where the picture is drawn inside the item.
    Q_PROPERTY(QRectF paintedRect READ paintedRect NOTIFY paintedRectChanged)
    // An image is on display.
    Q_PROPERTY(bool ready READ ready NOTIFY imageChanged)
public:
    explicit SchemaPicture(QQuickItem *parent = nullptr);
    // Waits for an image still being made: the worker must not outlive the
    // toolkit it draws with.
    ~SchemaPicture() override;

    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &source);
    [[nodiscard]] bool png() const { return m_png; }
    void setPng(bool png);
    [[nodiscard]] qreal aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(qreal ratio);
    [[nodiscard]] qreal aspect() const;
    [[nodiscard]] QRectF paintedRect() const;
    [[nodiscard]] bool ready() const { return !m_image.isNull(); }

    // The image on display (tests), and how many images were made since the item was.
    [[nodiscard]] QImage image() const { return m_image; }
    [[nodiscard]] int renders() const { return m_renders; }
    [[nodiscard]] bool busy() const { return m_running; }

Q_SIGNALS:
    void sourceChanged();
    void pngChanged();
    void aspectRatioChanged();
    // Separate: a view sizes itself by the aspect, and the painted rect follows that size.
    void aspectChanged();
    void paintedRectChanged();
    void imageChanged();
    // After a layout that changed the item's size (or the screen's pixel
    // ratio): the size and ratio, once per change, not for each side in turn.
    void laidOut(QSizeF size, qreal devicePixelRatio);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    struct Request {
        QString text;
        bool png = false;
        QSize pixels;
        friend bool operator==(const Request &, const Request &) = default;
    };

    [[nodiscard]] Request wanted() const;
    void start(Request request);
    void finished(const Request &request, SchemaRender::Result result);
    void setNatural(QSizeF natural);

    QString m_source;
    bool m_png = false;
    qreal m_aspectRatio = 0;
    QSizeF m_natural;
    QSizeF m_reportedSize;
    qreal m_reportedRatio = 0;
    QImage m_image;
    Request m_shown;        // what the image on display (or the last attempt) was made from
    bool m_running = false; // one request is with the worker
    QFuture<SchemaRender::Result> m_work; // the worker's part, waited for on destruction
    int m_renders = 0;
    quint64 m_imageVersion = 0;
    quint64 m_textureVersion = 0;
};
