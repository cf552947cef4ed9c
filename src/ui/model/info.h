#pragma once

#include "model/type.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <typeinfo>

// Descriptions of topology items as tiles lay themselves out: immutable
// values, equal when their declared equality fields are equal (whatever the
// others hold) and they are of the same kind, so a tile rebuilds only on a
// real change. A null QString is "no value" and differs from an empty text.
//
// Records of different kinds never compare equal (a WidgetInfo is not an
// AlarmWidgetInfo of the same id). Where kinds mix, hold them as
// std::shared_ptr<const TopologyInfo> and compare with sameInfo().

// The fields every item has; all of them count for equality.
class TopologyInfo {
public:
    virtual ~TopologyInfo() = default;

    [[nodiscard]] const QString &id() const { return m_id; }
    // The controller (PLC) the item belongs to.
    [[nodiscard]] const QString &controller() const { return m_controller; }
    // Width of the item's button in grid columns.
    [[nodiscard]] std::optional<int> buttonWidth() const { return m_buttonWidth; }
    [[nodiscard]] std::optional<IconPosition> iconPosition() const { return m_iconPosition; }
    [[nodiscard]] bool showName() const { return m_showName; }
    // Visibility may change while the screen is shown (tiles re-ask it on refresh).
    [[nodiscard]] bool hasDynamicVisibility() const { return m_hasDynamicVisibility; }

    friend bool operator==(const TopologyInfo &a, const TopologyInfo &b)
    {
        return typeid(a) == typeid(b) && a.equalFields(b);
    }

protected:
    TopologyInfo(QString id, QString controller, std::optional<int> buttonWidth,
                 std::optional<IconPosition> iconPosition, bool showName, bool hasDynamicVisibility);
    TopologyInfo(const TopologyInfo &) = default;
    TopologyInfo &operator=(const TopologyInfo &) = default;

    // `other` is of the same dynamic type as this.
    [[nodiscard]] virtual bool equalFields(const TopologyInfo &other) const;
    [[nodiscard]] bool equalBaseFields(const TopologyInfo &other) const;

private:
    QString m_id;
    QString m_controller;
    std::optional<int> m_buttonWidth;
    std::optional<IconPosition> m_iconPosition;
    bool m_showName;
    bool m_hasDynamicVisibility;
};

using TopologyInfoPtr = std::shared_ptr<const TopologyInfo>;

// Value equality of two held records (both null counts as equal).
[[nodiscard]] bool sameInfo(const TopologyInfoPtr &a, const TopologyInfoPtr &b);
[[nodiscard]] bool sameInfos(const QList<TopologyInfoPtr> &a, const QList<TopologyInfoPtr> &b);

// A device; readOnly counts for equality besides the base fields.
class DeviceInfo : public TopologyInfo {
public:
    DeviceInfo(QString id, QString controller, std::optional<int> buttonWidth, std::optional<IconPosition> iconPosition,
               bool showName, bool hasDynamicVisibility, bool readOnly);

    // Shown but cannot be set.
    [[nodiscard]] bool readOnly() const { return m_readOnly; }

    // Read-only state (asked every time), then the cached facts, one after another.
    [[nodiscard]] static QCoro::Task<DeviceInfo> from(QString id);

protected:
    [[nodiscard]] bool equalFields(const TopologyInfo &other) const override;

private:
    bool m_readOnly;
};

// A widget item: equal on id, type and showHeader only, so a change of size
// or controller alone does not rebuild the tile. Its button is always one
// column wide, icon on top, named, with fixed visibility.
class WidgetInfo : public TopologyInfo {
public:
    WidgetInfo(QString id, QString controller, std::optional<WidgetType> type, bool showHeader,
               std::optional<WidgetSize> size);

    // Null when the host names a type that is not a WidgetType.
    [[nodiscard]] std::optional<WidgetType> type() const { return m_type; }
    [[nodiscard]] bool showHeader() const { return m_showHeader; }
    [[nodiscard]] std::optional<WidgetSize> size() const { return m_size; }

