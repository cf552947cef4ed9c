#pragma once

#include "model/info.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <optional>

// One view that stands for a widget item in a screen's column: which view
// file draws it (relative to the widgets folder, without ".qml"), for which
// item, and the text of a placeholder or title.
struct WidgetView {
    QString view;
    QString itemId;
    bool fullScreen = false;
    QString text;

    // For QML: {view, itemId, fullScreen, text}.
    [[nodiscard]] QVariantMap toMap() const;
    friend bool operator==(const WidgetView &, const WidgetView &) = default;
};

// The tile factory: turns the description of a widget item into the views
// that show it. Tile kinds that cannot be shown are logged as warnings and
// get a red placeholder in a debug build only.
class Widgets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Widgets *instance();
    static Widgets *create(QQmlEngine *, QJSEngine *) { return instance(); }

    static inline const QString kDebugPlaceholder = QStringLiteral("DebugPlaceholder");
    static inline const QString kHeader = QStringLiteral("HeaderWidget");
    static inline const QString kScreenTitle = QStringLiteral("WidgetScreenTitle");

    // Zero, one or two views: a header before the tile when the item shows one.
    [[nodiscard]] static QList<WidgetView> buildWidget(const WidgetInfo &info, bool fullScreen = false);
    // The floating action button of a tile shown full screen, or none.
    [[nodiscard]] static std::optional<WidgetView> buildWidgetFab(const WidgetInfo &info);
    // The title of a screen that shows the tile full screen, or none.
    [[nodiscard]] static std::optional<WidgetView> buildWidgetScreenTitle(const WidgetInfo &info);

    [[nodiscard]] static QVariantList toVariantList(const QList<WidgetView> &views);
    [[nodiscard]] static QVariant toVariant(const std::optional<WidgetView> &view);

private:
    Widgets() = default;
};
