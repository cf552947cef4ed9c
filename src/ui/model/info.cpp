/*
 * Builds tile descriptions from host answers and compares them by value. Each from() awaits its
 * host calls one after another, mostly through the local cached() helper. It converts the answer
 * texts with HostAnswer and fromName. WidgetInfo::from turns to AlarmWidgetInfo for the alarm
 * types and to a fixed record for the eula id. Equality starts at operator== in the header, which
 * checks the dynamic type before the virtual equalFields. Each override can therefore static_cast
 * its argument to its own class. sameInfo and sameInfos lift that equality to shared pointers and
 * to lists of them.
 */
#include "info.h"

#include "model/host_answer.h"
#include "model/house.h"
#include "utils/mc.h"
#include "utils/translation.h"

namespace {
// The one id that WidgetInfo::from answers without any host call.
const QString kEula = QStringLiteral("eula");

// Lets each cached fact be asked with just its method name as a C string literal. The names here
// are plain ASCII, which fromLatin1 converts as is.
QCoro::Task<QString> cached(const char *method, QString id)
{
    co_return co_await MC::callCached(QString::fromLatin1(method), id);
}
} // namespace

// TopologyInfo

TopologyInfo::TopologyInfo(QString id, QString controller, std::optional<int> buttonWidth,
                           std::optional<IconPosition> iconPosition, bool showName, bool hasDynamicVisibility)
    : m_id(std::move(id)), m_controller(std::move(controller)), m_buttonWidth(buttonWidth),
      m_iconPosition(iconPosition), m_showName(showName), m_hasDynamicVisibility(hasDynamicVisibility)
{
}

// Texts go through sameText, so a null controller differs from an empty one: QString() against
// QString("") gives false here, although QString's own == calls them equal.
bool TopologyInfo::equalBaseFields(const TopologyInfo &o) const
{
    return sameText(m_id, o.m_id) && sameText(m_controller, o.m_controller) && m_buttonWidth == o.m_buttonWidth &&
           m_iconPosition == o.m_iconPosition && m_showName == o.m_showName &&
           m_hasDynamicVisibility == o.m_hasDynamicVisibility;
}

// The base kind counts every shared field. Subclasses either add their own fields to this check or
// replace it.
bool TopologyInfo::equalFields(const TopologyInfo &other) const { return equalBaseFields(other); }

