/*
 * Backs the alarms tile, its floating acknowledge button and the acknowledgement dialog. Each tile
 * refresh asks the host core, through MC calls, for the alarm count, whether a reset is allowed
 * and the current alarm list, and stores these only once every await has finished and the tile
 * still exists. Both the tile's acknowledge row and the floating button open the same dialog
 * through showAlarmResetDialog. The dialog's "Yes" starts the reset without waiting for its
 * answer.
 */
#include "alarms_widget.h"

#include "model/config_theme.h"
#include "model/host_answer.h"
#include "model/info.h"
#include "ui/icons.h"
#include "ui/messages.h"
#include "ui/theme.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QPointer>
#include <QUrl>

#include <memory>

// AlarmListModel

int AlarmListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_alarms.size()); }

// Rows come straight from the stored AlarmState list, and each role maps to one of its getters.
QVariant AlarmListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row past the end gives an undefined value rather than reading out of
    // range.
    if (!index.isValid() || index.row() >= count()) return {};
    const AlarmState &alarm = m_alarms.at(index.row());
    switch (role) {
    case TitleRole: return alarm.title();
    case SubtitleRole: return alarm.subtitle();
    case DescriptionRole: return alarm.description();
    case IconRole: return alarm.icon();
    case ActiveRole: return alarm.isActive();
    default: return {};
    }
}

// These are the names QML delegates use to read each role.
QHash<int, QByteArray> AlarmListModel::roleNames() const
{
    return {{TitleRole, "alarmTitle"},
            {SubtitleRole, "alarmSubtitle"},
            {DescriptionRole, "alarmDescription"},
            {IconRole, "alarmIcon"},
            {ActiveRole, "alarmActive"}};
}

// Shared steps

namespace {

// Gives null when the tile's info is not alarm info, or when there is no info. Every caller then
// skips its alarm-specific work.
const AlarmWidgetInfo *alarmInfoOf(const WidgetInfoPtr &info) { return dynamic_cast<const AlarmWidgetInfo *>(info.get()); }

// The reset, not awaited by anyone: a refusal shows nothing beyond "Please wait".
QCoro::Task<void> sendReset(QString controller, bool isHistory)
{
    // The history flag picks the history reset, otherwise the current-alarms reset.
    const QString method = isHistory ? QStringLiteral("alarms::historyReset") : QStringLiteral("alarms::reset");
    try {
        // Every failure is caught here, so nothing escapes the detached task. Host refusals are
        // already logged; any other error is logged with its text.
        co_await MC::call(method, controller);
    } catch (const HostError &) {
        // The bridge has logged the host's text.
    } catch (...) {
        Log::warn(method + QStringLiteral(" of ") + controller + QStringLiteral(" failed: ") +
                  errorText(std::current_exception()));
    }
}

} // namespace

// A failing call is not caught here: the exception reaches whoever awaits this, such as a tile
// refresh.
QCoro::Task<bool> alarmResetAllowed(QString controller, bool isHistory)
{
    const QString method =
        isHistory ? QStringLiteral("alarms::historyResetAllowed") : QStringLiteral("alarms::resetAllowed");
    const QString answer = co_await MC::call(method, controller);
    co_return HostAnswer::isTrue(answer);
}

// Ownership of the dialog state passes to Popups::exec.
QCoro::Task<bool> showAlarmResetDialog(PopupContext context, QString controller, bool isHistory)
{
    auto state = std::make_unique<AlarmResetDialogState>(std::move(controller), isHistory);
    const bool shown = co_await Popups::exec(context, QUrl(QStringLiteral("qrc:/Veltrano/widgets/AlarmResetDialog.qml")),
                                             std::move(state), {}, QStringLiteral("the alarm acknowledgement dialog"));
    co_return shown;
}

// AlarmsWidgetState

AlarmsWidgetState::AlarmsWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

void AlarmsWidgetState::setFullScreen(bool fullScreen)
{
    // Setting the same value again emits nothing.
    if (m_fullScreen == fullScreen) return;
    m_fullScreen = fullScreen;
    emit fullScreenChanged();
}

bool AlarmsWidgetState::showsAcknowledge() const
{
    // For example, if the alarms are loaded and a reset is allowed, but the tile is full screen
    // and the theme has floatingAlarmsReset, this gives false. The floating button offers the
    // acknowledgement instead.
    return m_loaded && m_resetAllowed && !(m_fullScreen && ConfigTheme::floatingAlarmsReset);
}

QString AlarmsWidgetState::waitingText() { return TS(QStringLiteral("Please wait")); }

QString AlarmsWidgetState::acknowledgeText() { return TS(QStringLiteral("Acknowledge alarms")); }

