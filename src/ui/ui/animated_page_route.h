#pragma once

#include <QUrl>
#include <QVariant>
#include <QVariantMap>

// The one page route of the app: a page with its properties, the item id it
// shows (reported to navigator observers) and how it comes in. Pages fade in
// over 300 ms with an ease-in curve, or fade in sliding upwards when `slide`;
// the covered page does not move.
struct AnimatedPageRoute {
    static constexpr int kTransitionMs = 300;

    QUrl page;
    QVariantMap properties;
    // The route's "arguments": the id of the item the page shows, or null.
    QVariant arguments;
    bool slide = false;
    bool maintainState = true;
    bool fullscreenDialog = false;
};

// Watches the pushes and pops of one navigator.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    // `route` is the new top; `previous` the route it covers (null when none).
    virtual void didPush(const QVariant &route, const QVariant &previous) = 0;
    // `route` was removed; `previous` is the route now on top.
    virtual void didPop(const QVariant &route, const QVariant &previous) = 0;
};
