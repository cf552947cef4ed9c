/*
 * Implements the analog device tile: a read value shown next to a set-point edited with "-", "+"
 * or a slider. Its inputs (name, ids, looks) are set before the tile starts. init then reads the
 * write step and the looks, taking each from the tile's own input when given and otherwise from
 * the host's widget settings, and watches the read and write ids. refresh re-reads name, read-only
 * state, limits, the shown value and the host set-point. An edit enters an editing period timed by
 * EditClock; once kWriteDelayMs passes with no further edit, the value is written with
 * "device::setValue". EditClock::setCurrent swaps in another clock in place of the system one.
 */
#include "analog_device_widget.h"

#include "buttons/analog_value.h"
#include "model/config_theme.h"
#include "model/host_answer.h"
#include "ui/layout.h"
#include "ui/messages.h"
#include "ui/theme.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Monotonic time (a wall clock set back would hold a write up), and timers
// that do not fire early as coarse ones may.
class SystemClock final : public EditClock {
public:
    // Times are measured from the clock's construction, so only differences between them mean
    // anything.
    SystemClock() { m_clock.start(); }
    [[nodiscard]] qint64 nowMs() const override { return m_clock.elapsed(); }
    void after(int ms, QObject *context, std::function<void()> action) override
    {
        // Because the timer is bound to `context`, the action does not run once `context` is
        // destroyed.
        QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(action));
    }

private:
    QElapsedTimer m_clock;
};

// While this is null, EditClock::current gives the system clock.
EditClock *g_clock = nullptr;

const QString kFormatWrite = QStringLiteral("analogDevice::formatWriteValue");

// A setting the tile was given, else nullopt (undefined and null count as not given).
std::optional<QVariant> given(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v;
}

std::optional<QColor> colourOf(const QVariant &v)
{
    // A QColor value is used as it is. Anything else is read as text and parsed by hexToColor.
    if (v.metaType() == QMetaType::fromType<QColor>()) return v.value<QColor>();
    return ConfigTheme::hexToColor(v.toString());
}

QString valueList(const QString &writeId, std::optional<double> min, std::optional<double> max,
                  std::optional<double> edited)
{
    // Used only for the log line that explains why an edit was refused.
    const auto text = [](std::optional<double> v) { return v ? SetPoint::decimalText(*v) : QStringLiteral("null"); };
    return QStringLiteral("writeId=") + writeId + QStringLiteral(" min=") + text(min) + QStringLiteral(" max=") +
           text(max) + QStringLiteral(" value=") + text(edited);
}

// The cached display text of a set-point, null for an unknown value.
QCoro::Task<QString> formatWrite(QString writeId, std::optional<double> value)
{
    // An unknown value needs no host call; it gives a null text.
    if (!value) co_return QString();
    co_return co_await MC::callCached(kFormatWrite, writeId, SetPoint::decimalText(*value));
}

// A cached widget setting of the tile's item; null for a tile without item.
QCoro::Task<QString> widgetSetting(QString id, QString method)
{
    if (id.isEmpty()) co_return QString();
    co_return co_await MC::callCached(method, id);
}

} // namespace

EditClock &EditClock::current()
{
    static SystemClock system;
    // The system clock is created on first use and lives for the rest of the program.
    return g_clock ? *g_clock : system;
}

void EditClock::setCurrent(EditClock *clock) { g_clock = clock; }

AnalogDeviceWidgetState::AnalogDeviceWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

bool AnalogDeviceWidgetState::acceptInput(const char *what)
{
    // Inputs are taken only until the tile has started; after that, refuseOnceStarted handles the
    // refusal.
    return !refuseOnceStarted(QStringLiteral("its ") + QLatin1String(what));
}

