/*
 * Loads and runs the device dialogs: the set point of one analog device, an enumeration or
 * bit-field choice, a text value, and several analog values set together. Each static load asks
 * the host core for the title, limits, current value or state list, and returns null, or throws,
 * when the answers are unusable. A dialog keeps its chosen value locally, and confirm hands one or
 * more setValue calls to the shared write, which runs them in order, marks the dialog busy
 * meanwhile and emits done only when all of them succeed. The free helpers parse the host's state
 * lists and raw values and test or flip single bits of a 64-bit mask.
 */
#include "device_dialog_states.h"

#include "model/config_theme.h"
#include "model/host_answer.h"
#include "ui/messages.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <cmath>

QCoro::Task<QString> translatedName(QString id, bool cached)
{
    const QString method = QStringLiteral("topologyItem::name");
    // Two statements: a co_await inside ?: is miscompiled by GCC 12.
    QString name;
    // The cached call may answer from a stored result; the uncached one always asks the host.
    if (cached) name = co_await MC::callCached(method, id);
    else name = co_await MC::call(method, id);
    co_return co_await Translation::of(name);
}

// DeviceDialogState

DeviceDialogState::DeviceDialogState(QString id, QString title, QObject *parent)
    : QObject(parent), m_id(std::move(id)), m_title(std::move(title))
{
}

bool DeviceDialogState::light() { return ConfigTheme::isLight(); }

void DeviceDialogState::write(std::vector<std::pair<QString, std::vector<Arg>>> calls)
{
    // A write already running makes any further confirm a no-op until it ends.
    if (m_busy) return;
    m_busy = true;
    emit busyChanged();
    // The coroutine lambda captures nothing and takes self and the calls as parameters, so both
    // live in its frame for the whole run, after write has returned.
    [](QPointer<DeviceDialogState> self, std::vector<std::pair<QString, std::vector<Arg>>> calls) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            for (auto &[method, args] : calls) {
                // Pads each call to two arguments with default Arg values, so a call with one
                // argument still fills both slots.
                args.resize(2);
                (void)co_await MC::call(method, args[0], args[1]);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The error is shown even when the dialog state is already gone.
        if (failure) Messages::error(failure);
        if (!self) co_return;
        self->m_busy = false;
        emit self->busyChanged();
        // done goes out only on success, so a failed write leaves the dialog open and no longer
        // busy.
        if (!failure) emit self->done();
    }(QPointer<DeviceDialogState>(this), std::move(calls));
}

// AnalogDialogState

AnalogDialogState::AnalogDialogState(QString id, QString title, bool automatable, QString minText, QString maxText,
                                     AnalogValue *analog)
    : DeviceDialogState(std::move(id), std::move(title)), m_automatable(automatable), m_minText(std::move(minText)),
      m_maxText(std::move(maxText)), m_analog(analog)
{
    // The dialog state takes ownership of the value object, which is then deleted with it.
    m_analog->setParent(this);
}

void AnalogDialogState::confirm()
{
    write({{QStringLiteral("device::setValue"), {id(), SetPoint::decimalText(m_analog->value())}}});
}

void AnalogDialogState::setAuto() { write({{QStringLiteral("device::setValue"), {id(), nullptr}}}); }

QCoro::Task<std::unique_ptr<AnalogDialogState>> AnalogDialogState::load(QString id)
{
    const QString title = co_await translatedName(id, false);
    const bool automatable = HostAnswer::isTrue(co_await MC::call(QStringLiteral("device::automatable"), id));
    const QString minAnswer = co_await MC::call(QStringLiteral("analogDevice::min"), id);
    const QString maxAnswer = co_await MC::call(QStringLiteral("analogDevice::max"), id);
    const std::optional<double> min = HostAnswer::realNumber(minAnswer);
    const std::optional<double> max = HostAnswer::realNumber(maxAnswer);
    // A missing limit or min above max gives a null dialog rather than a slider with no valid
    // range.
    if (!min || !max || *min > *max) {
        Log::debug(QStringLiteral("Analog device ") + id + QStringLiteral(" has no usable limits: min ") + minAnswer +
                   QStringLiteral(", max ") + maxAnswer);
        co_return {};
    }
    const QString minText = co_await AnalogValue::format(id, *min);
    const QString maxText = co_await AnalogValue::format(id, *max);
    const double step =
        SetPoint::usableStep(HostAnswer::realNumber(co_await MC::call(QStringLiteral("analogDevice::writePrecision"), id)));
    // Without a stored value the slider starts at min.
    const double stored =
        HostAnswer::realNumber(co_await MC::call(QStringLiteral("analogDevice::writeValueAfterPrecision"), id))
            .value_or(*min);
    const double value = SetPoint::clamp(stored, *min, *max);
    const QString valueText = co_await AnalogValue::format(id, value);
    auto *analog = new AnalogValue(id, title, *min, *max, step, value, valueText);
    co_return std::make_unique<AnalogDialogState>(id, title, automatable, minText, maxText, analog);
}

