#pragma once

#include <QString>

#include <source_location>

// Short messages for the user, shown as the window's toast and logged.
class Messages {
public:
    // White on black at 87 %, at the bottom, for 4 seconds; logged at info.
    static void show(const QString &text, std::source_location loc = std::source_location::current());
    // In the configuration's warning colours; logged at warn.
    static void error(const QString &text, std::source_location loc = std::source_location::current());
};
