/*
 * Lets the user edit the weather location and sends it to the host. confirm starts confirmTask
 * detached. A busy flag drops repeated taps, and done is emitted only after a successful call.
 */
#include "location_settings.h"

#include "ui/messages.h"
#include "ui/popups.h"
#include "utils/error_report.h"
#include "utils/mc.h"

void LocationDialogState::confirm(const QString &text) { runDetached(confirmTask(text)); }

QCoro::Task<void> LocationDialogState::confirmTask(QString text)
{
    // A second confirm while the call is pending is ignored.
    if (m_busy) co_return;
    // The dialog may be destroyed during the await, so members are touched afterwards only while
    // this pointer is still alive.
    QPointer<LocationDialogState> self(this);
    m_busy = true;
    emit busyChanged();
    std::exception_ptr failure;
    try {
        // Untrimmed: the host reads the text as the user typed it; empty means automatic.
        const QString sent = text.isNull() ? QStringLiteral("") : text;
        (void)co_await MC::call(QStringLiteral("config::setLocation"), sent);
        // Clearing the cache makes the next showLocationDialog read the new value from the host.
        MC::clearCache(QStringLiteral("config::location"));
    } catch (...) {
        failure = std::current_exception();
    }
    // The error is reported even when the dialog is already gone.
    if (failure) Messages::error(failure);
    if (!self) co_return;
    m_busy = false;
    emit busyChanged();
    // A failed call leaves the dialog open so the user can try again.
    if (!failure) emit done();
}

QCoro::Task<void> LocationSettings::showLocationDialog(QQuickItem *context)
{
    PopupContext where(context);
    const QString location = co_await MC::callCached(QStringLiteral("config::location"));
    const QString shown = location.isNull() ? QStringLiteral("") : location;
    (void)co_await Popups::exec(where, kDialog, std::make_unique<LocationDialogState>(shown));
}
