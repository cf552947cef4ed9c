#include "messages.h"

#include "toast.h"
#include "utils/log.h"

namespace {
constexpr int kDurationMs = 4000;
// Until a configuration prescribes them.
const QColor kWarningBackground(0xA0, 0x00, 0x0C);
const QColor kWarningForeground(Qt::white);
} // namespace

void Messages::show(const QString &text, std::source_location loc)
{
    Log::info(text, loc);
    Toast::instance()->show(text, QColor(0, 0, 0, qRound(255 * 0.87)), Qt::white, kDurationMs, false);
}

void Messages::error(const QString &text, std::source_location loc)
{
    Log::warn(text, loc);
    Toast::instance()->show(text, kWarningBackground, kWarningForeground, kDurationMs, false);
}
