/*
 * Backs one device button in a view: the name and value texts, icon, colour and switch state that
 * QML reads, and how many text lines fit the chosen layout. init asks the host core for these
 * once, sets the tap handler, starts watching the item and, for groups, warms the cache of the
 * group's contents. refresh re-reads what can change, with the cache entries cleared first. Every
 * show overload emits its signal only on a real change. Layout setters go through
 * changeLayoutInput, so derived lines and padding signal only when they actually move.
 */
#include "device_button.h"

#include "buttons/buttons.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/host_answer.h"
#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "utils/ui_utils.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>

namespace {
// Shared keys, so the cache entry that is cleared and the call that refills it use the same method
// name.
const QString kName = QStringLiteral("topologyItem::name");
const QString kValue = QStringLiteral("device::value");
const QString kIcon = QStringLiteral("topologyItem::icon");
const QString kColor = QStringLiteral("topologyItem::color");
const QString kInternal = QStringLiteral("internal/");
} // namespace

DeviceButtonState::DeviceButtonState(QObject *parent) : ItemViewState(parent) {}

void DeviceButtonState::changeLayoutInput(const std::function<void()> &apply)
{
    // Derived values are snapshotted before apply, because textsChanged and iconChanged must fire
    // only if lines or padding differ afterwards.
    const ButtonLines linesBefore = lines();
    const int paddingBefore = iconPadding();
    apply();
    emit inputsChanged();
    if (lines() != linesBefore) emit textsChanged();
    if (iconPadding() != paddingBefore) emit iconChanged();
}

void DeviceButtonState::setButtonHeightName(const QString &name)
{
    // An unknown name falls back to NORMAL, just as an unknown icon position falls back to TOP.
    const ButtonHeight height = fromName<ButtonHeight>(name).value_or(ButtonHeight::NORMAL);
    if (height == m_buttonHeight) return;
    changeLayoutInput([&] { m_buttonHeight = height; });
}

void DeviceButtonState::setIconPositionName(const QString &name)
{
    const IconPosition position = fromName<IconPosition>(name).value_or(IconPosition::TOP);
    if (position == m_iconPosition) return;
    changeLayoutInput([&] { m_iconPosition = position; });
}

void DeviceButtonState::setShowName(bool show)
{
    if (show == m_showName) return;
    changeLayoutInput([&] { m_showName = show; });
}

ButtonLines DeviceButtonState::lineLimits(ButtonHeight height, IconPosition position, bool showName, bool hasValue)
{
    // A filling icon leaves no room for text, so a default ButtonLines is returned.
    if (position == IconPosition::FILL) return {};
    struct Row {
        int only, nameBoth, valueBoth;
    };
    // only is the line budget when one text shows; nameBoth and valueBoth split it when both show.
    // For example, MEDIUM with both texts gives name 2 and value 1, and SMALL with just a name
    // gives 2.
    Row row{4, 2, 2};
    switch (height) {
    case ButtonHeight::SMALL:
    case ButtonHeight::HALF: row = {2, 1, 1}; break;
    case ButtonHeight::MEDIUM: row = {3, 2, 1}; break;
    case ButtonHeight::NORMAL: row = {4, 2, 2}; break;
    }
    ButtonLines lines;
    if (showName) lines.name = hasValue ? row.nameBoth : row.only;
    if (hasValue) lines.value = showName ? row.valueBoth : row.only;
    return lines;
}

ButtonLines DeviceButtonState::lines() const
{
    // An empty value text counts as no value, so the name gets the whole budget.
    return lineLimits(m_buttonHeight, m_iconPosition, m_showName, !m_texts.value.isEmpty());
}

int DeviceButtonState::listFlex(const QString &own, const QString &other)
{
    // An empty text counts as length 2. For own "Lamp" and other "On", the total is 6, so 6 / 5 +
    // 4 = 5; for the other side it is 1 + 2 = 3.
    const auto length = [](const QString &text) { return text.isEmpty() ? 2 : int(text.size()); };
    const int total = length(own) + length(other);
    return total / 5 + length(own);
}

QUrl DeviceButtonState::internalAsset(const QString &iconName)
{
    if (!iconName.startsWith(kInternal)) return {};
    QString path = iconName;
    // For example, "internal/bulb" becomes qrc:/assets/internal/bulb.svg. A name that already ends
    // in .svg is not extended.
    if (!path.endsWith(QLatin1String(".svg"))) path += QLatin1String(".svg");
    return QUrl(QStringLiteral("qrc:/assets/") + path);
}

