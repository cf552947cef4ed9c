/*
 * Keeps the user interface's shared facts: the debug and Mac flags that init asks the host for, a
 * desktop override for tests, and a one-shot start-up promise. startupFinished waits on that
 * promise's future, and setStartupFinished completes it once and tells the host. reset fails any
 * pending waiters and drops the promise, so the next session creates a fresh one on first use.
 * Opening URLs and the clipboard go through the host on desktop and through Qt elsewhere.
 */
#include "gc.h"

#include "host/future.h"
#include "ui/messages.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {
std::optional<bool> s_desktopOverride;
// Created on first use; completed once.
std::optional<host::Future<bool>::Promise> s_startup;

host::Future<bool>::Promise &startupPromise()
{
    // Created lazily, so after reset the next caller gets a fresh, unfinished promise.
    if (!s_startup) s_startup.emplace();
    return *s_startup;
}
} // namespace

QCoro::Task<void> GC::init()
{
    isDebug = co_await MC::call(QStringLiteral("gc::isDebug")) == QLatin1String("true");
    MC::setTimed(isDebug);
    isMac = co_await MC::call(QStringLiteral("gc::isAppMac")) == QLatin1String("true");
}

bool GC::isDesktop()
{
    // A test override, when set, wins over the build platform.
    if (s_desktopOverride) return *s_desktopOverride;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || (defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID))
    // Qt defines Q_OS_LINUX on Android too, hence the Android exclusion; phones take the other
    // branch.
    return true;
#else
    return false;
#endif
}

void GC::setDesktopOverride(std::optional<bool> desktop) { s_desktopOverride = desktop; }

QCoro::Task<void> GC::startupFinished()
{
    // The future is taken before suspending; a reset during the wait makes this await throw the
    // ChannelError set there.
    host::Future<bool> signal = startupPromise().future();
    co_await signal;
}

bool GC::isStartupFinished() { return startupPromise().isFinished(); }

void GC::setStartupFinished()
{
    // Repeat calls do nothing, so the host hears of start-up once per session.
    if (isStartupFinished()) return;
    (void)MC::call(QStringLiteral("gc::setUiStartupFinished")); // not awaited
    startupPromise().setValue(true);
}

QCoro::Task<QString> GC::configId() { return MC::callCached(QStringLiteral("gc::configId")); }

QCoro::Task<QString> GC::version() { return MC::callCached(QStringLiteral("gc::version")); }

QCoro::Task<bool> GC::openUrl(QString url)
{
    Log::info(QStringLiteral("Opening URL ") + url);
    bool opened = false;
    // On phones Qt opens the URL, and a URL with no scheme is refused first; on desktop the host
    // opens it, and only its exact answer "true" counts.
    if (!isDesktop()) {
        const QUrl target(url);
        opened = target.isValid() && !target.scheme().isEmpty() && QDesktopServices::openUrl(target);
    } else {
        opened = co_await MC::call(QStringLiteral("gc::openUrl"), url) == QLatin1String("true");
    }
    // Any failure shows the URL itself as a message.
    if (!opened) Messages::show(url);
    co_return opened;
}

QCoro::Task<void> GC::setClipboard(QString text)
{
    if (isDesktop()) {
        co_await MC::call(QStringLiteral("gc::setClipboard"), text);
        co_return;
    }
    if (auto *clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<QString> GC::getClipboard()
{
    if (isDesktop()) co_return co_await MC::call(QStringLiteral("gc::clipboard"));
    auto *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // A missing clipboard, non-text data and empty text all give a null QString.
    if (!data || !data->hasText() || data->text().isEmpty()) co_return QString();
    co_return data->text();
}

void GC::reset()
{
    // Whoever still waits for the old signal is told, rather than left hanging.
    if (s_startup && !s_startup->isFinished())
        s_startup->setError(std::make_exception_ptr(ChannelError(QStringLiteral("The session with the host core ended"))));
    s_startup.reset();
    isDebug = false;
    // Timing is switched off together with the debug flag it follows in init.
    MC::setTimed(false);
    isMac = false;
}
