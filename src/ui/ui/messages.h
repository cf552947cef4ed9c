#pragma once

#include <QPointer>
#include <QString>

#include <exception>
#include <optional>
#include <source_location>

class QObject;
class QQuickItem;

// Short messages for the user, shown as the window's toast and logged, and
// the message dialog.
class Messages {
public:
    static constexpr int kDurationMs = 4000;

    // White on black at 87 %, at the bottom, for 4 seconds; logged at info.
    static void show(const QString &text, std::source_location loc = std::source_location::current());
    // In the configuration's warning colours; logged at warn.
    static void error(const QString &text, std::source_location loc = std::source_location::current());
    // An error shows its own message (a host error: the host's text), not a description of it.
    static void show(const std::exception_ptr &error, std::source_location loc = std::source_location::current());
    static void error(const std::exception_ptr &error, std::source_location loc = std::source_location::current());

    // Logs the message (after the title and a line break, when there is a
    // title) at info and opens a dialog with the title, the message and one
    // "CLOSE" button for the route of `context` (of the root view when null;
    // Popups::open). Deleted when closed; null when there is no window to show it on.
    static QPointer<QObject> showMessageDialog(const QString &message, QQuickItem *context = nullptr,
                                               const std::optional<QString> &title = std::nullopt,
                                               std::source_location loc = std::source_location::current());

    // The host core's "messages::show" and "messages::error" (after MC::init).
    static void registerInbound();
};
