/*
 * Bridges the UI and the host core over one MethodChannel. Outbound calls encode up to four
 * arguments into a single text, and send() turns the reply's null marker and error prefix into a
 * null QString or a HostError. callCached() adds a shared, replaceable cache of finished results
 * and pending futures. Inbound calls go through dispatch(), which init() installs and which runs
 * the action registered for the method. Nothing can be sent before init() has set the channel.
 */
#include "mc.h"

#include "log.h"
#include "lru_cache.h"
#include "host/future.h"
#include "host/method_channel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace {

// These markers work as follows: the separator joins arguments, the null marker stands for a null
// value, the not-given marker ends the list, and the error prefix starts an error reply.
const QString kSeparator = QStringLiteral("__:__");
const QString kNull = QStringLiteral("__NULL__");
const QString kNotGiven = QStringLiteral("__NA__");
const QString kError = QStringLiteral("__MC_Error__");
constexpr int kMaxShown = 1000;

// Methods whose arguments or results carry a password: their timing line
// names the method only.
const QSet<QString> kSecretMethods = {
    "prv::login", "config::roleLogin", "controller::setPassword", "controller::password", "info::password",
    "controller::isValidPassword", "controller::changePassword", "hubs::checkAuth", "hubs::connectToWifi",
    "hubs::changeWifiPassword", "hubs::isValidPassword",
    // Every other hub operation sends the hub's password behind its address and id.
    "hubs::ethWanStatus", "hubs::wifiWanStatus", "hubs::wifiScan", "hubs::disconnectFromWifi",
    "hubs::activateEthWanDhcp", "hubs::activateWifiWanDhcp", "hubs::activateEthWanStaticIp",
    "hubs::activateWifiWanStaticIp",
};

// Both maps are keyed by "method(argText)": results holds finished values, and inFlight holds the
// shared future of each call still waiting on the host.
struct Cache {
    LruCache results{MC::kCacheSize};
    QHash<QString, host::Future<QString>> inFlight;
};

QPointer<host::MethodChannel> s_channel;
std::shared_ptr<Cache> s_cache = std::make_shared<Cache>();
bool s_timed = false;
QHash<QString, MC::InboundAction> s_inbound;

// Only texts are checked. A text holding the separator would reach the host as several arguments,
// and one equal to a marker would read as null or end the list early.
void checkArg(const Arg &arg, const QString &method, std::source_location loc)
{
    if (arg.kind() != Arg::Kind::Text) return;
    const QString &t = arg.text();
    if (t.contains(kSeparator) || t == kNotGiven || t == kNull)
        throw ArgumentError(QStringLiteral("The text \"%1\" cannot be sent to %2: texts may not contain \"__:__\" "
                                           "or be \"__NA__\" or \"__NULL__\"")
                                .arg(t, method),
                            loc);
}

// Example: method "m" with argText "x__:____NULL__" becomes "m(x,null)".
QString labelOf(const QString &method, const QString &argText)
{
    QString shown = argText;
    shown.replace(kNull, QStringLiteral("null")).replace(kSeparator, QStringLiteral(","));
    return method + u'(' + shown + u')';
}

// Runs one inbound action and answers the host when it has finished.
QCoro::Task<void> runInbound(MC::InboundAction action, QString argument, host::Responder responder)
{
    // The reply waits until the action, which may suspend, has finished; any exception becomes an
    // error reply with code "error".
    try {
        co_await action(std::move(argument));
        responder.success({});
    } catch (...) {
        responder.error({QStringLiteral("error"), errorText(std::current_exception()), {}});
    }
}

void dispatch(host::codec::MethodCall &&call, host::Responder responder)
{
    const QString argument = call.argument.toText();
    // No action runs without an argument text; the host still gets an empty success.
    if (argument.isNull()) {
        Log::warn(QStringLiteral("Call to ") + call.method + QStringLiteral(" without arguments"), std::nullopt);
        responder.success({});
        return;
    }
    // State updates are by far the most frequent call; they are not logged.
    if (call.method != QLatin1String("listeners::notifyStateUpdated"))
        Log::debug(call.method + u'(' + argument + u')', std::nullopt);
    const auto it = s_inbound.constFind(call.method);
    // An unregistered method is also answered with an empty success. Otherwise dispatch returns
    // without waiting: the responder moves into runInbound, which answers later.
    if (it == s_inbound.constEnd()) {
        responder.success({});
        return;
    }
    (void)runInbound(it.value(), argument, std::move(responder));
}

} // namespace

