/*
 * Finds a tile's PDF on each refresh: the licence resource for item "eula", otherwise the item's
 * own document. It resolves that to a local file and opens it with QPdfDocument to learn the page
 * count and whether it loads. A new document is loaded only when the path, modification time or
 * size changes, or when the last load failed. documentChanged follows each replacement.
 */
#include "pdf_widget.h"

#include "utils/log.h"
#include "utils/mc.h"

#include <QFileInfo>
#include <QMetaEnum>
#include <QPdfDocument>
#include <QPointer>

#include <cmath>

PdfWidgetState::PdfWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

PdfWidgetState::~PdfWidgetState() = default;

int PdfWidgetState::pageCount() const
{
    // A document that is still loading or has failed counts as zero pages.
    return m_document && m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

double PdfWidgetState::nextZoom(double zoom)
{
    // A zoom that ended a pinch is never quite a step: within a hair counts as the step.
    const auto at = [zoom](double step) { return std::abs(zoom - step) < 1e-3; };
    // Example: 0.9995 counts as 1 and goes to 2; 1.5 matches no step and goes back to 1.
    if (at(1.0)) return 2.0;
    if (at(2.0)) return 3.0;
    return 1.0;
}

void PdfWidgetState::pageShown(int page) const
{
    Log::debug(QStringLiteral("PDF ") + m_resource + QStringLiteral(" page ") + QString::number(page));
}

void PdfWidgetState::open(const QString &path)
{
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 bytes = file.size();
    // The same file unchanged keeps its document, so the view keeps its page and zoom.
    if (m_document && path == m_path && modified == m_modified && bytes == m_bytes && !m_failed) return;
    m_path = path;
    m_modified = modified;
    m_bytes = bytes;
    m_failed = false;
    // The old document is dropped before the new one loads. An empty path leaves none, so
    // pageCount reads 0 and file() reads empty.
    m_document.reset();
    if (!path.isEmpty()) {
        auto document = std::make_unique<QPdfDocument>();
        const QPdfDocument::Error error = document->load(path);
        if (error == QPdfDocument::Error::None) {
            Log::info(QStringLiteral("PDF ") + m_resource + QStringLiteral(" loaded"));
        } else {
            m_failed = true;
            // valueToKey returns null for a value the enum does not name; the number is logged
            // instead.
            const char *name = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(error));
            Log::warn(QStringLiteral("PDF ") + m_resource + QStringLiteral(" error: ") +
                      (name ? QString::fromLatin1(name) : QString::number(int(error))));
        }
        // A document that failed to load is kept as well. Because m_failed is set, the next open
        // of the same file skips the shortcut and loads it again.
        m_document = std::move(document);
    }
    emit documentChanged();
}

QCoro::Task<void> PdfWidgetState::refresh()
{
    QPointer<PdfWidgetState> self(this);
    const QString id = itemId();
    QString resource;
    if (id == QLatin1String("eula")) {
        resource = co_await MC::callCached(QStringLiteral("config::eulaResource"));
    } else {
        resource = co_await MC::callCached(QStringLiteral("pdfWidget::document"), id);
    }
    QString path;
    if (!resource.isNull()) path = co_await MC::callCached(QStringLiteral("resources::getFile"), resource);
    // Nothing is stored unless the object survived every await.
    if (!self) co_return;
    m_resource = resource;
    open(path);
    co_await AbstractWidgetState::refresh();
}