bool DeviceButtonState::desktop() { return GC::isDesktop(); }

int DeviceButtonState::iconPadding() const
{
    const bool half = m_buttonHeight == ButtonHeight::HALF && m_iconPosition == IconPosition::FILL;
    // The padding is 5 only under this customer check on desktop, for a HALF button with a filling
    // icon; otherwise it is 0.
    return Customer::isGallovinta() && GC::isDesktop() && half ? 5 : 0;
}

QColor DeviceButtonState::background() const
{
    if (m_color) return *m_color;
    return ConfigTheme::buttonPassiveInsideColor.value_or(QColor(Qt::transparent));
}

QColor DeviceButtonState::contentColor() const
{
    // Uses the same background choice as background(); without a contrast colour the content is
    // black.
    const std::optional<QColor> bg = m_color ? m_color : ConfigTheme::buttonPassiveInsideColor;
    return UiUtils::getContrastColor(bg, ConfigTheme::textColor).value_or(QColor(Qt::black));
}

QVariant DeviceButtonState::iconTint() const
{
    // A full-colour icon theme gets an empty QVariant, meaning no tint.
    if (ConfigTheme::iconFullColor) return {};
    const std::optional<QColor> bg = m_color ? m_color : ConfigTheme::buttonPassiveInsideColor;
    const auto tint = UiUtils::getContrastColor(bg, ConfigTheme::iconColor);
    return tint ? QVariant(*tint) : QVariant();
}

QVariant DeviceButtonState::switchValue() const
{
    return m_control.switchValue ? QVariant(*m_control.switchValue) : QVariant();
}

bool DeviceButtonState::showSwitch() const
{
    // The switch shows only for writable binary devices whose on/off state is known.
    return m_control.binary && !m_control.readOnly && m_control.switchValue.has_value();
}

void DeviceButtonState::show(const Texts &texts)
{
    if (texts == m_texts) return;
    m_texts = texts;
    emit textsChanged();
}

void DeviceButtonState::show(const Icon &icon)
{
    if (icon == m_icon) return;
    m_icon = icon;
    emit iconChanged();
}

void DeviceButtonState::show(const Control &control)
{
    if (control == m_control) return;
    m_control = control;
    emit controlChanged();
}

void DeviceButtonState::showColor(const std::optional<QColor> &color)
{
    if (color == m_color) return;
    m_color = color;
    emit coloursChanged();
}

QCoro::Task<void> DeviceButtonState::init()
{
    // self becomes null if the button is deleted during an await, and each member access after an
    // await is preceded by a check.
    QPointer<DeviceButtonState> self(this);
    const QString id = itemId();
    // id and the list flag are read before the first await.
    const bool list = m_isList;

    QString name = m_fixedName;
    if (name.isEmpty()) {
        const QString rawName = co_await MC::callCached(kName, id);
        name = co_await Translation::of(rawName);
    }
    const bool group = co_await Type::isGroup(id);
    const bool readOnly = HostAnswer::isTrue(co_await MC::call(QStringLiteral("device::readOnly"), id));
    // A binary device gets a switch; init learns its first state through the watch call below.
    const bool binary = co_await Type::ofItem(id) == QLatin1String("BinaryDevice");
    QString value;
    if (!group) {
        const QString rawValue = co_await MC::callCached(kValue, id);
        value = co_await Translation::of(rawValue);
    }
    QString iconName;
    std::optional<QColor> color;
    if (!list) {
        if (!self) co_return;
        iconName = m_fixedIcon;
        if (iconName.isEmpty()) iconName = co_await MC::callCached(kIcon, id);
        if (!self) co_return;
        QString colorText = m_fixedColor;
        if (colorText.isEmpty()) colorText = co_await MC::callCached(kColor, id);
        color = ConfigTheme::hexToColor(colorText);
    }
    if (!self) co_return;
    // The tap handler is set only once the first answers are in, so tap ignores earlier taps.
    m_onClick = Buttons::getOnClick(m_context, id, false);
    show(Texts{name, value});
    show(Control{group, readOnly, binary, m_control.switchValue});
    // The icon's room is kept while its picture loads.
    show(Icon{iconName, m_icon.source, m_icon.svg});
    showColor(color);

    co_await loadIcon();
    if (!self) co_return;
    // Called once right away: the switch reads its first state.
    co_await watch(id, true);
    if (!self) co_return;
    // Groups warm their children's cache 500 ms later; the callback checks self again, since the
    // button may be gone by then.
    if (group) {
        UiThread::runLater(
            [self, id] {
                if (!self) return;
                runDetached(self->guarded(Buttons::precacheButtonsInGroup(id), QStringLiteral("pre-caching")));
            },
            500);
    }
}

