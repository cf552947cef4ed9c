/*
 * Holds the state of input and alert dialogs and runs them as coroutines through the popup layer.
 * Pressing OK in an input dialog trims the texts and marks the state busy while the optional
 * handler runs. If the handler succeeds, the state stores the texts and emits done. exec() copies
 * the accepted texts out on done, before the popup disposes of the state. Alert dialogs record the
 * chosen button index and emit done in the same way.
 */
#include "input_dialog.h"

#include "ui/messages.h"
#include "ui/popups.h"
#include "utils/error_report.h"

QVariantMap InputField::toMap() const
{
    // One map per field, so the list of fields can pass to QML as QVariants.
    return {{QStringLiteral("label"), label},   {QStringLiteral("hint"), hint},
            {QStringLiteral("text"), text},     {QStringLiteral("obscured"), obscured},
            {QStringLiteral("maxLength"), maxLength}, {QStringLiteral("mask"), mask},
            {QStringLiteral("upperCase"), upperCase}, {QStringLiteral("focus"), focus}};
}

InputField InputField::password(int maxLength)
{
    InputField field;
    field.obscured = true;
    field.maxLength = maxLength;
    field.focus = true;
    return field;
}

InputDialogState::InputDialogState(QString title, std::vector<InputField> fields, OkHandler onOk, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_fields(std::move(fields)), m_onOk(std::move(onOk))
{
}

QVariantList InputDialogState::fields() const
{
    QVariantList list;
    for (const InputField &field : m_fields) list.append(field.toMap());
    return list;
}

void InputDialogState::setSwitch(bool on, QString onLabel, QString offLabel)
{
    m_hasSwitch = true;
    m_switchOn = on;
    m_switchOnLabel = std::move(onLabel);
    m_switchOffLabel = std::move(offLabel);
}

void InputDialogState::setSwitchOn(bool on)
{
    if (on == m_switchOn) return;
    m_switchOn = on;
    emit switchOnChanged();
}

void InputDialogState::ok(const QStringList &texts, QQuickItem *context) { runDetached(okTask(texts, context)); }

QCoro::Task<void> InputDialogState::okTask(QStringList texts, QPointer<QQuickItem> context)
{
    // A second OK while the handler is still running is ignored.
    if (m_busy) co_return;
    // The state may be destroyed while the handler is awaited; the guard shows this after
    // resuming.
    QPointer<InputDialogState> self(this);
    const QStringList given = InputDialog::trimmed(texts);
    // The handler and the switch are copied first, so the call uses the values they had when OK
    // was pressed.
    const OkHandler handler = m_onOk;
    const bool switchOn = m_switchOn;
    m_busy = true;
    emit busyChanged();
    bool close = true;
    try {
        // Without a handler the dialog closes with the trimmed texts; a handler that returns false
        // keeps it open.
        if (handler) close = co_await handler(given, switchOn, context.data());
    } catch (...) {
        // A thrown error is shown and keeps the dialog open for another try.
        close = false;
        Messages::error(std::current_exception());
    }
    // A destroyed state must not be touched, so the coroutine ends here.
    if (!self) co_return;
    m_busy = false;
    emit busyChanged();
    if (!close) co_return;
    m_accepted = true;
    m_texts = given;
    emit done();
}

QStringList InputDialog::trimmed(const QStringList &texts)
{
    QStringList out;
    out.reserve(texts.size());
    for (const QString &text : texts) out.append(text.trimmed());
    return out;
}

QCoro::Task<std::optional<QStringList>> InputDialog::exec(QQuickItem *context, std::unique_ptr<InputDialogState> state)
{
    // The state goes with the popup; what it was given is read before that.
    auto result = std::make_shared<std::optional<QStringList>>();
    QObject::connect(state.get(), &InputDialogState::done, state.get(), [result, s = state.get()] {
        // Only an accepted done sets the result; otherwise it stays empty, which the caller reads
        // as cancelled.
        if (s->accepted()) *result = s->texts();
    });
    (void)co_await Popups::exec(PopupContext(context), kDialog, std::move(state));
    // The shared pointer outlives the state, so the result can still be read after the popup is
    // gone.
    co_return *result;
}

void AlertDialogState::choose(int index)
{
    // Out-of-range indices are ignored and do not close the dialog.
    if (index < 0 || index >= m_buttons.size()) return;
    m_chosen = index;
    emit done();
}

QCoro::Task<std::optional<int>> AlertDialog::exec(QQuickItem *context, QString title, QString message, QStringList buttons)
{
    auto state = std::make_unique<AlertDialogState>(std::move(title), std::move(message), std::move(buttons));
    auto result = std::make_shared<std::optional<int>>();
    QObject::connect(state.get(), &AlertDialogState::done, state.get(), [result, s = state.get()] { *result = s->chosen(); });
    (void)co_await Popups::exec(PopupContext(context), kDialog, std::move(state));
    // Stays empty when the popup closed without done being emitted.
    co_return *result;
}
