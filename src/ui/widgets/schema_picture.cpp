/*
 * Keeps the shown picture in step with its inputs. Setters, resizes and window changes only ask
 * for a polish. updatePolish compares the wanted request (text, format and device-pixel size of
 * the painted rect) with the last one shown. A different request goes to the thread pool through a
 * promise, and its continuation calls finished on this item's thread. While a request runs,
 * polishes only report layout; finished polishes again so the latest inputs get their turn, one
 * request at a time.
 */
#include "schema_picture.h"
#include "ui/image_node.h"

#include <QPromise>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QThreadPool>

#include <cmath>
#include <memory>

SchemaPicture::SchemaPicture(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

SchemaPicture::~SchemaPicture()
{
    // Not the continuation: it would run on this (the waiting) thread.
    if (m_running) m_work.waitForFinished();
}

void SchemaPicture::setSource(const QString &source)
{
    // Equal values return early, so a binding that rewrites the same text sends no signal and asks
    // for no new image.
    if (m_source == source) return;
    m_source = source;
    emit sourceChanged();
    polish();
}

void SchemaPicture::setPng(bool png)
{
    if (m_png == png) return;
    m_png = png;
    emit pngChanged();
    polish();
}

void SchemaPicture::setAspectRatio(qreal ratio)
{
    if (m_aspectRatio == ratio) return;
    // The aspect is compared before and after because a new ratio can leave it unchanged: going
    // from 0 to -1 still falls back to the natural aspect, so no aspect or rect signal is sent.
    const qreal before = aspect();
    m_aspectRatio = ratio;
    emit aspectRatioChanged();
    if (aspect() != before) {
        emit aspectChanged();
        emit paintedRectChanged();
    }
    polish();
}

qreal SchemaPicture::aspect() const
{
    if (m_aspectRatio > 0) return m_aspectRatio;
    // The natural size is empty until a worker has answered, so the aspect stays 0 until then.
    return m_natural.isEmpty() ? 0 : m_natural.width() / m_natural.height();
}

QRectF SchemaPicture::paintedRect() const
{
    const qreal a = aspect();
    if (a <= 0 || width() <= 0 || height() <= 0) return {};
    // Fits the widest picture that keeps the aspect. A 200×100 item with aspect 4 gives w =
    // min(200, 400) = 200 and h = 50 at y 25; with aspect 1 it gives w = 100 and h = 100 at x 50.
    const qreal w = std::min(width(), height() * a);
    const qreal h = w / a;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void SchemaPicture::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void SchemaPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move without a resize leaves the painted rect and the pixel size as they were.
    if (newGeometry.size() == oldGeometry.size()) return;
    emit paintedRectChanged();
    polish();
}

void SchemaPicture::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A new window or pixel ratio changes the device-pixel size wanted, so a new image may be
    // needed.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) polish();
}

SchemaPicture::Request SchemaPicture::wanted() const
{
    // Sizes round up: a rect 50.3 wide at ratio 2 asks for 101 pixels.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF painted = paintedRect().size() * ratio;
    return Request{m_source, m_png, QSize(int(std::ceil(painted.width())), int(std::ceil(painted.height())))};
}

void SchemaPicture::updatePolish()
{
    // Before completion the properties may still be arriving one by one, so nothing is requested
    // yet.
    if (!isComponentComplete()) return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (size() != m_reportedSize || ratio != m_reportedRatio) {
        m_reportedSize = size();
        m_reportedRatio = ratio;
        emit laidOut(m_reportedSize, ratio);
    }
    if (m_running) return; // a running request looks again when it ends
    const Request next = wanted();
    if (next == m_shown) return;
    // An empty text needs no worker: the image is cleared at once and recorded as shown, so the
    // same empty request is not repeated.
    if (next.text.isEmpty()) {
        m_shown = next;
        setNatural({});
        m_image = {};
        ++m_imageVersion;
        emit imageChanged();
        update();
        return;
    }
    start(next);
}

void SchemaPicture::start(Request request)
{
    m_running = true;
    // The worker and the continuation share the promise; m_work keeps its future so the destructor
    // can wait for it.
    auto promise = std::make_shared<QPromise<SchemaRender::Result>>();
    QFuture<SchemaRender::Result> future = promise->future();
    promise->start();
    m_work = future;
    // Attached before the worker starts: the toolkit's futures may run a continuation twice when
    // it is attached while the work finishes (the second run crashed on a spent promise).
    // Dropped unrun when this item goes first.
    (void)future.then(this, [this, request](SchemaRender::Result result) { finished(request, std::move(result)); });
    const SchemaRender::Format format = request.png ? SchemaRender::Format::PngBase64 : SchemaRender::Format::Svg;
    // The worker gets copies of the text, format and size plus the promise, and nothing of the
    // item.
    QThreadPool::globalInstance()->start([promise, text = request.text, format, pixels = request.pixels] {
        promise->addResult(SchemaRender::render(text, format, pixels));
        promise->finish();
    });
}

void SchemaPicture::finished(const Request &request, SchemaRender::Result result)
{
    m_running = false;
    // The request is recorded even when the image came back null, so the same inputs are not tried
    // again until they change.
    m_shown = request;
    setNatural(result.natural);
    // A request without a size only reads the natural size: keep what shows until the next image.
    if (!result.image.isNull() || !request.pixels.isEmpty()) {
        const bool wasReady = ready();
        m_image = std::move(result.image);
        ++m_imageVersion;
        if (!m_image.isNull()) ++m_renders;
        // Going from no image to no image sends nothing; any other case may change ready or the
        // picture.
        if (wasReady || ready()) emit imageChanged();
        update();
    }
    // The inputs may have moved on while the worker drew.
    polish();
}

void SchemaPicture::setNatural(QSizeF natural)
{
    if (natural == m_natural) return;
    const qreal before = aspect();
    m_natural = natural;
    if (aspect() == before) return;
    emit aspectChanged();
    emit paintedRectChanged();
}

QSGNode *SchemaPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return updateImageNode(this, old, m_image, m_imageVersion, m_textureVersion, paintedRect());
}