// Enumerations and bit fields

std::optional<QList<EnabledState>> parseEnabledStates(const QString &json)
{
    // A null answer (nothing from the host) is not a list.
    if (json.isNull()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<EnabledState> states;
    for (const QJsonValue &element : document.array()) {
        const QJsonArray entry = element.toArray();
        // toArray on a non-array gives an empty array, so isArray is tested as well; one bad entry
        // rejects the whole list.
        if (!element.isArray() || entry.size() < 2 || !entry[0].isDouble()) return std::nullopt;
        const double number = entry[0].toDouble();
        // Only whole numbers pass: 3.0 gives 3 and matches, while 2.5 does not match its integer
        // conversion and the list is rejected.
        const qint64 value = entry[0].toInteger();
        if (double(value) != number) return std::nullopt;
        if (!entry[1].isString()) return std::nullopt;
        EnabledState state{value, entry[1].toString(), QString()};
        // A missing or null third element leaves clearLabel null, which entries treats as having
        // no clear label.
        if (entry.size() > 2 && !entry[2].isNull()) {
            if (!entry[2].isString()) return std::nullopt;
            state.clearLabel = entry[2].toString();
        }
        states.append(state);
    }
    return states;
}

std::optional<qint64> parseRawValue(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // Leading and trailing white space is ignored; for example, " -1 " gives -1.
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok) return value;
    // A mask with bit 63 set may be written unsigned.
    const quint64 unsignedValue = trimmed.toULongLong(&ok);
    if (ok) return qint64(unsignedValue);
    return std::nullopt;
}

bool bitSet(qint64 mask, qint64 bit)
{
    if (bit < 0 || bit > 63) return false;
    // The shift is done unsigned so bit 63 reads correctly; for example, mask 5 and bit 2 give
    // true.
    return (quint64(mask) >> bit) & 1u;
}

qint64 flipBit(qint64 mask, qint64 bit)
{
    if (bit < 0 || bit > 63) return mask;
    // For example, mask 5 with bit 0 flipped gives 4; bit 63 flips the sign bit without overflow.
    return qint64(quint64(mask) ^ (quint64(1) << bit));
}

ChoiceDialogState::ChoiceDialogState(QString id, QString title, bool multiple, QList<EnabledState> states,
                                     qint64 value)
    : DeviceDialogState(std::move(id), std::move(title)), m_multiple(multiple), m_states(std::move(states)),
      m_value(value)
{
}

QVariantList ChoiceDialogState::entries() const
{
    QVariantList list;
    for (const EnabledState &s : m_states) {
        // An enumeration entry is checked only when its value equals the current value; a
        // bit-field entry when its bit is set.
        const bool checked = m_multiple ? bitSet(m_value, s.value) : s.value == m_value;
        // The clear label replaces the label only for a bit-field entry whose bit is clear and
        // that has one.
        const QString label = m_multiple && !checked && !s.clearLabel.isNull() ? s.clearLabel : s.label;
        list.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("checked"), checked}});
    }
    return list;
}

void ChoiceDialogState::choose(int index)
{
    if (index < 0 || index >= m_states.size()) return;
    const qint64 v = m_multiple ? flipBit(m_value, m_states[index].value) : m_states[index].value;
    // Choosing the enumeration value already selected changes nothing and emits no signal.
    if (v == m_value) return;
    m_value = v;
    emit entriesChanged();
}

void ChoiceDialogState::confirm()
{
    const QString method = m_multiple ? QStringLiteral("bitfieldDevice::setValue") : QStringLiteral("enumDevice::setValue");
    // The value goes out as a signed decimal, so a mask with bit 63 set is written as a negative
    // number.
    write({{method, {id(), QString::number(m_value)}}});
}

namespace {

QCoro::Task<std::unique_ptr<ChoiceDialogState>> loadChoice(QString id, bool multiple)
{
    const QString title = co_await translatedName(id, false);
    const std::optional<qint64> value =
        parseRawValue(co_await MC::call(QStringLiteral("device::setpointRawValue"), id));
    const QString statesMethod =
        multiple ? QStringLiteral("bitfieldDevice::getEnabledStates") : QStringLiteral("enumDevice::getEnabledStates");
    const QString json = co_await MC::call(statesMethod, id);
    const std::optional<QList<EnabledState>> states = parseEnabledStates(json);
    // Logs only when the host answered with something that is not a state list; no answer at all
    // stays silent.
    if (!states && !json.isNull()) Log::debug(statesMethod + QStringLiteral(" of ") + id + QStringLiteral(" is no state list"));
    // An unknown raw value, a malformed list or an empty list gives a null dialog.
    if (!value || !states || states->isEmpty()) co_return {};
    co_return std::make_unique<ChoiceDialogState>(id, title, multiple, *states, *value);
}

} // namespace

