/*
 * Backs the dialog that sets a scheduler entry's mode or removes the entry. open builds the state
 * and hands it to the popup system together with the QML page. The page reads options, writes
 * selected and calls accept, which passes the choice to the tile's applyMode and emits done. The
 * tile is held through a QPointer, so if it is gone, options lists no modes and accept applies
 * nothing.
 */
#include "scheduler_mode_dialog.h"

#include "ui/popups.h"
#include "utils/translation.h"
#include "widgets/scheduler/scheduler_widget.h"

#include <QUrl>
#include <QVariantMap>

SchedulerModeDialogState::SchedulerModeDialogState(SchedulerWidgetState *tile, std::shared_ptr<SchedulerEntry> entry,
                                                   bool isNew, QObject *parent)
    : QObject(parent), m_tile(tile), m_entry(std::move(entry)), m_isNew(isNew), m_selected(isNew ? kNone : m_entry->mode)
{
}

void SchedulerModeDialogState::open(SchedulerWidgetState *tile, std::shared_ptr<SchedulerEntry> entry, bool isNew,
                                    QQuickItem *context)
{
    Popups::open(PopupContext(context), QUrl(QStringLiteral("qrc:/Veltrano/widgets/scheduler/SchedulerModeDialog.qml")),
                 std::make_unique<SchedulerModeDialogState>(tile, std::move(entry), isNew), "state", {},
                 QStringLiteral("the mode dialog"));
}

QString SchedulerModeDialogState::title() const
{
    return TS(QStringLiteral("Select mode for [[mode]]"), m_entry->timeText());
}

QVariantList SchedulerModeDialogState::options() const
{
    QVariantList options;
    // Only an existing point can be removed, so a new one gets no removal option.
    if (!m_isNew)
        options.append(QVariantMap{{QStringLiteral("label"), TS(QStringLiteral("Remove this point"))},
                                   {QStringLiteral("value"), kRemove},
                                   {QStringLiteral("bold"), true}});
    if (!m_tile) return options;
    const QList<SchedulerMode> &modes = m_tile->modes();
    // Each mode's value is its index in the tile's list, the same number that accept hands to
    // applyMode.
    for (int i = 0; i < modes.size(); ++i)
        options.append(QVariantMap{{QStringLiteral("label"), modes[i].label},
                                   {QStringLiteral("value"), i},
                                   {QStringLiteral("bold"), false}});
    return options;
}

void SchedulerModeDialogState::setSelected(int value)
{
    if (value == m_selected) return;
    m_selected = value;
    emit selectedChanged();
}

QString SchedulerModeDialogState::cancelText() { return TSU(QStringLiteral("Cancel")); }

QString SchedulerModeDialogState::okText() { return TSU(QStringLiteral("OK")); }

bool SchedulerModeDialogState::accept()
{
    if (m_selected == kNone) return false;
    if (m_tile) m_tile->applyMode(m_entry, m_selected, m_isNew);
    emit done();
    return true;
}
