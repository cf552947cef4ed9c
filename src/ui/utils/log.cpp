#include "log.h"

#include "host/method_channel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <array>
#include <cstdio>
#include <string_view>

namespace {
QPointer<host::MethodChannel> s_channel;

// Files that only pass calls through: a line from one of them names the
// place that called in, which they forward; on their own they say "?".
constexpr std::array<std::string_view, 5> kPassThrough = {"main.cpp", "log.cpp", "mc.cpp", "messages.cpp", "type.cpp"};

std::string_view baseName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
} // namespace

void Log::setChannel(host::MethodChannel *channel) { s_channel = channel; }

QString Log::location(const Caller &caller)
{
    if (!caller || caller->file_name() == nullptr || *caller->file_name() == '\0') return QStringLiteral("?");
    const std::string_view base = baseName(caller->file_name());
    for (auto skip : kPassThrough)
        if (base == skip) return QStringLiteral("?");
    return QString::fromUtf8(base.data(), qsizetype(base.size())) + u':' + QString::number(caller->line());
}

void Log::send(const char *level, const QString &message, const Caller &caller)
{
    const QString text = u'[' + location(caller) + QStringLiteral("] ") + message;
    host::MethodChannel *channel = s_channel.data();
    if (!channel) {
        std::fprintf(stderr, "%s %s\n", level, qPrintable(text));
        return;
    }
    const QString method = QStringLiteral("log::") + QLatin1String(level);
    if (QThread::currentThread() != channel->thread()) {
        // Lines from other threads (the toolkit's own warnings) are posted to the channel's thread.
        QMetaObject::invokeMethod(channel, [channel, method, text] { (void)channel->invoke(method, text); });
        return;
    }
    // Sent without waiting; the reply is ignored.
    (void)channel->invoke(method, text);
}

void Log::debug(const QString &message, Caller caller) { send("debug", message, caller); }
void Log::info(const QString &message, Caller caller) { send("info", message, caller); }
void Log::warn(const QString &message, Caller caller) { send("warn", message, caller); }
void Log::error(const QString &message, Caller caller) { send("error", message, caller); }
