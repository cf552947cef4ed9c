/*
 * Shows the host's presets as a grid of buttons and sends activations. Init reads once whether a
 * tap must be confirmed, then runs the base init. Each refresh fetches the preset list, parses
 * every element into an AdvancedPreset (translating its name), replaces the list model's rows and
 * then runs the base refresh. A tap either sends the activation at once or opens a dialog whose
 * state sends it once and emits done after the host has answered. The static layout helpers turn
 * the view's width into columns, cell widths and the grid's height.
 */
#include "advanced_presets_widget.h"

#include "model/config_theme.h"
#include "model/host_answer.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

// AdvancedPreset

QCoro::Task<AdvancedPreset> AdvancedPreset::fromJson(QJsonValue json)
{
    const QString what = QStringLiteral("Preset");
    const QJsonObject object = HostAnswer::object(json, what);
    // Every member is checked before the name costs a host call.
    const QString id = HostAnswer::text(object, QStringLiteral("id"), what);
    const QString name = HostAnswer::text(object, QStringLiteral("name"), what);
    const QString color = HostAnswer::optionalText(object, QStringLiteral("color"), what);
    const bool state = HostAnswer::boolean(object, QStringLiteral("state"), what);
    const QString translated = co_await Translation::of(name);
    co_return AdvancedPreset(id, translated, color, state);
}

// AdvancedPresetListModel

int AdvancedPresetListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_presets.size());
}

std::optional<QColor> AdvancedPresetListModel::fillOf(const AdvancedPreset &preset)
{
    // An inactive preset is never filled, whatever its colour; an active one is filled with
    // whatever hexToColor makes of its colour text.
    if (!preset.state()) return std::nullopt;
    return ConfigTheme::hexToColor(preset.color());
}

QVariant AdvancedPresetListModel::data(const QModelIndex &index, int role) const
{
    // An index past the end gives an empty QVariant rather than reading outside the list.
    if (!index.isValid() || index.row() >= count()) return {};
    const AdvancedPreset &preset = m_presets.at(index.row());
    switch (role) {
    case NameRole: return preset.name();
    // Both roles come from fillOf, so an active preset whose colour yields no QColor is unfilled
    // and transparent.
    case FilledRole: return fillOf(preset).has_value();
    case ColorRole: return fillOf(preset).value_or(QColor(Qt::transparent));
    default: return {};
    }
}

QHash<int, QByteArray> AdvancedPresetListModel::roleNames() const
{
    return {{NameRole, "presetName"}, {FilledRole, "presetFilled"}, {ColorRole, "presetColor"}};
}

// Sending

QCoro::Task<void> activatePreset(QString tile, QString preset)
{
    // Neither kind of failure reaches the caller, so a detached call and the dialog's send always
    // run to their end.
    try {
        co_await MC::call(QStringLiteral("advancedPresets::activatePreset"), tile, preset);
    } catch (const HostError &) {
        // The bridge has logged the host's text; the tile shows the state the host reports.
    } catch (...) {
        Log::warn(QStringLiteral("Activating preset ") + preset + QStringLiteral(" of ") + tile +
                  QStringLiteral(" failed: ") + errorText(std::current_exception()));
    }
}

// AdvancedPresetsWidgetState

int AdvancedPresetsWidgetState::columnsFor(double width, int buttonSize)
{
    // A non-positive size gives one column instead of a division by zero; width 500 with buttons
    // of 120 gives 4.
    if (buttonSize <= 0 || width <= 0) return 1;
    return std::max(1, int(width) / buttonSize);
}

double AdvancedPresetsWidgetState::cellWidth(double width, int columns)
{
    const int n = std::max(1, columns);
    // Width 400 in 3 columns: (400 − 10 − 16) ÷ 3 ≈ 124.67, below 400 ÷ 3 ≈ 133.33, so 124.67; a
    // width too small for the padding and gaps gives 0.
    const double fitted = (width - 2 * kPadding - (n - 1) * kSpacing) / n;
    return std::max(0.0, std::min(fitted, width / n));
}

