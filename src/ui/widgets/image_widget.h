#pragma once

#include "widgets/abstract_widget.h"

#include <QString>
#include <QUrl>

// A picture the configuration carries: a drawing (SVG) fitted into the tile,
// or a raster image scaled to fit, each as a local file the host gives.
class ImageWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // The local file, empty without one.
    Q_PROPERTY(QUrl file READ file NOTIFY rebuilt)
    Q_PROPERTY(bool vector READ vector NOTIFY rebuilt)
    Q_PROPERTY(bool padded READ padded NOTIFY rebuilt)
    // The tile's size as the host describes it ("DEFAULT" until known).
    Q_PROPERTY(QString size READ size NOTIFY rebuilt)
public:
    static constexpr int kPadding = 20;

    explicit ImageWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] QUrl file() const { return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path); }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] bool vector() const { return m_vector; }
    [[nodiscard]] bool padded() const { return m_padded; }
    [[nodiscard]] QString size() const;

    // Whether a resource's own path names a drawing (".svg" in any case).
    [[nodiscard]] static bool isVector(const QString &resourcePath);

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    QString m_path;
    bool m_vector = false;
    bool m_padded = false;
};
