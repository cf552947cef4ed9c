#pragma once

#include "model/info.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

// The views of one widget item by its id, for screens that show a tile:
// loads the item's description, then asks the tile factory for the column's
// views, the floating action button and the screen title.
class WidgetSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool fullScreen MEMBER m_fullScreen NOTIFY itemIdChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY loaded)
    // Maps as WidgetView takes them; fab and screenTitle are undefined when none.
    Q_PROPERTY(QVariantList views READ views NOTIFY loaded)
    Q_PROPERTY(QVariant fab READ fab NOTIFY loaded)
    Q_PROPERTY(QVariant screenTitle READ screenTitle NOTIFY loaded)
public:
    explicit WidgetSource(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QString itemId() const { return m_id; }
    void setItemId(const QString &id);
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QVariantList views() const { return m_views; }
    [[nodiscard]] QVariant fab() const { return m_fab; }
    [[nodiscard]] QVariant screenTitle() const { return m_title; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void itemIdChanged();
    void loaded();

private:
    [[nodiscard]] QCoro::Task<void> load(QString id);

    QString m_id;
    bool m_fullScreen = false;
    bool m_complete = false;
    bool m_ready = false;
    QVariantList m_views;
    QVariant m_fab;
    QVariant m_title;
};
