/*
 * Supports an advanced thermostat tile attached to an analog tile. Init reads its display settings
 * through cached host calls and stores them together after one survival check; each refresh
 * fetches the title and the set-point targets, from the "quenlor" or "analog" method by GUI type.
 * Targets keep the order in which the host wrote them, which a decoded JSON object loses, so their
 * names are read from the raw text. attach and refresh both call updateEditor, which, while
 * multiTarget() holds, replaces the analog tile's editor with a multi-value dialog over all
 * targets and otherwise clears it.
 */
#include "advanced_thermostat_widget.h"

#include "buttons/buttons.h"
#include "model/config_theme.h"
#include "model/host_answer.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

namespace {

// The member names of a valid JSON object text, in the order written (a
// decoded object keeps them sorted). Names repeated count once, where first.
QStringList namesInOrder(const QString &json)
{
    QStringList names;
    QSet<QString> seen;
    int depth = 0;
    bool expectName = false;
    // Counts brace and bracket depth; strings are skipped whole, so braces, commas and quotes
    // inside them never count.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (c == u'"') {
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != u'"') end += json[end] == u'\\' ? 2 : 1;
            if (depth == 1 && expectName) {
                // Wrapping the quoted name in a one-element array lets QJsonDocument decode its
                // escapes; "a\"b" becomes a"b.
                const QByteArray quoted = (u'[' + json.mid(i, end - i + 1) + u']').toUtf8();
                const QString name = QJsonDocument::fromJson(quoted).array().at(0).toString();
                if (!seen.contains(name)) {
                    seen.insert(name);
                    names.append(name);
                }
                expectName = false;
            }
            i = end;
        } else if (c == u'{' || c == u'[') {
            ++depth;
            // Only the top-level object expects names, after its opening brace and after each
            // comma at depth 1; for {"b":1,"a":{"c":2}} the names are b and a, and c at depth 2 is
            // skipped. A string value at depth 1 is not taken because the name before it cleared
            // expectName.
            expectName = depth == 1;
        } else if (c == u'}' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 1) {
            expectName = true;
        }
    }
    return names;
}

} // namespace

std::optional<GuiType> guiTypeFrom(const QString &name)
{
    // Any other name gives none, which refresh treats as the analog method.
    if (name == QLatin1String("THERMOSTAT_DEFAULT")) return GuiType::THERMOSTAT_DEFAULT;
    if (name == QLatin1String("THERMOSTAT_QUENLOR")) return GuiType::THERMOSTAT_QUENLOR;
    return std::nullopt;
}

AdvancedThermostatDeviceWidgetState::AdvancedThermostatDeviceWidgetState(QObject *parent)
    : AbstractWidgetState(parent)
{
}

AdvancedThermostatDeviceWidgetState::Targets AdvancedThermostatDeviceWidgetState::parseTargets(const QString &json,
                                                                                                const QString &what)
{
    // A null answer or a JSON null gives no targets; any other non-object throws through
    // HostAnswer::object.
    if (json.isNull()) return {};
    const QJsonValue value = HostAnswer::parseJson(json, what);
    if (value.isNull()) return {};
    const QJsonObject object = HostAnswer::object(value, what);
    Targets targets;
    // Order comes from the text and labels from the decoded object; a null label becomes a null
    // QString.
    for (const QString &id : namesInOrder(json)) {
        const QJsonValue label = object.value(id);
        if (!label.isString() && !label.isNull())
            throw VeltranoError(what + QStringLiteral(": the label of ") + id + QStringLiteral(" is no text"));
        targets.emplace_back(id, label.isString() ? label.toString() : QString());
    }
    return targets;
}

void AdvancedThermostatDeviceWidgetState::editTargets(QQuickItem *context)
{
    std::optional<QString> title;
    // A null title is passed as none.
    if (!m_multiTitle.isNull()) title = m_multiTitle;
    runDetached(Buttons::openMultiAnalogDialog(context, itemId(), m_targets, title));
}

void AdvancedThermostatDeviceWidgetState::attach(AnalogDeviceWidgetState *tile, QQuickItem *context)
{
    m_tile = tile;
    m_context = context;
    updateEditor();
}

void AdvancedThermostatDeviceWidgetState::updateEditor()
{
    if (!m_tile) return;
    // With no multi-target editing the analog tile's editor is cleared with an empty function.
    if (!multiTarget()) {
        m_tile->setCustomEditor(std::function<void()>());
        return;
    }
    // The editor holds a QPointer, so once this state is destroyed a call to it does nothing.
    m_tile->setCustomEditor([self = QPointer(this)] {
        if (self) self->editTargets(self->m_context);
    });
}

QCoro::Task<void> AdvancedThermostatDeviceWidgetState::init()
{
    QPointer<AdvancedThermostatDeviceWidgetState> self(this);
    const QString id = itemId();
    // All answers are awaited before the one survival check, then stored together.
    const std::optional<GuiType> guiType =
        guiTypeFrom(co_await MC::callCached(QStringLiteral("topologyItem::guiType"), id));
    const QString display = co_await MC::callCached(QStringLiteral("advancedThermostat::displayDevice"), id);
    const QString multiTitle =
        co_await Translation::of(MC::callCached(QStringLiteral("advancedThermostat::multianalogTitle"), id));
    const QString plus = co_await MC::callCached(QStringLiteral("advancedThermostat::plusColor"), id);
    const QString minus = co_await MC::callCached(QStringLiteral("advancedThermostat::minusColor"), id);
    const QString bold = co_await MC::callCached(QStringLiteral("advancedThermostat::textBold"), id);
    const QString size = co_await MC::callCached(QStringLiteral("advancedThermostat::textSize"), id);
    if (!self) co_return;
    m_guiType = guiType;
    m_displayId = display;
    m_multiTitle = multiTitle;
    m_plusColor = ConfigTheme::hexToColor(plus);
    m_minusColor = ConfigTheme::hexToColor(minus);
    m_bold = HostAnswer::isTrue(bold);
    m_textSize = HostAnswer::realNumber(size);
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> AdvancedThermostatDeviceWidgetState::refresh()
{
    QPointer<AdvancedThermostatDeviceWidgetState> self(this);
    const QString id = itemId();
    // Everything of this state is read before the first wait: the tile may go while it waits.
    const QString method = QStringLiteral("advancedThermostat::") +
                           (m_guiType == GuiType::THERMOSTAT_QUENLOR ? QStringLiteral("quenlor")
                                                                     : QStringLiteral("analog")) +
                           QStringLiteral("Targets");
    // Title and targets are awaited before any member changes, so a failure leaves the previous
    // ones in place.
    const QString title = co_await Translation::of(MC::call(QStringLiteral("advancedThermostat::title"), id));
    const QString answer = co_await MC::call(method, id);
    if (!self) co_return;
    Targets targets = parseTargets(answer, method);
    m_title = title;
    // Only a single target gives m_writtenId its id; any other count leaves it null.
    m_writtenId = targets.size() == 1 ? targets.front().first : QString();
    m_targets = std::move(targets);
    // Runs after the new targets are stored, so the editor reflects the current list.
    updateEditor();
    co_await AbstractWidgetState::refresh();
}