QString errorText(const std::exception_ptr &error)
{
    // Prefers text() of the first error class caught, then what() read as UTF-8; anything else is
    // "Unknown error".
    try {
        std::rethrow_exception(error);
    } catch (const VeltranoError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void MC::init(host::MethodChannel *channel, Loc loc)
{
    s_channel = channel;
    // Set before clearCache() so that its "MC cache cleared" line already reaches the host.
    Log::setChannel(channel);
    channel->setHandler(&dispatch);
    clearCache(loc);
}

host::MethodChannel *MC::channel() { return s_channel.data(); }

void MC::setTimed(bool timed) { s_timed = timed; }

QString MC::encodeArgs(const Arg &a1, const Arg &a2, const Arg &a3, const Arg &a4)
{
    QString text;
    bool first = true;
    for (const Arg *a : {&a1, &a2, &a3, &a4}) {
        // Example: ("a", NA, "b") gives "a", because the list stops at the first argument not
        // given; ("x", nullptr) gives "x__:____NULL__".
        if (a->kind() == Arg::Kind::NotGiven || (a->kind() == Arg::Kind::Text && a->text() == kNotGiven)) break;
        if (!first) text += kSeparator;
        text += a->kind() == Arg::Kind::Null ? kNull : a->text();
        first = false;
    }
    // Never null: no arguments is the empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

QCoro::Task<QString> MC::call(QString method, Arg a1, Arg a2, Arg a3, Arg a4, Loc loc)
{
    for (const Arg *a : {&a1, &a2, &a3, &a4}) checkArg(*a, method, loc);
    co_return co_await send(std::move(method), encodeArgs(a1, a2, a3, a4), loc);
}

QCoro::Task<QString> MC::callCached(QString method, Arg a1, Arg a2, Arg a3, Arg a4, Loc loc)
{
    for (const Arg *a : {&a1, &a2, &a3, &a4}) checkArg(*a, method, loc);
    QString argText = encodeArgs(a1, a2, a3, a4);
    // Built before argText is moved into send(), and the same key that clearCache(method, a1)
    // removes.
    const QString key = method + u'(' + argText + u')';
    // Hold this cache: when it is replaced meanwhile, the result lands in the old one.
    std::shared_ptr<Cache> cache = s_cache;
    // A hit also marks the entry as most recently used.
    if (const QString *hit = cache->results.find(key)) co_return *hit;
    if (auto it = cache->inFlight.constFind(key); it != cache->inFlight.constEnd()) {
        host::Future<QString> pending = it.value();
        // A second caller gets the first call's result or rethrows its exception.
        co_return co_await pending;
    }
    host::Future<QString>::Promise promise;
    cache->inFlight.insert(key, promise.future());
    try {
        QString result = co_await send(std::move(method), std::move(argText), loc);
        cache->results.insert(key, result);
        cache->inFlight.remove(key);
        promise.setValue(result);
        co_return result;
    } catch (...) {
        cache->inFlight.remove(key);
        promise.setError(std::current_exception());
        throw;
    }
}

QCoro::Task<QString> MC::send(QString method, QString argText, Loc loc)
{
    QElapsedTimer timer;
    // Read once: a setTimed() during the await could otherwise read a timer that was never
    // started. The channel check comes after this, so with no channel nothing is sent and
    // ChannelError is thrown.
    const bool timed = s_timed;
    if (timed) timer.start();

    host::MethodChannel *channel = s_channel.data();
    if (!channel) throw ChannelError(QStringLiteral("The host link is not set up"), loc);

    const host::MethodResult r = co_await channel->invoke(method, host::Value(argText));
    QString reply;
    switch (r.kind) {
    case host::MethodResult::Kind::Success:
        reply = r.value.toText();
        break;
    case host::MethodResult::Kind::Error:
        throw ChannelError(QStringLiteral("%1 failed on the host: %2 %3").arg(method, r.error.code, r.error.message), loc);
    case host::MethodResult::Kind::NotImplemented:
        throw ChannelError(QStringLiteral("The host core does not implement ") + method, loc);
    case host::MethodResult::Kind::ChannelFailure:
        throw ChannelError(r.failure, loc);
    }

    const QString result = reply == kNull ? QString() : reply;
    if (timed) {
        const QString ms = QStringLiteral(" (") + QString::number(timer.elapsed()) + QStringLiteral("ms)");
        if (kSecretMethods.contains(method)) {
            Log::debug(method + QStringLiteral(" -->") + ms, loc);
        } else {
            const QString shown = result.isNull() ? QStringLiteral("null") : result.left(kMaxShown);
            Log::debug(labelOf(method, argText) + QStringLiteral(" --> ") + shown + ms, loc);
        }
    }
    // An error reply is the prefix followed by fields split by the separator.
    // "__MC_Error__Timeout__:__No answer" logs both fields and throws HostError("No answer"); a
    // single field is both logged and thrown. This check follows the timing line, so failed calls
    // are timed too.
    if (result.startsWith(kError)) {
        const QStringList fields = result.mid(kError.size()).split(kSeparator);
        const QString second = fields.size() > 1 ? fields[1] : QString();
        Log::warn(QStringLiteral("MC Exception: ") + fields[0] + u'\n' + second, loc);
        throw HostError(fields.size() > 1 ? second : fields[0], loc);
    }
    co_return result;
}

void MC::clearCache(Loc loc)
{
    // Pending calls keep the old cache and finish into it; later callCached() calls start new host
    // calls.
    s_cache = std::make_shared<Cache>();
    Log::info(QStringLiteral("MC cache cleared"), loc);
}

void MC::clearCache(const QString &method, Arg a1)
{
    // Only finished results are dropped; a pending call for the same key still stores its result
    // when it ends.
    s_cache->results.remove(method + u'(' + encodeArgs(a1) + u')');
}

QString MC::valueOf(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString MC::valueOf(const QDateTime &value) { return QString::number(value.toMSecsSinceEpoch()); }

QString MC::valueOf(const QJsonValue &value)
{
    // QJsonDocument only writes arrays and objects: wrap and cut the brackets.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Example: "ab" becomes ["ab"] and then "ab" with its quotes; 1.5 becomes [1.5] and then 1.5.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A second registration for the same method replaces the first.
void MC::registerInbound(const QString &method, InboundAction action) { s_inbound.insert(method, std::move(action)); }
void MC::unregisterInbound(const QString &method) { s_inbound.remove(method); }

int MC::cacheSize() { return s_cache->results.size(); }
int MC::cacheInFlight() { return int(s_cache->inFlight.size()); }
