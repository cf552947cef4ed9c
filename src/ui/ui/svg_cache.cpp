/*
 * Parses SVG sources once and renders them into images of a given pixel size and tint, keeping
 * both kinds of result in one process-wide State. SvgSource produces a key from the content's
 * origin: a path plus its modification time, a hash of the text, or the bare URL. drawing() uses
 * that key to find or store a parsed QSvgRenderer in a least-recently-used list, including a null
 * entry for a failed source. image() first gets the drawing, then checks a byte-bounded QCache
 * keyed by source, tint and size, rendering and inserting on a miss.
 */
#include "svg_cache.h"

#include "utils/log.h"

#include <QCache>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <list>

namespace {

// Least recently used drawings by source key; a null drawing marks a source
// that is not a drawing, so it is neither parsed nor reported twice.
class Drawings {
public:
    std::shared_ptr<QSvgRenderer> *find(const QString &key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        // splice moves the entry to the front without invalidating the iterators that m_index
        // holds.
        m_order.splice(m_order.begin(), m_order, it.value());
        return &it.value()->second;
    }
    void insert(const QString &key, std::shared_ptr<QSvgRenderer> drawing)
    {
        // At capacity the back entry, the least recently used, is evicted first; with 256 entries,
        // the next insert drops the oldest.
        if (int(m_index.size()) >= SvgCache::kMaxDrawings) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(drawing));
        m_index.insert(key, m_order.begin());
    }
    void clear()
    {
        m_index.clear();
        m_order.clear();
    }

private:
    using Entry = std::pair<QString, std::shared_ptr<QSvgRenderer>>;
    std::list<Entry> m_order;
    QHash<QString, std::list<Entry>::iterator> m_index;
};

struct State {
    Drawings drawings;
    // Each cost is an image's byte size, so the total is bounded by kMaxImageBytes.
    QCache<QString, QImage> images{SvgCache::kMaxImageBytes};
    int parses = 0;
    int renders = 0;
};

State &state()
{
    static State s;
    return s;
}

// Why `bytes` is not an SVG document, or a null text when it is one. Checked
// before the renderer sees it, which would only print its complaints.
QString notSvg(const QByteArray &bytes)
{
    // Whitespace-only input counts as empty.
    if (bytes.trimmed().isEmpty()) return QStringLiteral("empty");
    QXmlStreamReader xml(bytes);
    bool root = true;
    // The whole document is read, so malformed XML after the root is reported as well.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && root) {
            // The first start element must be svg; a document rooted at <html> is rejected at
            // once.
            if (xml.name() != QLatin1String("svg")) return QStringLiteral("not an SVG document");
            root = false;
        }
    }
    if (xml.hasError()) return xml.errorString();
    // No start element at all was found.
    if (root) return QStringLiteral("not an SVG document");
    return {};
}

QString localPath(const QUrl &url)
{
    // qrc:/assets/x.svg becomes the resource path :/assets/x.svg.
    if (url.scheme() == QLatin1String("qrc")) return u':' + url.path();
    if (url.isLocalFile()) return url.toLocalFile();
    if (url.scheme().isEmpty()) return url.path(); // ":/assets/x.svg" or a plain path
    // Any other scheme gives no path, so fromUrl makes a key with nothing to load.
    return {};
}

} // namespace

SvgSource SvgSource::fromUrl(const QUrl &url)
{
    SvgSource s;
    if (url.isEmpty()) return s;
    s.m_description = url.toString();
    s.m_path = localPath(url);
    if (s.m_path.isEmpty()) {
        // Not a place we read from: a key of its own, and nothing to load.
        s.m_key = QStringLiteral("url:") + url.toString();
        return s;
    }
    s.m_key = QStringLiteral("path:") + s.m_path;
    // A file may change while the app runs: its time is part of its name.
    if (!s.m_path.startsWith(u':')) {
        const QFileInfo info(s.m_path);
        // Resource paths are skipped. An edited file gets a new key, so its old drawing is no
        // longer found; a missing file gets no suffix.
        if (info.exists()) s.m_key += u'@' + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return s;
}

SvgSource SvgSource::fromText(const QString &text)
{
    SvgSource s;
    if (text.isEmpty()) return s;
    s.m_text = text.toUtf8();
    s.m_key = QStringLiteral("text:") +
              QString::fromLatin1(QCryptographicHash::hash(s.m_text, QCryptographicHash::Sha1).toHex());
    s.m_description = QStringLiteral("from a text of %1 characters").arg(text.size());
    return s;
}

QByteArray SvgSource::load() const
{
    // Inline text takes precedence over a path.
    if (!m_text.isEmpty()) return m_text;
    if (m_path.isEmpty()) return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::shared_ptr<QSvgRenderer> SvgCache::drawing(const SvgSource &source)
{
    if (source.isNull()) return nullptr;
    State &s = state();
    // A null entry is also a hit, so a failing source is neither parsed nor warned about again.
    if (auto *known = s.drawings.find(source.key())) return *known;

    ++s.parses;
    const QByteArray bytes = source.load();
    // A null problem means the bytes passed every check so far.
    QString problem = bytes.isEmpty() ? QStringLiteral("nothing to read") : notSvg(bytes);
    std::shared_ptr<QSvgRenderer> renderer;
    if (problem.isNull()) {
        renderer = std::make_shared<QSvgRenderer>();
        if (!renderer->load(bytes) || !renderer->isValid()) {
            renderer.reset();
            problem = QStringLiteral("the drawing could not be read");
        }
    }
    if (!renderer) Log::warn(QStringLiteral("Bad SVG picture ") + source.description() + QStringLiteral(": ") + problem);
    // The insert happens even when renderer is null, which is how failures are remembered.
    s.drawings.insert(source.key(), renderer);
    return renderer;
}

QImage SvgCache::image(const SvgSource &source, const QColor &tint, QSize pixels)
{
    if (pixels.isEmpty()) return {};
    const auto renderer = drawing(source);
    if (!renderer) return {};

    State &s = state();
    // The key looks like sourceKey|#AARRGGBB|48x48, or sourceKey|own|48x48 untinted; the alpha in
    // the name keeps translucent tints apart.
    const QString key = source.key() + u'|' + (tint.isValid() ? tint.name(QColor::HexArgb) : QStringLiteral("own")) +
                        u'|' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    if (const QImage *cached = s.images.object(key)) return *cached;

    ++s.renders;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fit the drawing's own proportions into the box ("contain"), centred.
        QSizeF natural = renderer->viewBoxF().size();
        // When both the viewBox and the default size are empty, the drawing fills the whole image.
        if (natural.isEmpty()) natural = renderer->defaultSize();
        QRectF target(QPointF(0, 0), QSizeF(pixels));
        if (!natural.isEmpty()) {
            // A natural size of 24x12 in 48x48 becomes 48x24 at (0, 12).
            const QSizeF fitted = natural.scaled(QSizeF(pixels), Qt::KeepAspectRatio);
            target = QRectF(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
                            fitted);
        }
        renderer->render(&painter, target);
        if (tint.isValid()) {
            // SourceIn keeps the alpha already painted and replaces every colour with the tint.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    const qsizetype bytes = image.sizeInBytes();
    // An image larger than the whole cache is drawn but not kept.
    if (bytes <= kMaxImageBytes) s.images.insert(key, new QImage(image), bytes);
    return image;
}

int SvgCache::parseCount() { return state().parses; }
int SvgCache::renderCount() { return state().renders; }

void SvgCache::clear()
{
    State &s = state();
    s.drawings.clear();
    s.images.clear();
    // The counters restart along with the caches.
    s.parses = 0;
    s.renders = 0;
}
