#pragma once

#include "widgets/abstract_widget.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QString>

#include <optional>

// The header line of a group or tile: the item's name, centred on a band of
// the header colour, with an arrow when a tap leads to another item.
class HeaderWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY rebuilt)
    // Only a header with a target can be pressed, and only it shows the arrow.
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY rebuilt)
    Q_PROPERTY(QString arrow READ arrow CONSTANT)
    Q_PROPERTY(QFont arrowFont READ arrowFont CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY colorsChanged)
public:
    explicit HeaderWidgetState(QObject *parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] bool hasTarget() const { return !m_target.isEmpty(); }
    [[nodiscard]] QString target() const { return m_target; }
    [[nodiscard]] static QString arrow();
    [[nodiscard]] static QFont arrowFont();
    // The item's own colour, else the theme's header colour (transparent without either).
    [[nodiscard]] QColor backgroundColor() const;
    [[nodiscard]] QColor labelColor() const;

    // The label's colour on `background`: the preferred colour (the item's,
    // else the theme's header text colour) when it reads there, else black or
    // white; without any, the theme's text colour.
    [[nodiscard]] static QColor labelColorFor(const std::optional<QColor> &background,
                                              const std::optional<QColor> &preferred);

    // A tap: opens the target (plain groups as floating screens).
    Q_INVOKABLE void click(QQuickItem *context);

Q_SIGNALS:
    void colorsChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    [[nodiscard]] std::optional<QColor> background() const;

    QString m_name;
    QString m_target;
    std::optional<QColor> m_background;
    std::optional<QColor> m_text;
};