bool sameInfo(const TopologyInfoPtr &a, const TopologyInfoPtr &b)
{
    // Two null pointers count as equal and one null against a record does not. Otherwise the
    // records compare by value, kind included.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool sameInfos(const QList<TopologyInfoPtr> &a, const QList<TopologyInfoPtr> &b)
{
    // Elements are compared pairwise by position, so [A, B] and [B, A] differ, while two empty
    // lists are equal.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameInfo(a[i], b[i])) return false;
    return true;
}

// DeviceInfo

DeviceInfo::DeviceInfo(QString id, QString controller, std::optional<int> buttonWidth,
                       std::optional<IconPosition> iconPosition, bool showName, bool hasDynamicVisibility,
                       bool readOnly)
    : TopologyInfo(std::move(id), std::move(controller), buttonWidth, iconPosition, showName, hasDynamicVisibility),
      m_readOnly(readOnly)
{
}

bool DeviceInfo::equalFields(const TopologyInfo &other) const
{
    // The cast relies on operator== having already matched the dynamic types. LinkInfo builds its
    // own check on this one.
    return equalBaseFields(other) && m_readOnly == static_cast<const DeviceInfo &>(other).m_readOnly;
}

QCoro::Task<DeviceInfo> DeviceInfo::from(QString id)
{
    // The read-only state is asked uncached so that a change reaches the tile. The remaining facts
    // come from the cache, each awaited before the next is asked.
    const bool readOnly = HostAnswer::isTrue(co_await MC::call(QStringLiteral("device::readOnly"), id));
    const QString controller = co_await cached("topologyItem::controller", id);
    // wholeNumber's optional is kept as it is with no default, unlike the group weight further
    // down.
    const std::optional<int> buttonWidth = HostAnswer::wholeNumber(co_await cached("topologyItem::buttonWidth", id));
    const auto iconPosition = fromName<IconPosition>(co_await cached("topologyItem::iconPosition", id));
    const bool showName = HostAnswer::isTrue(co_await cached("topologyItem::showName", id));
    const bool dynamic = HostAnswer::isTrue(co_await cached("topologyItem::hasDynamicVisibility", id));
    co_return DeviceInfo(std::move(id), controller, buttonWidth, iconPosition, showName, dynamic, readOnly);
}

// WidgetInfo

WidgetInfo::WidgetInfo(QString id, QString controller, std::optional<WidgetType> type, bool showHeader,
                       std::optional<WidgetSize> size)
    : TopologyInfo(std::move(id), std::move(controller), 1, IconPosition::TOP, true, false), m_type(type),
      m_showHeader(showHeader), m_size(size)
{
}

bool WidgetInfo::equalFields(const TopologyInfo &other) const
{
    const auto &o = static_cast<const WidgetInfo &>(other);
    // equalBaseFields is not called here, so the fixed base fields and the controller play no
    // part. The id is compared with sameText, so a null id is not equal to an empty one.
    return sameText(id(), o.id()) && m_type == o.m_type && m_showHeader == o.m_showHeader;
}

QCoro::Task<WidgetInfoPtr> WidgetInfo::from(QString id)
{
    // This record has a null controller, type PdfWidget, no header and the default size.
    if (id == kEula)
        co_return std::make_shared<const WidgetInfo>(id, QString(), WidgetType::PdfWidget, false, WidgetSize::DEFAULT);

    // The type is asked first because it decides which record to build. A name that is not a
    // WidgetType gives nullopt, which matches neither alarm type and falls through to a plain
    // WidgetInfo.
    const std::optional<WidgetType> type = fromName<WidgetType>(co_await Type::ofItem(id));
    if (type == WidgetType::AlarmsWidget || type == WidgetType::AlarmManagerDevice)
        co_return std::make_shared<const AlarmWidgetInfo>(co_await AlarmWidgetInfo::from(id));

    const QString controller = co_await cached("topologyItem::controller", id);
    // This header query goes through the cache like the other facts here.
    const bool showHeader = co_await House::showHeader(id);
    const auto size = fromName<WidgetSize>(co_await cached("topologyItem::size", id));
    co_return std::make_shared<const WidgetInfo>(std::move(id), controller, type, showHeader, size);
}

// AlarmWidgetInfo

AlarmWidgetInfo::AlarmWidgetInfo(QString id, QString controller, bool history)
    : WidgetInfo(std::move(id), std::move(controller), WidgetType::AlarmManagerDevice, false, WidgetSize::DEFAULT),
      m_history(history)
{
}

bool AlarmWidgetInfo::equalFields(const TopologyInfo &other) const
{
    const auto &o = static_cast<const AlarmWidgetInfo &>(other);
    // The controller is left out, so two alarm tiles with the same id and history flag compare
    // equal even under different controllers.
    return sameText(id(), o.id()) && m_history == o.m_history;
}

QCoro::Task<AlarmWidgetInfo> AlarmWidgetInfo::from(QString id)
{
    const bool history = HostAnswer::isTrue(co_await cached("alarms::isHistory", id));
    const QString controller = co_await cached("topologyItem::controller", id);
    co_return AlarmWidgetInfo(std::move(id), controller, history);
}

// DeviceGroupInfo

DeviceGroupInfo::DeviceGroupInfo(QString id, std::optional<QStringList> deviceSet,
                                 std::optional<ButtonHeight> buttonHeight, double horizontalWeight,
                                 bool showBackButton, bool showCloseButton, std::optional<IconPosition> iconPosition,
                                 bool hasDynamicVisibility)
    : TopologyInfo(std::move(id), QString(), std::nullopt, iconPosition, true, hasDynamicVisibility),
      m_deviceSet(std::move(deviceSet)), m_buttonHeight(buttonHeight), m_horizontalWeight(horizontalWeight),
      m_showBackButton(showBackButton), m_showCloseButton(showCloseButton)
{
}

bool DeviceGroupInfo::equalFields(const TopologyInfo &other) const
{
    const auto &o = static_cast<const DeviceGroupInfo &>(other);
    // deviceSet compares as a std::optional: nullopt equals only nullopt, and two lists must match
    // element by element in order.
    return equalBaseFields(other) && m_deviceSet == o.m_deviceSet && m_buttonHeight == o.m_buttonHeight &&
           m_horizontalWeight == o.m_horizontalWeight && m_showBackButton == o.m_showBackButton &&
           m_showCloseButton == o.m_showCloseButton;
}

QCoro::Task<DeviceGroupInfo> DeviceGroupInfo::from(QString id, std::optional<QStringList> deviceSet)
{
    const auto buttonHeight = fromName<ButtonHeight>(co_await cached("group::buttonHeight", id));
    // A missing or non-numeric weight leaves realNumber empty, and value_or then gives 1.0. An
    // answer such as "2.5" gives 2.5.
    const double weight = HostAnswer::realNumber(co_await cached("group::horizontalWeight", id)).value_or(1.0);
    const bool back = HostAnswer::isTrue(co_await cached("group::backButton", id));
    const bool close = HostAnswer::isTrue(co_await cached("group::closeButton", id));
    const auto iconPosition = fromName<IconPosition>(co_await cached("topologyItem::iconPosition", id));
    const bool dynamic = HostAnswer::isTrue(co_await cached("topologyItem::hasDynamicVisibility", id));
    co_return DeviceGroupInfo(std::move(id), std::move(deviceSet), buttonHeight, weight, back, close, iconPosition,
                              dynamic);
}

// LinkInfo

LinkInfo::LinkInfo(QString uid, QString url, QString name, QString icon, QString color)
    : DeviceInfo(std::move(uid), QString(), 1, IconPosition::TOP, true, false, false), m_url(std::move(url)),
      m_name(std::move(name)), m_icon(std::move(icon)), m_color(std::move(color))
{
}

bool LinkInfo::equalFields(const TopologyInfo &other) const
{
    const auto &o = static_cast<const LinkInfo &>(other);
    return DeviceInfo::equalFields(other) && sameText(m_url, o.m_url) && sameText(m_name, o.m_name) &&
           sameText(m_icon, o.m_icon) && sameText(m_color, o.m_color);
}

QCoro::Task<LinkInfo> LinkInfo::fromJson(QJsonValue json)
{
    const QString what = QStringLiteral("Link");
    // The same what label goes to every HostAnswer check of this element.
    const QJsonObject object = HostAnswer::object(json, what);
    // Every member is checked before the name costs a host call.
    const QString uid = HostAnswer::text(object, QStringLiteral("uid"), what);
    const QString url = HostAnswer::text(object, QStringLiteral("url"), what);
    const QString name = HostAnswer::text(object, QStringLiteral("name"), what);
    const QString icon = HostAnswer::text(object, QStringLiteral("icon"), what);
    const QString color = HostAnswer::text(object, QStringLiteral("color"), what);
    // The translated name replaces the raw one in the record, and the uid becomes its id through
    // DeviceInfo.
    const QString translated = co_await Translation::of(name);
    co_return LinkInfo(uid, url, translated, icon, color);
}

// StateInfo

StateInfo StateInfo::fromJson(const QJsonValue &json)
{
    const QString what = QStringLiteral("State");
    const QJsonObject object = HostAnswer::object(json, what);
    // A missing or null member leaves a null QString, which sameText keeps apart from an empty
    // label or colour.
    return StateInfo(HostAnswer::optionalText(object, QStringLiteral("label"), what),
                     HostAnswer::optionalText(object, QStringLiteral("color"), what));
}

bool operator==(const StateInfo &a, const StateInfo &b)
{
    // Both texts go through sameText, so StateInfo("", c) differs from StateInfo(QString(), c).
    return sameText(a.m_label, b.m_label) && sameText(a.m_color, b.m_color);
}
