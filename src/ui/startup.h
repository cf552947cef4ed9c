#pragma once

#include <QCoro/QCoroTask>

class QQmlApplicationEngine;
namespace host { class MethodChannel; }

// Start-up, each step finished before the next: the bridge, the global
// controller, the brand, the translations, then the root view. A failing
// step stops the sequence (the error propagates) and nothing is mounted.
QCoro::Task<void> startUp(host::MethodChannel *channel, QQmlApplicationEngine *engine);

// Routes the toolkit's warnings and errors to the log at level error.
void installToolkitMessageHandler();
