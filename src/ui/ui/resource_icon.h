#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariant>

// Where a resource icon's picture comes from and in which colour it is drawn
// (ResourceIcon.qml shows it): "internal/..." names our own asset, any other
// id the SVG text the host core answers to "resources::get".
class ResourceIconState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString resourceId READ resourceId WRITE setResourceId NOTIFY resourceIdChanged)
    Q_PROPERTY(bool contrastCheck READ contrastCheck WRITE setContrastCheck NOTIFY tintChanged)
    // A colour, or null/undefined to keep the picture's own colours.
    Q_PROPERTY(QVariant color READ color WRITE setColor NOTIFY tintChanged)
    // The asset, for an "internal/" id.
    Q_PROPERTY(QUrl source READ source NOTIFY pictureChanged)
    // The host's SVG text, for any other id.
    Q_PROPERTY(QString svgText READ svgText NOTIFY pictureChanged)
    // The colour the picture is drawn in; invalid keeps its own colours.
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)
    // A picture was found (it may still turn out not to be a drawing).
    Q_PROPERTY(bool loaded READ loaded NOTIFY pictureChanged)
public:
    explicit ResourceIconState(QObject *parent = nullptr);

    [[nodiscard]] QString resourceId() const { return m_id; }
    void setResourceId(const QString &id);
    [[nodiscard]] bool contrastCheck() const { return m_contrastCheck; }
    void setContrastCheck(bool check);
    [[nodiscard]] QVariant color() const { return m_color; }
    void setColor(const QVariant &color);
    [[nodiscard]] QUrl source() const { return m_source; }
    [[nodiscard]] QString svgText() const { return m_svgText; }
    [[nodiscard]] QColor tint() const;
    [[nodiscard]] bool loaded() const { return !m_source.isEmpty() || !m_svgText.isEmpty(); }

    // The asset of an "internal/" id: "qrc:/assets/" + id, ".svg" added when missing.
    [[nodiscard]] static QUrl assetOf(const QString &id);
    [[nodiscard]] static bool isInternal(const QString &id);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void resourceIdChanged();
    void tintChanged();
    void pictureChanged();

private:
    void load();
    void setPicture(const QUrl &source, const QString &svgText);

    QString m_id;
    bool m_contrastCheck = false;
    QVariant m_color;
    QUrl m_source;
    QString m_svgText;
    bool m_complete = false;
    quint64 m_generation = 0; // answers for an earlier id are dropped
};