QString AlarmsWidgetState::acknowledgeIcon() { return Icons::mdi(kAcknowledgeIcon); }

QColor AlarmsWidgetState::textColor() { return Theme::instance()->light() ? QColor(Qt::black) : QColor(Qt::white); }

QColor AlarmsWidgetState::subtitleColor()
{
    QColor colour = textColor();
    // An alpha of 160 out of 255 makes subtitles about 63% opaque, in the title colour.
    colour.setAlpha(160);
    return colour;
}

void AlarmsWidgetState::openAlarm(int row, QQuickItem *context)
{
    // A row outside the list is ignored.
    if (row < 0 || row >= m_alarms.count()) return;
    const AlarmState &alarm = m_alarms.alarms().at(row);
    Messages::showMessageDialog(alarm.description(), context, alarm.title());
}

void AlarmsWidgetState::acknowledge(QQuickItem *context)
{
    const AlarmWidgetInfo *info = alarmInfoOf(this->info());
    if (!info) return;
    runDetached(showAlarmResetDialog(context, info->controller(), info->history()));
}

QCoro::Task<void> AlarmsWidgetState::refresh()
{
    // The tile may be destroyed during any await. The guard is checked once, after the last call,
    // before any member is written.
    QPointer<AlarmsWidgetState> self(this);
    const AlarmWidgetInfo *info = alarmInfoOf(this->info());
    // Without alarm info, only the base refresh runs.
    if (!info) {
        co_await AbstractWidgetState::refresh();
        co_return;
    }
    const QString id = itemId();
    const QString controller = info->controller();
    const bool history = info->history();

    std::optional<int> count;
    if (history) {
        const std::optional<int> n = co_await Alarms::countHistoryOf(controller);
        count = n;
    } else {
        const std::optional<int> n = co_await Alarms::countOf(controller);
        count = n;
    }
    const bool allowed = co_await alarmResetAllowed(controller, history);
    // The current list is asked for by the tile's item id, not by the controller.
    const QString list = co_await MC::call(QStringLiteral("alarms::current"), id);
    if (!self) co_return;
    // An unknown count puts the tile back to "Please wait".
    m_loaded = count.has_value();
    m_resetAllowed = allowed;
    try {
        m_alarms.setAlarms(AlarmState::listFromJson(list));
    } catch (const VeltranoError &error) {
        // A list the tile cannot read leaves the one it showed.
        Log::warn(logName() + QStringLiteral(" alarms::current: ") + error.text());
    }
    co_await AbstractWidgetState::refresh();
}

// AlarmsWidgetFabState

AlarmsWidgetFabState::AlarmsWidgetFabState(QObject *parent) : AbstractWidgetState(parent) {}

// All three conditions must hold. A theme without the floating acknowledgement never shows the
// button.
bool AlarmsWidgetFabState::shown() const { return isVisible() && m_resetAllowed && ConfigTheme::floatingAlarmsReset; }

QString AlarmsWidgetFabState::iconText() { return Icons::fromCodePoint(Icons::delete_forever); }

void AlarmsWidgetFabState::press(QQuickItem *context)
{
    const AlarmWidgetInfo *info = alarmInfoOf(this->info());
    if (!info) return;
    runDetached(showAlarmResetDialog(context, info->controller(), info->history()));
}

QCoro::Task<void> AlarmsWidgetFabState::refresh()
{
    QPointer<AlarmsWidgetFabState> self(this);
    const AlarmWidgetInfo *info = alarmInfoOf(this->info());
    if (info) {
        // Without alarm info, m_resetAllowed keeps whatever value it had before.
        const bool allowed = co_await alarmResetAllowed(info->controller(), info->history());
        if (!self) co_return;
        m_resetAllowed = allowed;
    }
    co_await AbstractWidgetState::refresh();
}

// AlarmResetDialogState

AlarmResetDialogState::AlarmResetDialogState(QString controller, bool isHistory, QObject *parent)
    : QObject(parent), m_controller(std::move(controller)), m_isHistory(isHistory)
{
}

QString AlarmResetDialogState::title() { return TS(QStringLiteral("Acknowledge alarms?")); }

QString AlarmResetDialogState::noText() { return TSU(QStringLiteral("No")); }

QString AlarmResetDialogState::yesText() { return TSU(QStringLiteral("Yes")); }

void AlarmResetDialogState::confirm()
{
    // The message is shown before the reset is sent. No result of the reset is shown afterwards.
    Messages::show(TS(QStringLiteral("Please wait")));
    runDetached(sendReset(m_controller, m_isHistory));
}
