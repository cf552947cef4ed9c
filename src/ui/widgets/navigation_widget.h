#pragma once

#include "widgets/abstract_widget.h"

#include <QQuickItem>
#include <QString>

// A page switcher: "〈" and "〉" step through the main screen's pages (wrapping
// round), and a long press on the title opens the tile's target.
class NavigationWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // Without a title the tile is an empty box.
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY rebuilt)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(QString leftText READ leftText CONSTANT)
    Q_PROPERTY(QString rightText READ rightText CONSTANT)
public:
    explicit NavigationWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] bool hasTitle() const { return !m_title.isNull(); }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString target() const { return m_target; }
    [[nodiscard]] static QString leftText() { return QStringLiteral("\u2329"); }
    [[nodiscard]] static QString rightText() { return QStringLiteral("\u232A"); }

    Q_INVOKABLE static void previousPage();
    Q_INVOKABLE static void nextPage();
    // Opens the target as a tap on it would; nothing without one.
    Q_INVOKABLE void openTarget(QQuickItem *context);

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    QString m_target;
    QString m_title;
};
