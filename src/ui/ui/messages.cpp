/*
 * Sends short user messages to the log and to the shared toast, and opens the message dialog
 * through Popups. The exception overloads turn an error into text with errorText and show it. A
 * lost-link error is only logged, at the level its overload would use, and never toasted.
 * registerInbound lets the host core call show and error by name.
 */
#include "messages.h"

#include "model/config_theme.h"
#include "utils/error_report.h"
#include "navigator.h"
#include "popups.h"
#include "toast.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QUrl>

namespace {
constexpr std::chrono::milliseconds kDuration(Messages::kDurationMs);
// The configuration's warning colours may be left out; the defaults keep an
// error readable then.
const QColor kWarningBackground(0xA0, 0x00, 0x0C);
const QColor kWarningForeground(Qt::white);
} // namespace

void Messages::show(const QString &text, std::source_location loc)
{
    Log::info(text, loc);
    // The background is black with alpha 255 × 0.87 = 221.85, rounded to 222.
    Toast::instance()->show(text, kDuration, Toast::BOTTOM, QColor(0, 0, 0, qRound(255 * 0.87)), Qt::white);
}

void Messages::error(const QString &text, std::source_location loc)
{
    Log::warn(text, loc);
    Toast::instance()->show(text, kDuration, Toast::BOTTOM,
                            ConfigTheme::warningBackgroundColor.value_or(kWarningBackground),
                            ConfigTheme::warningForegroundColor.value_or(kWarningForeground));
}

void Messages::show(const std::exception_ptr &error, std::source_location loc)
{
    // A lost link is logged at info but not shown to the user.
    if (isLostLinkError(error)) {
        Log::info(errorText(error), loc);
        return;
    }
    show(errorText(error), loc);
}

void Messages::error(const std::exception_ptr &error, std::source_location loc)
{
    // Same rule as for show, but logged at warn.
    if (isLostLinkError(error)) {
        Log::warn(errorText(error), loc);
        return;
    }
    Messages::error(errorText(error), loc);
}

QPointer<QObject> Messages::showMessageDialog(const QString &message, QQuickItem *context,
                                              const std::optional<QString> &title, std::source_location loc)
{
    Log::info(title ? *title + u'\n' + message : message, loc);
    // A null message becomes an empty string and a missing title an empty QString, so the dialog
    // gets defined properties.
    return Popups::open(context, QUrl(QStringLiteral("qrc:/Veltrano/ui/MessageDialog.qml")),
                        {{QStringLiteral("title"), title ? *title : QString()},
                         {QStringLiteral("message"), message.isNull() ? QStringLiteral("") : message},
                         {QStringLiteral("closeText"), TSU(QStringLiteral("Close"))}},
                        QStringLiteral("the message dialog"), loc);
}

void Messages::registerInbound()
{
    // Each handler shows the text right away and finishes without awaiting anything.
    MC::registerInbound(QStringLiteral("messages::show"), [](QString text) -> QCoro::Task<void> {
        show(text);
        co_return;
    });
    MC::registerInbound(QStringLiteral("messages::error"), [](QString text) -> QCoro::Task<void> {
        error(text);
        co_return;
    });
}