void AnalogDeviceWidgetState::setFixedName(const QString &name)
{
    // An unchanged value, or one refused after start, changes nothing and emits no signal.
    if (name == m_fixedName || !acceptInput("name")) return;
    m_fixedName = name;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setReadId(const QString &id)
{
    if (id == m_readId || !acceptInput("read id")) return;
    m_readId = id;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setWriteId(const QString &id)
{
    if (id == m_writeId || !acceptInput("write id")) return;
    m_writeId = id;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setShowLimitsInput(const QVariant &v)
{
    if (v == m_showLimitsInput || !acceptInput("limits setting")) return;
    m_showLimitsInput = v;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setMinusColorInput(const QVariant &v)
{
    if (v == m_minusColorInput || !acceptInput("minus colour")) return;
    m_minusColorInput = v;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setPlusColorInput(const QVariant &v)
{
    if (v == m_plusColorInput || !acceptInput("plus colour")) return;
    m_plusColorInput = v;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setTextSizeInput(const QVariant &v)
{
    if (v == m_textSizeInput || !acceptInput("text size")) return;
    m_textSizeInput = v;
    emit inputsChanged();
}

void AnalogDeviceWidgetState::setTextBoldInput(const QVariant &v)
{
    if (v == m_textBoldInput || !acceptInput("bold setting")) return;
    m_textBoldInput = v;
    emit inputsChanged();
}

// Unlike the other inputs, editors skip acceptInput, so they can be replaced at any time.
void AnalogDeviceWidgetState::setCustomEditor(const QJSValue &editor)
{
    m_customEditor = editor;
    emit inputsChanged();
}

// A native editor takes precedence over a JavaScript one in press.
void AnalogDeviceWidgetState::setCustomEditor(std::function<void()> editor)
{
    m_nativeEditor = std::move(editor);
    emit inputsChanged();
}

int AnalogDeviceWidgetState::divisions() const
{
    // Until both limits are known, the range counts as a single division.
    if (!m_min || !m_max) return 1;
    return SetPoint::divisions(*m_min, *m_max, m_step);
}

double AnalogDeviceWidgetState::textSize() const { return m_textSize.value_or(LayoutUtils::lFontSize); }

QColor AnalogDeviceWidgetState::buttonColor(const std::optional<QColor> &colour) const
{
    // A read-only tile hides its buttons by drawing them transparent.
    if (m_readOnly) return Qt::transparent;
    return colour.value_or(Theme::instance()->textColor());
}

QCoro::Task<void> AnalogDeviceWidgetState::init()
{
    QPointer<AnalogDeviceWidgetState> self(this);
    const QString id = itemId();
    const QString writeId = this->writeId();
    const QString readId = this->readId();
    // Without a write id the step stays 1.0, since there is no precision to ask for.
    double step = 1.0;
    if (!writeId.isEmpty()) {
        const QString precision = co_await MC::call(QStringLiteral("analogDevice::writePrecision"), writeId);
        step = SetPoint::usableStep(HostAnswer::realNumber(precision));
    }
    if (!self) co_return;

    // The tile's own looks, else the host's widget settings (only an item has those).
    const auto setting = [&id](const char *method) { return widgetSetting(id, QLatin1String(method)); };
    std::optional<double> size;
    // A given size that is not a number, such as "big", leaves the size unset, so textSize falls
    // back to LayoutUtils::lFontSize. Only a missing input goes to the host.
    if (auto v = given(m_textSizeInput)) {
        bool ok = false;
        const double d = v->toDouble(&ok);
        if (ok) size = d;
    } else {
        size = HostAnswer::realNumber(co_await setting("analogDevice::widgetTextSize"));
    }
    if (!self) co_return;
    bool bold = false;
    if (auto v = given(m_textBoldInput)) bold = v->toBool();
    else bold = HostAnswer::isTrue(co_await setting("analogDevice::widgetTextBold"));
    if (!self) co_return;
    bool limits = false;
    if (auto v = given(m_showLimitsInput)) limits = v->toBool();
    else limits = HostAnswer::isTrue(co_await setting("analogDevice::widgetShowLimits"));
    if (!self) co_return;
    std::optional<QColor> minusColour;
    if (auto v = given(m_minusColorInput)) minusColour = colourOf(*v);
    else minusColour = ConfigTheme::hexToColor(co_await setting("analogDevice::widgetMinusColor"));
    if (!self) co_return;
    std::optional<QColor> plusColour;
    if (auto v = given(m_plusColorInput)) plusColour = colourOf(*v);
    else plusColour = ConfigTheme::hexToColor(co_await setting("analogDevice::widgetPlusColor"));
    if (!self) co_return;

    // The members are written together, after every await has passed the guard, so a destroyed or
    // half-finished init never leaves mixed looks.
    m_step = step;
    m_textSize = size;
    m_bold = bold;
    m_showLimits = limits;
    m_minusColor = minusColour;
    m_plusColor = plusColour;

    if (!readId.isEmpty()) co_await watch(readId, true);
    if (!self) co_return;
    // The write id is watched only when it differs from the read id, so a shared id is watched
    // once.
    if (!writeId.isEmpty() && writeId != readId) co_await watch(writeId, true);
    if (!self) co_return;
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> AnalogDeviceWidgetState::refresh()
{
    QPointer<AnalogDeviceWidgetState> self(this);
    const QString id = itemId();
    const QString readId = this->readId();
    const QString writeId = this->writeId();

    QString name = m_fixedName;
    if (name.isEmpty() && !id.isEmpty()) {
        // Clearing the cache first makes each refresh fetch the name again, so a renamed item
        // shows its new name.
        MC::clearCache(QStringLiteral("topologyItem::name"), id);
        const QString raw = co_await MC::callCached(QStringLiteral("topologyItem::name"), id);
        name = co_await Translation::of(raw);
    }
    // A tile without item (a thermostat's) answers for the set-point it writes.
    const QString deviceId = id.isEmpty() ? writeId : id;
    bool readOnly = false;
    if (!deviceId.isEmpty())
        readOnly = HostAnswer::isTrue(co_await MC::call(QStringLiteral("device::readOnly"), deviceId));

    std::optional<double> min;
    std::optional<double> max;
    QString minText;
    QString maxText;
    std::optional<double> edited;
    QString editedText;
    if (!writeId.isEmpty()) {
        min = HostAnswer::realNumber(co_await MC::call(QStringLiteral("analogDevice::min"), writeId));
        max = HostAnswer::realNumber(co_await MC::call(QStringLiteral("analogDevice::max"), writeId));
        minText = co_await formatWrite(writeId, min);
        maxText = co_await formatWrite(writeId, max);
    }
    std::optional<double> shown;
    // The empty literal is used rather than a null string, so QML always gets text; a null text
    // from the host is turned into the same empty text below.
    QString shownText = QStringLiteral("");
    if (!readId.isEmpty()) {
        shown = HostAnswer::realNumber(
            co_await MC::call(QStringLiteral("analogDevice::readValueAfterPrecision"), readId));
        if (shown)
            shownText = co_await MC::callCached(QStringLiteral("analogDevice::formatReadValue"), readId,
                                                SetPoint::decimalText(*shown));
    }
    std::optional<double> hostSetPoint;
    if (!writeId.isEmpty()) {
        hostSetPoint = HostAnswer::realNumber(
            co_await MC::call(QStringLiteral("analogDevice::writeValueAfterPrecision"), writeId));
        edited = hostSetPoint;
        // The host's set-point is held within the limits. For example, 31 with limits 5 and 30 is
        // shown as 30.
        if (edited && min && max) edited = SetPoint::clamp(*edited, *min, *max);
        editedText = co_await formatWrite(writeId, edited);
    }
    if (!self) co_return;

    m_name = name;
    m_readOnly = readOnly;
    m_min = min;
    m_max = max;
    m_minText = minText;
    m_maxText = maxText;
    m_shown = shown;
    m_shownText = shownText.isNull() ? QStringLiteral("") : shownText;
    // While editing, the host's set-point replaces the edit only when it moved
    // there: a reading that changes every second must not undo the user's change.
    const bool keepEdit = m_editing && hostSetPoint == m_hostSetPoint;
    m_hostSetPoint = hostSetPoint;
    if (!keepEdit) {
        m_edited = edited;
        m_editedText = editedText;
        // Raising the serial makes any edit text still being formatted drop its result.
        ++m_editSerial; // a text still being formatted is older than this one
    }
    co_await AbstractWidgetState::refresh();
}

void AnalogDeviceWidgetState::press(bool up)
{
    // Priority order: a read-only tile ignores presses; then a native editor, then a callable
    // JavaScript editor, and only then the built-in editor.
    if (m_readOnly) return;
    if (m_nativeEditor) {
        m_nativeEditor();
        return;
    }
    if (m_customEditor.isCallable()) {
        const QJSValue result = m_customEditor.call();
        if (result.isError()) Log::warn(logName() + QStringLiteral(" custom editor failed: ") + result.toString());
        return;
    }
    const QString writeId = this->writeId();
    // The built-in editor needs a write id, both limits, a known set-point and a range that is not
    // inverted. Otherwise it shows "Not available".
    if (writeId.isEmpty() || !m_min || !m_max || !m_edited || *m_min > *m_max) {
        Log::debug(logName() + QStringLiteral(" cannot edit: ") + valueList(writeId, m_min, m_max, m_edited));
        Messages::show(TS(QStringLiteral("Not available")));
        return;
    }
    // The first press only enters editing and shows the current set-point. Later presses step it.
    if (!m_editing) {
        startEditing();
        return;
    }
    // The step is bounded by the limit on its side.
    edit(up ? SetPoint::plus(*m_edited, m_step, *m_max) : SetPoint::minus(*m_edited, m_step, *m_min));
}

void AnalogDeviceWidgetState::slideTo(double value)
{
    // A slide to the value already being edited does nothing, so no new editing period starts.
    if (m_readOnly || !m_edited || !m_min || !m_max || value == *m_edited) return;
    edit(SetPoint::clamp(value, *m_min, *m_max));
}

void AnalogDeviceWidgetState::edit(double value)
{
    m_edited = value;
    // The text is formatted in the background, while the editing period restarts at once.
    runDetached(formatEdited(value));
    startEditing();
}

QCoro::Task<void> AnalogDeviceWidgetState::formatEdited(double value)
{
    QPointer<AnalogDeviceWidgetState> self(this);
    const quint64 serial = ++m_editSerial;
    const QString text = co_await formatWrite(writeId(), value);
    // A newer edit or refresh has raised the serial, so this text is stale and is dropped.
    if (!self || serial != m_editSerial) co_return;
    m_editedText = text;
    rebuild();
}

void AnalogDeviceWidgetState::startEditing()
{
    EditClock &clock = EditClock::current();
    m_lastEditMs = clock.nowMs();
    m_editing = true;
    rebuild();
    // Every edit schedules a check; only the one after the last edit finds the time passed.
    const quint64 edit = ++m_editCount;
    clock.after(kWriteDelayMs, this, [this, edit] { checkWrite(edit); });
}

void AnalogDeviceWidgetState::checkWrite(quint64 edit)
{
    // A check that arrives after the write has already started does nothing.
    if (!m_editing) return;
    const qint64 waited = EditClock::current().nowMs() - m_lastEditMs;
    // For example, with edits at 0 ms and at 300 ms, the first edit's check at kWriteDelayMs finds
    // only kWriteDelayMs−300 ms passed and is not the last edit's, so it stops. The second edit's
    // check writes.
    if (waited < kWriteDelayMs) {
        // The check of the last edit came early (a timer may): it looks again when the time is up.
        if (edit == m_editCount)
            EditClock::current().after(int(kWriteDelayMs - waited), this, [this, edit] { checkWrite(edit); });
        return;
    }
    // Editing ends before the write is sent, so later refreshes take the host's set-point again.
    m_editing = false;
    if (m_edited) runDetached(write(writeId(), *m_edited));
    rebuild();
}

QCoro::Task<void> AnalogDeviceWidgetState::write(QString writeId, double value)
{
    QPointer<AnalogDeviceWidgetState> self(this);
    std::exception_ptr failure;
    try {
        // The exception is stored and handled after the try block, so logging and the message do
        // not run inside the handler.
        co_await MC::call(QStringLiteral("device::setValue"), writeId, SetPoint::decimalText(value));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The tile stays idle with the value it showed; the host's reason is the message.
        Log::info(logName() + QStringLiteral(" write failed: ") + errorText(failure));
        Messages::error(failure);
        co_return;
    }
    // After a successful write the tile is rebuilt, but only if it still exists.
    if (self) rebuild();
}