    // An AlarmWidgetInfo for alarm tiles; the licence document "eula" without
    // asking the host core.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<const WidgetInfo>> from(QString id);

protected:
    [[nodiscard]] bool equalFields(const TopologyInfo &other) const override;

private:
    std::optional<WidgetType> m_type;
    bool m_showHeader;
    std::optional<WidgetSize> m_size;
};

using WidgetInfoPtr = std::shared_ptr<const WidgetInfo>;

// An alarm tile: type AlarmManagerDevice, no header, default size; equal on
// id and history only.
class AlarmWidgetInfo : public WidgetInfo {
public:
    AlarmWidgetInfo(QString id, QString controller, bool history);

    // The tile shows the alarm history rather than the current alarms.
    [[nodiscard]] bool history() const { return m_history; }

    [[nodiscard]] static QCoro::Task<AlarmWidgetInfo> from(QString id);

protected:
    [[nodiscard]] bool equalFields(const TopologyInfo &other) const override;

private:
    bool m_history;
};

// A group, or a run of device buttons of a group. Always named; no
// controller and no button width. Every field counts for equality.
class DeviceGroupInfo : public TopologyInfo {
public:
    DeviceGroupInfo(QString id, std::optional<QStringList> deviceSet, std::optional<ButtonHeight> buttonHeight,
                    double horizontalWeight, bool showBackButton, bool showCloseButton,
                    std::optional<IconPosition> iconPosition, bool hasDynamicVisibility);

    // What the caller passed in, unchanged: the ids of a run of buttons, or
    // nullopt for a group shown as a whole.
    [[nodiscard]] const std::optional<QStringList> &deviceSet() const { return m_deviceSet; }
    [[nodiscard]] std::optional<ButtonHeight> buttonHeight() const { return m_buttonHeight; }
    [[nodiscard]] double horizontalWeight() const { return m_horizontalWeight; }
    [[nodiscard]] bool showBackButton() const { return m_showBackButton; }
    [[nodiscard]] bool showCloseButton() const { return m_showCloseButton; }

    // The group's cached facts, one after another; weight 1.0 when the host's
    // text is missing or not a number.
    [[nodiscard]] static QCoro::Task<DeviceGroupInfo> from(QString id, std::optional<QStringList> deviceSet);

protected:
    [[nodiscard]] bool equalFields(const TopologyInfo &other) const override;

private:
    std::optional<QStringList> m_deviceSet;
    std::optional<ButtonHeight> m_buttonHeight;
    double m_horizontalWeight;
    bool m_showBackButton;
    bool m_showCloseButton;
};

// A web link of a links tile, drawn as an ordinary device button (one column,
// icon on top, named, never read-only). Its id is the link's uid.
class LinkInfo : public DeviceInfo {
public:
    LinkInfo(QString uid, QString url, QString name, QString icon, QString color);

    [[nodiscard]] const QString &url() const { return m_url; }
    // Already in the configuration's language.
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &icon() const { return m_icon; }
    [[nodiscard]] const QString &color() const { return m_color; }

    // From one element of a links list: the text members "uid", "url", "name"
    // (translated, one cached host call), "icon" and "color". Any other shape
    // fails with a VeltranoError.
    [[nodiscard]] static QCoro::Task<LinkInfo> fromJson(QJsonValue json);

protected:
    [[nodiscard]] bool equalFields(const TopologyInfo &other) const override;

private:
    QString m_url;
    QString m_name;
    QString m_icon;
    QString m_color;
};

// How one value of an enumerated state is shown; equal on label and colour.
class StateInfo {
public:
    StateInfo() = default;
    StateInfo(QString label, QString color) : m_label(std::move(label)), m_color(std::move(color)) {}

    // Null when the state has none.
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &color() const { return m_color; }

    // From a JSON object whose "label" and "color" are texts; a missing or
    // null member is none ("{}" is the empty state), another type fails.
    [[nodiscard]] static StateInfo fromJson(const QJsonValue &json);

    friend bool operator==(const StateInfo &a, const StateInfo &b);

private:
    QString m_label;
    QString m_color;
};

// Texts compared as values: a null text differs from an empty one.
[[nodiscard]] inline bool sameText(const QString &a, const QString &b) { return a.isNull() == b.isNull() && a == b; }
