#pragma once

#include <QLoggingCategory>

// Diagnostics of the demo host core itself (store, houses, simulation).
Q_DECLARE_LOGGING_CATEGORY(lcDemoHost)
