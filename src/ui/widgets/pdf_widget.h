#pragma once

#include "widgets/abstract_widget.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class QPdfDocument;

// A PDF document the configuration carries (or the licence agreement, item
// "eula"), one page per view. The state opens the file to know its pages and
// whether it can be read; the view renders the pages from the file off the
// UI thread.
class PdfWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString resource READ resource NOTIFY rebuilt)
    // The local file, empty before the first refresh and without one.
    Q_PROPERTY(QUrl file READ file NOTIFY documentChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY documentChanged)
    // The file is there but cannot be read as a document.
    Q_PROPERTY(bool failed READ failed NOTIFY documentChanged)
    Q_PROPERTY(double minZoom MEMBER kMinZoom CONSTANT)
    Q_PROPERTY(double maxZoom MEMBER kMaxZoom CONSTANT)
    Q_PROPERTY(double bounceMinZoom MEMBER kBounceMinZoom CONSTANT)
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 3.0;
    // How far a pinch may go beyond the limits before it springs back.
    static constexpr double kBounceMinZoom = 0.75;

    explicit PdfWidgetState(QObject *parent = nullptr);
    ~PdfWidgetState() override;

    [[nodiscard]] QString resource() const { return m_resource; }
    [[nodiscard]] QUrl file() const { return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path); }
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] bool failed() const { return m_failed; }
    // The open document, null before the first refresh and without a file.
    [[nodiscard]] QPdfDocument *document() const { return m_document.get(); }

    // The zoom a double tap goes to: 1 → 2 → 3 → 1, any other zoom back to 1.
    Q_INVOKABLE [[nodiscard]] static double nextZoom(double zoom);
    // The view shows page `page` (counted from 1).
    Q_INVOKABLE void pageShown(int page) const;

Q_SIGNALS:
    void documentChanged();

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    // Opens `path` unless it is the file already open and unchanged.
    void open(const QString &path);

    QString m_resource;
    QString m_path;
    QDateTime m_modified;
    qint64 m_bytes = -1;
    bool m_failed = false;
    std::unique_ptr<QPdfDocument> m_document;
};