QCoro::Task<std::unique_ptr<ChoiceDialogState>> ChoiceDialogState::loadEnumeration(QString id)
{
    return loadChoice(std::move(id), false);
}

QCoro::Task<std::unique_ptr<ChoiceDialogState>> ChoiceDialogState::loadBitField(QString id)
{
    return loadChoice(std::move(id), true);
}

// Text

TextDialogState::TextDialogState(QString id, QString title, QString text)
    : DeviceDialogState(std::move(id), std::move(title)), m_text(std::move(text))
{
}

void TextDialogState::confirm(const QString &text) { write({{QStringLiteral("device::setValue"), {id(), text}}}); }

QCoro::Task<std::unique_ptr<TextDialogState>> TextDialogState::load(QString id)
{
    const QString title = co_await translatedName(id, false);
    const QString value = co_await MC::call(QStringLiteral("device::value"), id);
    // A null answer becomes an empty, non-null text.
    co_return std::make_unique<TextDialogState>(id, title, value.isNull() ? QStringLiteral("") : value);
}

// Several analog values

MultiAnalogDialogState::MultiAnalogDialogState(QString id, QString title, QList<AnalogValue *> analogs)
    : DeviceDialogState(std::move(id), std::move(title)), m_analogs(std::move(analogs))
{
    for (AnalogValue *a : m_analogs) a->setParent(this);
}

void MultiAnalogDialogState::confirm()
{
    std::vector<std::pair<QString, std::vector<Arg>>> calls;
    // One call per child in the children's order; write stops at the first failure, and earlier
    // writes stay applied.
    for (const AnalogValue *a : m_analogs)
        calls.push_back({QStringLiteral("device::setValue"), {a->id(), SetPoint::decimalText(a->value())}});
    write(std::move(calls));
}

QCoro::Task<std::unique_ptr<MultiAnalogDialogState>>
MultiAnalogDialogState::load(QString id, std::optional<std::vector<std::pair<QString, QString>>> analogs,
                             std::optional<QString> title)
{
    const auto number = [](const QString &answer, const QString &method, const QString &child) {
        const std::optional<double> n = HostAnswer::realNumber(answer);
        // Unlike the single analog dialog, a missing number here aborts the whole load with an
        // error.
        if (!n) throw VeltranoError(method + QStringLiteral(" of ") + child + QStringLiteral(" is no number: ") + answer);
        return *n;
    };
    QString dialogTitle;
    // A given title spares the host call.
    if (title) dialogTitle = *title;
    else dialogTitle = co_await translatedName(id, true);
    std::vector<std::pair<QString, QString>> children;
    if (analogs) {
        // Given pairs keep their labels; children read from the host get null labels, so their
        // names are fetched below.
        children = *analogs;
    } else {
        const QString method = QStringLiteral("multiAnalogDevice::children");
        const QString answer = co_await MC::callCached(method, id);
        for (const QString &child : HostAnswer::idList(answer, method))
            children.emplace_back(child, QString());
    }
    QList<AnalogValue *> values;
    try {
        for (const auto &[child, givenLabel] : children) {
            QString label = givenLabel;
            // Only a null label is replaced; an empty given label is kept as it is.
            if (label.isNull()) label = co_await translatedName(child, true);
            const QString valueMethod = QStringLiteral("analogDevice::writeValueAfterPrecision");
            const double value = number(co_await MC::call(valueMethod, child), valueMethod, child);
            const double min = number(co_await MC::call(QStringLiteral("analogDevice::min"), child),
                                      QStringLiteral("analogDevice::min"), child);
            const double max = number(co_await MC::call(QStringLiteral("analogDevice::max"), child),
                                      QStringLiteral("analogDevice::max"), child);
            const double step = SetPoint::usableStep(
                HostAnswer::realNumber(co_await MC::call(QStringLiteral("analogDevice::writePrecision"), child)));
            if (min > max) throw VeltranoError(QStringLiteral("Invalid min/max for ") + child);
            // A slider cannot stand outside its range: a stored value beyond a limit starts at the limit.
            const double start = SetPoint::clamp(value, min, max);
            const QString valueText = co_await AnalogValue::format(child, start);
            values.append(new AnalogValue(child, label, min, max, step, start, valueText));
        }
    } catch (...) {
        // The values have no parent yet, so they are deleted here before the failure is passed on
        // to the caller.
        qDeleteAll(values);
        throw;
    }
    co_return std::make_unique<MultiAnalogDialogState>(id, dialogTitle, values);
}
