/*
 * Works out how tall a tile's content may be. available turns the view's app bar value into an
 * optional, then subtracts the top and bottom reserves from the screen height. The dots option is
 * fetched once after completion and affects only later calls.
 */
#include "sized_widget.h"

#include "model/host_answer.h"
#include "model/pollers.h"
#include "utils/error_report.h"
#include "ui/layout.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QPointer>

#include <algorithm>

double SizedWidgetState::bottomReserve(double bottomInset, int padding, bool dots, bool connectionProblem)
{
    const double a = std::max(40.0, 25 + bottomInset);
    // Inset 34 and padding 8 with dots and a problem: a = max(40, 59) = 59, so the reserve is 59 +
    // 10 + 15 + 8 = 92. Otherwise it is 34 + 8 = 42.
    if (dots && connectionProblem) return a + 10 + 15 + padding;
    return bottomInset + padding;
}

double SizedWidgetState::topReserve(std::optional<double> appBarHeight, int padding)
{
    return appBarHeight.value_or(105) + padding;
}

double SizedWidgetState::availableHeight(double screenHeight, double top, double bottom)
{
    return std::max(100.0, screenHeight - top - bottom);
}

double SizedWidgetState::available(double screenHeight, double bottomInset, const QVariant &appBarHeight,
                                   bool connectionProblem) const
{
    const int padding = LayoutUtils::widgetPadding();
    std::optional<double> bar;
    // An undefined or null value leaves the bar empty, so the top reserve uses 105.
    if (appBarHeight.isValid() && !appBarHeight.isNull()) bar = appBarHeight.toDouble();
    return availableHeight(screenHeight, topReserve(bar, padding),
                           bottomReserve(bottomInset, padding, m_dots, connectionProblem));
}

bool SizedWidgetState::connectionProblem() const { return Pollers::connectionProblem; }

void SizedWidgetState::componentComplete() { runDetached(readDots()); }

QCoro::Task<void> SizedWidgetState::readDots()
{
    // The item may be gone by the time the answer comes, so the write goes through the guarded
    // pointer.
    QPointer<SizedWidgetState> self(this);
    try {
        const bool dots = HostAnswer::isTrue(co_await MC::callCached(QStringLiteral("theme::dots")));
        // Taken at the next layout; no rebuild of its own.
        if (self) self->m_dots = dots;
    } catch (...) {
        Log::warn(QStringLiteral("SizedWidget: theme::dots failed: ") + errorText(std::current_exception()));
    }
}
