#pragma once

#include "widgets/abstract_widget.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where a tap on a schema lands, in percent of the picture.
struct SchemaTap {
    double x = 0;
    double y = 0;
    // False for a tap in the margins beside a letterboxed picture.
    bool inBounds = true;
    // The letterbox rule was used; what it found, for the log.
    bool letterboxed = false;
    double widgetAspect = 0;
    double pictureAspect = 0;
    double displayedWidth = 0;
    double displayedHeight = 0;
    double marginX = 0; // left and right
    double marginY = 0; // top and bottom
};

// A live plant schema the host core draws: SVG text the tile draws itself,
// or, when the host renders ("cli::qualitySvgRenderer"), PNG images at the
// tile's pixel size. The host tells the tile of a new picture through state
// updates of the item (META or CHANGE); the tile is registered with it
// ("advancedSchemaWidget::addView") from init until it goes ("::removeView").
// A tap becomes a click in percent of the picture; the item the host names
// opens as a tap on it would, a plain group as a floating screen.
class AdvancedSchemaWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // SVG text, or a PNG image in Base64 (quality); empty without a picture.
    Q_PROPERTY(QString source READ source NOTIFY pictureChanged)
    Q_PROPERTY(bool quality READ quality NOTIFY pictureChanged)
    // A picture to show: a source, and the renderer known.
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY pictureChanged)
    // Width ÷ height of the host's PNG; 0 when not known (or for SVG).
    Q_PROPERTY(double pictureAspectRatio READ pictureAspectRatioOrZero NOTIFY pictureChanged)
    // The tile's WidgetSize by name ("DEFAULT" until the description is loaded).
    Q_PROPERTY(QString widgetSize READ widgetSize NOTIFY rebuilt)
public:
    explicit AdvancedSchemaWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}
    // Tells the host core the tile no longer shows the schema.
    ~AdvancedSchemaWidgetState() override;

    [[nodiscard]] QString source() const { return m_source; }
    [[nodiscard]] bool quality() const { return m_quality; }
    [[nodiscard]] bool hasSource() const { return !m_source.isEmpty() && s_qualitySvgRenderer.has_value(); }
    [[nodiscard]] std::optional<double> pictureAspectRatio() const { return m_aspect; }
    [[nodiscard]] double pictureAspectRatioOrZero() const { return m_aspect.value_or(0); }
    [[nodiscard]] QString widgetSize() const;
    // The last laid-out size in device pixels sent to the host core.
    [[nodiscard]] std::optional<QSizeF> pixelSize() const { return m_pixelSize; }

    // Whether the host core renders PNG images, read by the first schema tile
    // of a run; none until then.
    [[nodiscard]] static std::optional<bool> qualitySvgRenderer() { return s_qualitySvgRenderer; }
    // A new host core (or test) reads it again.
    static void resetQualitySvgRenderer() { s_qualitySvgRenderer.reset(); }

    // The picture's box was laid out at `logical` size on a screen of
    // `devicePixelRatio`. With the host rendering, a new pixel size (logical ×
    // ratio, neither side 0) is sent as "advancedSchemaWidget::resized".
    Q_INVOKABLE void layoutSize(QSizeF logical, double devicePixelRatio);

    // A tap at `position` in the picture's box of size `box`, whose picture is
    // drawn at `drawn` inside it.
    Q_INVOKABLE void tap(QPointF position, QRectF drawn, QSizeF box, QQuickItem *context);
    // The same, for tests: finishes when the tap's item has been opened.
    [[nodiscard]] QCoro::Task<void> click(QPointF position, QRectF drawn, QSizeF box, QPointer<QQuickItem> context);

    // A tap at `p` in a box of size `box`, in percent of the picture. Without
    // the host rendering, or without the picture's aspect ratio, plain percent
    // of the box; otherwise the picture is letterboxed in the box by the
    // tile's aspect `widgetAspect` against the picture's, and a tap in the
    // margins is out of bounds.
    [[nodiscard]] static SchemaTap tapPercent(QPointF p, QSizeF box, bool quality,
                                              std::optional<double> widgetAspect,
                                              std::optional<double> pictureAspect);

Q_SIGNALS:
    void pictureChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    void setPicture(const QString &source, bool quality, std::optional<double> aspect);
    // Sends the laid-out pixel size when the host renders and it is new.
    void sendSize();

    static inline std::optional<bool> s_qualitySvgRenderer;

    QString m_source;
    bool m_quality = false;
    std::optional<double> m_aspect;
    std::optional<QSizeF> m_pixelSize;
    std::optional<QSizeF> m_laidOut; // logical size × ratio of the last layout
    bool m_added = false;
};
