#pragma once

#include <QString>

#include <optional>
#include <source_location>

namespace host { class MethodChannel; }

// The user interface's logging facade. Every line goes to the host core as
// "log::LEVEL" with "[file.cpp:123] message"; the UI keeps no log of its own.
// The location is the call site, captured by the default argument.
class Log {
public:
    // Where a line comes from; nullopt when it is unknown ("?").
    using Caller = std::optional<std::source_location>;

    static void debug(const QString &message, Caller caller = std::source_location::current());
    static void info(const QString &message, Caller caller = std::source_location::current());
    static void warn(const QString &message, Caller caller = std::source_location::current());
    static void error(const QString &message, Caller caller = std::source_location::current());

    // "file.cpp:123" for a caller, "?" for none or for a file that only
    // passes calls through (its own caller is the one that counts).
    [[nodiscard]] static QString location(const Caller &caller);

    // The channel lines go to; before it is set they go to standard error.
    static void setChannel(host::MethodChannel *channel);

private:
    static void send(const char *level, const QString &message, const Caller &caller);
};
