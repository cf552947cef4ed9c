#pragma once

#include <QLoggingCategory>

// Diagnostics of the host link itself (not the user interface's Log, which
// travels to the host core).
Q_DECLARE_LOGGING_CATEGORY(lcHostLink)
