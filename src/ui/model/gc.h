#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The global controller: the few facts and services the whole user interface
// shares (build flavour, platform, the start-up signal, the loaded
// configuration's ID, version, URLs, clipboard).
class GC {
public:
    static inline bool isDebug = false; // the host core runs a debug build
    static inline bool isMac = false;   // the host core runs on a Mac

    // Asks "gc::isDebug" and "gc::isAppMac"; only the exact text "true" counts.
    static QCoro::Task<void> init();

    // Windows, macOS or Linux: decided here, without the host.
    [[nodiscard]] static bool isDesktop();
    // Tests pretend to run on a phone or a desktop.
    static void setDesktopOverride(std::optional<bool> desktop);

    // Completes once the start-up signal has been given.
    static QCoro::Task<void> startupFinished();
    [[nodiscard]] static bool isStartupFinished();
    // The first call tells the host ("gc::setUiStartupFinished") and gives the signal.
    static void setStartupFinished();

    static QCoro::Task<QString> configId(); // cached "gc::configId"
    static QCoro::Task<QString> version();  // cached "gc::version"

    // Opens a URL outside the app; false (and the URL as a toast) when it cannot.
    static QCoro::Task<bool> openUrl(QString url);
    static QCoro::Task<void> setClipboard(QString text);
    static QCoro::Task<QString> getClipboard();

    // Forgets the start-up signal (waiters on the old one fail) and the host's
    // facts: the next host core starts a new session.
    static void reset();
    static void resetForTest() { reset(); }
};