QCoro::Task<void> DeviceButtonState::refresh()
{
    QPointer<DeviceButtonState> self(this);
    const QString id = itemId();
    // Clearing right before callCached makes the value come from the host again rather than from
    // the earlier answer.
    MC::clearCache(kValue, id);
    const QString rawValue = co_await MC::callCached(kValue, id);
    const QString value = co_await Translation::of(rawValue);
    if (!self) co_return;
    MC::clearCache(kName, id);
    QString name = m_fixedName;
    if (name.isEmpty()) {
        const QString rawName = co_await MC::callCached(kName, id);
        name = co_await Translation::of(rawName);
    }
    const bool readOnly = HostAnswer::isTrue(co_await MC::call(QStringLiteral("device::readOnly"), id));
    if (!self) co_return;
    std::optional<bool> switchValue = m_control.switchValue;
    if (m_control.binary) {
        // Only "true" and "false" are understood; any other answer makes the state unknown, which
        // hides the switch.
        const QString raw = co_await MC::call(QStringLiteral("device::rawValue"), id);
        if (raw == QLatin1String("true")) switchValue = true;
        else if (raw == QLatin1String("false")) switchValue = false;
        else switchValue.reset();
        if (!self) co_return;
    }
    // Group and binary are the item's kind: init learns them once.
    Control control = m_control;
    control.readOnly = readOnly;
    control.switchValue = switchValue;
    show(Texts{name, value});
    show(control);
    // List buttons show no colour or icon, so refresh ends here for them.
    if (m_isList) co_return;
    MC::clearCache(kColor, id);
    QString colorText = m_fixedColor;
    if (colorText.isEmpty()) colorText = co_await MC::callCached(kColor, id);
    if (!self) co_return;
    showColor(ConfigTheme::hexToColor(colorText));
    // Only the icon name's cache entry is cleared before loadIcon reads it again.
    MC::clearCache(kIcon, id);
    co_await loadIcon();
}

QCoro::Task<void> DeviceButtonState::loadIcon()
{
    if (m_isList) co_return;
    QPointer<DeviceButtonState> self(this);
    QElapsedTimer clock;
    clock.start();
    QString iconName = m_fixedIcon;
    if (iconName.isEmpty()) iconName = co_await MC::callCached(kIcon, itemId());
    if (!self) co_return;
    const bool internal = iconName.startsWith(kInternal);
    QUrl source;
    QString svg;
    // Internal icons map to an app asset without a host call; others fetch SVG text through
    // resources::get. An empty name yields an empty icon.
    if (internal) {
        source = internalAsset(iconName);
    } else if (!iconName.isEmpty()) {
        svg = co_await MC::callCached(QStringLiteral("resources::get"), iconName);
        if (!self) co_return;
    }
    show(Icon{iconName, source, svg});
    Log::debug(QStringLiteral("Button ") + m_texts.name + QStringLiteral(" icon refreshed (") +
               (internal ? QStringLiteral("internal") : QStringLiteral("MC")) + QStringLiteral(" in ") +
               QString::number(clock.elapsed()) + QStringLiteral("ms)"));
}

void DeviceButtonState::tap()
{
    // When a handler is set from outside, the clicked signal replaces the built-in action.
    if (m_hasOnClick) {
        emit clicked();
        return;
    }
    // Before the first answers there is no handler yet: the tap is not taken.
    if (m_onClick) runDetached(guarded(m_onClick(), QStringLiteral("tap")));
}

void DeviceButtonState::setSwitch(bool on)
{
    // The call runs detached and guarded, and item id and state are passed by value. The button is
    // not changed here.
    runDetached(guarded(
        [](QString id, bool on) -> QCoro::Task<void> {
            const QString method = on ? QStringLiteral("binaryDevice::setOn") : QStringLiteral("binaryDevice::setOff");
            co_await MC::call(method, id);
        }(itemId(), on),
        QStringLiteral("switch")));
}

QString DeviceButtonState::longestWord(const QString &text)
{
    QString longest;
    // Runs of whitespace split words, and the strict comparison keeps the first of equally long
    // words: "Living room lamp" gives "Living".
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.size() > longest.size()) longest = word;
    return longest;
}
