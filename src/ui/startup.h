#pragma once

#include <QCoro/QCoroTask>

class QQmlApplicationEngine;
class QQuickWindow;
namespace host { class MethodChannel; }

// Start-up, each step finished before the next: the bridge, the global
// controller, the brand, the translations, then the root view with its pages.
// A failing step stops the sequence (the error propagates) and no pages are
// mounted. It may run again over a new channel after `dropRootPages`.
QCoro::Task<void> startUp(host::MethodChannel *channel, QQmlApplicationEngine *engine);

// The root view (the window) without pages, loaded once; null when it cannot be made.
QQuickWindow *loadRootView(QQmlApplicationEngine *engine);
// Destroys the root view's pages (and what they opened) before this returns.
void dropRootPages(QQmlApplicationEngine *engine);

// Routes the toolkit's warnings and errors to the log at level error.
void installToolkitMessageHandler();
