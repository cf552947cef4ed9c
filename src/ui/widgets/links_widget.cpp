/*
 * Loads the tile's links from the host and gives QML two things: a list of plain maps, and the
 * arithmetic for laying them out in a grid. A tap opens one link's URL in a detached task. init
 * fetches the answer, awaits LinkInfo::fromJson for each element and only then swaps the new list
 * in. It emits linksChanged only when the contents differ.
 */
#include "links_widget.h"

#include "model/gc.h"
#include "model/host_answer.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/mc.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

QVariantList LinksWidgetState::links() const
{
    QVariantList out;
    out.reserve(m_links.size());
    for (const LinkInfo &link : m_links) {
        out.append(QVariantMap{{QStringLiteral("name"), link.name()},
                               {QStringLiteral("icon"), link.icon()},
                               {QStringLiteral("color"), link.color()},
                               {QStringLiteral("url"), link.url()}});
    }
    return out;
}

int LinksWidgetState::columnsFor(double width, int buttonSize)
{
    if (buttonSize <= 0 || width <= 0) return 1;
    // Only whole buttons count: width 250 with buttonSize 80 gives 3 columns, and a width below
    // one button still gives 1.
    return std::max(1, int(width) / buttonSize);
}

double LinksWidgetState::cellSize(double width, int columns)
{
    const int n = std::max(1, columns);
    // Example: width 300 and 3 columns give (300 − 10 − 16) / 3 ≈ 91.3. The min keeps it at most
    // width/n, and the max stops a negative side when padding and gaps exceed the width.
    const double fitted = (width - 2 * kPadding - (n - 1) * kSpacing) / n;
    return std::max(0.0, std::min(fitted, width / n));
}

void LinksWidgetState::open(int index) const
{
    if (index < 0 || index >= m_links.size()) return;
    // The URL is taken by value into the coroutine, so the task never reads m_links after open
    // returns.
    runDetached([](QString url) -> QCoro::Task<void> { co_await GC::openUrl(url); }(m_links.at(index).url()));
}

QCoro::Task<void> LinksWidgetState::init()
{
    // The object may be destroyed while the host call is awaited; self turns null then and is
    // checked before any member is touched.
    QPointer<LinksWidgetState> self(this);
    const QString answer = co_await MC::call(QStringLiteral("linksWidget::links"), itemId());
    QList<LinkInfo> links;
    if (!answer.isNull()) {
        const QJsonValue json = HostAnswer::parseJson(answer, QStringLiteral("linksWidget::links"));
        // JSON null is read as an empty list; any other non-array throws.
        if (!json.isArray() && !json.isNull())
            throw VeltranoError(QStringLiteral("linksWidget::links: the host's answer is no list"));
        const QJsonArray array = json.toArray();
        for (const QJsonValue &element : array) {
            LinkInfo link = co_await LinkInfo::fromJson(element);
            links.append(std::move(link));
        }
    }
    if (!self) co_return;
    // The size comparison comes first, so std::equal never reads past the end of m_links.
    const bool changed = links.size() != m_links.size() ||
                         !std::equal(links.begin(), links.end(), m_links.begin(),
                                     [](const LinkInfo &a, const LinkInfo &b) { return a == b; });
    m_links = std::move(links);
    if (changed) emit linksChanged();
    co_await AbstractWidgetState::init();
}