double AdvancedPresetsWidgetState::gridHeight(double width, int columns, int count)
{
    const int n = std::max(1, columns);
    // Rows round up: 7 presets in 3 columns make 3 rows; at width 400 each row is 124.67 ÷ 3 ≈
    // 41.56 high, so the grid takes 10 + 124.67 + 16 ≈ 150.67.
    const int rows = (std::max(0, count) + n - 1) / n;
    const double cellHeight = cellWidth(width, n) / 3;
    return 2 * kPadding + rows * cellHeight + std::max(0, rows - 1) * kSpacing;
}

void AdvancedPresetsWidgetState::activate(int row, QQuickItem *context)
{
    // A row outside the list, as from a delegate of a list that has just changed, does nothing.
    if (row < 0 || row >= m_presets.count()) return;
    const AdvancedPreset &preset = m_presets.presets().at(row);
    // Without the question the activation goes out at once; the dialog state gets its own tile id
    // and preset, so it does not depend on this tile's list.
    if (!m_confirmation) {
        runDetached(activatePreset(itemId(), preset.id()));
        return;
    }
    Popups::open(PopupContext(context), QUrl(QStringLiteral("qrc:/Veltrano/widgets/AdvancedPresetDialog.qml")),
                 std::make_unique<AdvancedPresetDialogState>(itemId(), preset), "state", {},
                 QStringLiteral("the preset question"));
}

QCoro::Task<void> AdvancedPresetsWidgetState::init()
{
    QPointer<AdvancedPresetsWidgetState> self(this);
    // Read before the base init, so m_confirmation is already set when the first refresh rebuilds
    // and the view re-reads `confirmation` through rebuilt.
    const QString answer = co_await MC::callCached(QStringLiteral("advancedPresets::showConfirmation"), itemId());
    if (!self) co_return;
    m_confirmation = HostAnswer::isTrue(answer);
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> AdvancedPresetsWidgetState::refresh()
{
    QPointer<AdvancedPresetsWidgetState> self(this);
    const QString method = QStringLiteral("advancedPresets::presets");
    const QString answer = co_await MC::call(method, itemId());
    QList<AdvancedPreset> presets;
    // A null answer, like a JSON null, gives an empty list; any other non-list throws and, through
    // the guarded refresh, is only logged.
    if (!answer.isNull()) {
        const QJsonValue json = HostAnswer::parseJson(answer, method);
        if (!json.isArray() && !json.isNull())
            throw VeltranoError(method + QStringLiteral(": the host's answer is no list"));
        const QJsonArray array = json.toArray();
        for (const QJsonValue &element : array) {
            // Elements are awaited one after another; a malformed one throws, so the model keeps
            // its previous rows.
            AdvancedPreset preset = co_await AdvancedPreset::fromJson(element);
            presets.append(std::move(preset));
        }
    }
    // followRows matches rows by id, so presets that stay keep their buttons.
    if (!self) co_return;
    m_presets.setPresets(presets);
    co_await AbstractWidgetState::refresh();
}

// AdvancedPresetDialogState

AdvancedPresetDialogState::AdvancedPresetDialogState(QString tile, AdvancedPreset preset, QObject *parent)
    : QObject(parent), m_tile(std::move(tile)), m_preset(std::move(preset))
{
}

QString AdvancedPresetDialogState::text() const { return TS(QStringLiteral("Activate preset [[preset]]?"), m_preset.name()); }

QString AdvancedPresetDialogState::noText() { return TSU(QStringLiteral("No")); }

QString AdvancedPresetDialogState::yesText() { return TSU(QStringLiteral("Yes")); }

void AdvancedPresetDialogState::confirm()
{
    // A second tap while the first is on its way sends nothing more.
    if (m_sending) return;
    // sendingChanged lets the dialog show the wait; the flag stays set until the dialog closes on
    // done.
    m_sending = true;
    emit sendingChanged();
    runDetached(send());
}

QCoro::Task<void> AdvancedPresetDialogState::send()
{
    // The dialog may be closed before the host answers; done is emitted only to a state that still
    // exists.
    QPointer<AdvancedPresetDialogState> self(this);
    co_await activatePreset(m_tile, m_preset.id());
    if (self) emit self->done();
}
