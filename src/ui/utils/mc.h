#pragma once

#include "errors.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <source_location>

namespace host { class MethodChannel; }

// One argument of a host call: a text, null, or not given.
class Arg {
public:
    enum class Kind { Text, Null, NotGiven };
    Arg() : m_kind(Kind::NotGiven) {}
    Arg(std::nullptr_t) : m_kind(Kind::Null) {}
    // A null QString is a null argument.
    Arg(const QString &text) : m_kind(text.isNull() ? Kind::Null : Kind::Text), m_text(text) {}
    Arg(const char *text) : Arg(QString::fromUtf8(text)) {}
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// The bridge to the host core. Outbound: host methods by name, with up to four
// arguments joined into one argument text, optionally through a result cache.
// Inbound: one dispatcher for the calls the host core makes into the UI.
class MC {
public:
    using Loc = std::source_location;
    // An inbound action gets the call's argument text; its end is the reply.
    using InboundAction = std::function<QCoro::Task<void>(QString argument)>;

    static inline const Arg NA{};
    static constexpr int kCacheSize = 10000;

    // Installs the dispatcher on `channel` and empties the cache.
    static void init(host::MethodChannel *channel, Loc loc = Loc::current());
    [[nodiscard]] static host::MethodChannel *channel();
    // Times every call in its log line; set at start-up when the host core
    // runs a debug build.
    static void setTimed(bool timed);

    // The host's result; a null QString is null. Throws HostError for an error
    // report, ChannelError when the link fails, ArgumentError for a text that
    // cannot travel intact (one holding "__:__", or equal to "__NA__"/"__NULL__").
    [[nodiscard]] static QCoro::Task<QString> call(QString method, Arg a1 = NA, Arg a2 = NA, Arg a3 = NA, Arg a4 = NA,
                                                   Loc loc = Loc::current());
    // As call(), answered from the cache when it can; simultaneous identical
    // calls share one host call. Failures are not cached.
    [[nodiscard]] static QCoro::Task<QString> callCached(QString method, Arg a1 = NA, Arg a2 = NA, Arg a3 = NA,
                                                         Arg a4 = NA, Loc loc = Loc::current());

    // Drops every cached result and logs "MC cache cleared".
    static void clearCache(Loc loc = Loc::current());
    // Drops the one entry of `method` called with just `a1` (or with no arguments).
    static void clearCache(const QString &method, Arg a1 = NA);

    // Argument text of a value: "true"/"false", milliseconds since the epoch for
    // a point in time, JSON for anything else (a text comes out quoted).
    [[nodiscard]] static QString valueOf(bool value);
    [[nodiscard]] static QString valueOf(const QDateTime &value);
    [[nodiscard]] static QString valueOf(const QJsonValue &value);
    [[nodiscard]] static QString valueOf(const QString &value) { return valueOf(QJsonValue(value)); }
    [[nodiscard]] static QString valueOf(const char *value) { return valueOf(QString::fromUtf8(value)); }
    [[nodiscard]] static QString valueOf(int value) { return valueOf(QJsonValue(value)); }
    [[nodiscard]] static QString valueOf(double value) { return valueOf(QJsonValue(value)); }

    // The argument text: arguments up to the first not given, joined by
    // "__:__", null as "__NULL__".
    [[nodiscard]] static QString encodeArgs(const Arg &a1 = NA, const Arg &a2 = NA, const Arg &a3 = NA,
                                            const Arg &a4 = NA);

    // What the dispatcher does for an inbound method; one action per method.
    static void registerInbound(const QString &method, InboundAction action);
    static void unregisterInbound(const QString &method);

    // Entries in the cache, and calls in flight through it (for tests and diagnostics).
    [[nodiscard]] static int cacheSize();
    [[nodiscard]] static int cacheInFlight();

private:
    [[nodiscard]] static QCoro::Task<QString> send(QString method, QString argText, Loc loc);
};
