#pragma once

// The whole app in this process, used only as a person uses it. A journey
// starts the app as `veltrano` does (the embedded demo host core on its
// thread with a data folder of its own, the start-up sequence, the real root
// view with its root navigator and overlay) in a window of a phone's or a
// desktop's size, and then only looks at the screen and acts on it: it finds
// a control by the text it shows (or its object name where it shows none),
// and delivers taps, swipes, wheel turns and keys to the window at that
// control's place, so overlays, modality, popups and focus take part. Every
// step waits for what a person would wait for and may save a screenshot.
//
// A phone-sized journey runs as on a phone (GC::isDesktop() false: the back
// key is Qt::Key_Back, taps are touches, the notification page is asked); a
// desktop-sized one as on a desktop (Escape is back, taps are mouse clicks).
// Every QML warning and binding loop logged during a journey fails it.

#include "wait_until.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QPointingDevice;
class QQmlApplicationEngine;
namespace host { class EmbeddedHost; }

namespace journey {

// How long a person waits at most for a page, a dialog or a text (a demo loads in a few seconds;
// under AddressSanitizer everything takes two to three times as long).
inline constexpr int kWaitMs = 30000;
// Conditions that walk the window's items are asked at most this often while events pour in:
//     waitUntil([&] { return app.shows(text); }, journey::kWaitMs, journey::kAskEveryMs)
inline constexpr int kAskEveryMs = 2;

inline const QSize kPhone(420, 800);
inline const QSize kDesktop(1280, 800);

// The Qt Test _data rows of a journey: one column "size" ("phone", "desktop").
void addSizes();
// The same for each demo of the default edition: columns "size" and "demo" ("Demo Light", "Demo Dark").
void addSizesAndDemos();

struct Options {
    QString size = QStringLiteral("phone"); // "phone" or "desktop"
    QString brand = QStringLiteral("VELTRANO");
    // What the demo host answers for the notification permission until the user allows it.
    QString notificationPermission = QStringLiteral("NotDetermined");
    // As a debug build: the app logs every host call (without the secret ones' texts), and the
    // log lines are kept in logFile() too.
    bool debugLog = false;
};

class App {
public:
    // `name` names the screenshots: journey_<name>_<size>_<step>.png in the build tree.
    App(QString name, Options options);
    explicit App(QString name, const QString &size) : App(std::move(name), Options{size}) {}
    ~App();
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // Starts the app and shows its window; false (see why()) when it does not come up.
    [[nodiscard]] bool start();
    // The app's start-up as far as the launcher's first page with this text.
    [[nodiscard]] bool startAt(const QString &text);

    // The quick way to a demo's main screen, as a new user goes: the drawer's "Demo", the demo's
    // row, the licence viewed and accepted, notifications allowed when asked. The new-alarm
    // dialog that greets the user in a house with alarms is left for the journey.
    [[nodiscard]] bool openDemo(const QString &demo);
    // The new-alarm dialog is shown and "Close" takes it away.
    [[nodiscard]] bool closeAlarmDialog();

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] bool phone() const { return m_phone; }
    [[nodiscard]] QString size() const { return m_options.size; }
    [[nodiscard]] QString dataDir() const { return m_dataDir.path(); }
    // Where the demo host writes the files the user exports.
    [[nodiscard]] QString documentsDir() const { return m_dataDir.path() + QStringLiteral("/Documents"); }

    // --- What is on screen
    // The topmost item that shows `text` (a visible item inside the window whose text, title or
    // placeholder is `text`, exactly or else ignoring case), or whose object name is `text`.
    // With `enabledOnly`, only an item a person can operate (enabled, not in a passing transition).
    [[nodiscard]] QQuickItem *find(const QString &text, bool enabledOnly = false) const;
    [[nodiscard]] bool shows(const QString &text) const { return find(text) != nullptr; }
    // Whether the button showing `text` is drawn as the page's primary one (filled in the brand's colour).
    [[nodiscard]] bool isPrimary(const QString &text) const;
    // The value a device's tile shows beside its name (empty when no such tile is on screen).
    [[nodiscard]] QString valueOf(const QString &tileName) const;
    // Object names of the items on screen whose name begins with `prefix`, in drawing order.
    [[nodiscard]] QStringList namesOnScreen(const QString &prefix) const;
    // The centre of an item in the window.
    [[nodiscard]] static QPointF centre(const QQuickItem *item);
    // Every text on screen, top to bottom (for failure messages).
    [[nodiscard]] QStringList visibleTexts() const;
    // Whether a popup (dialog, drawer, menu, picker) is open in the window.
    [[nodiscard]] bool popupOpen() const;
    [[nodiscard]] QString route() const;

    // --- Waiting, as a person waits: true once it holds, false after `timeoutMs`
    [[nodiscard]] bool waitFor(const QString &text, int timeoutMs = kWaitMs);
    [[nodiscard]] bool waitGone(const QString &text, int timeoutMs = kWaitMs);
    [[nodiscard]] bool waitNoPopup(int timeoutMs = kWaitMs);
    // Until the button showing `text` is drawn as the primary one.
    [[nodiscard]] bool waitPrimary(const QString &text, int timeoutMs = kWaitMs);
    // The licence: "View" (the document in the app on a phone, the desktop's viewer on a
    // desktop), read until "Accept" is the one to press, then back on the licence page.
    [[nodiscard]] bool viewLicence();
    // Until `text` shows, swiping the page up a third of the window each time it does not
    // (a tile below the fold, or one that arrives late at the end of the page); then until it
    // stands in the upper three quarters of the window, where a finger reaches it with room
    // below, or the page moves no further.
    [[nodiscard]] bool scrollTo(const QString &text, int timeoutMs = kWaitMs);
    // Until nothing moves: no page transition, no popup opening or closing, no flick.
    [[nodiscard]] bool settle(int timeoutMs = kWaitMs);

    // --- Acting
    // Waits until `text` can be operated and taps its centre (a touch on a phone, a click on a desktop).
    [[nodiscard]] bool tap(const QString &text, int timeoutMs = kWaitMs);
    void tapItem(QQuickItem *item);
    void tapAt(QPointF scenePos);
    void clickAt(QPointF scenePos);               // always the mouse
    void touchAt(QPointF scenePos);               // always a finger
    // A finger (phone) or the pressed mouse (desktop) moved from `from` to `to` over a few frames.
    void swipe(QPointF from, QPointF to);
    // A finger (phone) or the pressed mouse (desktop) led through `path`, a few pixels a frame.
    void drag(const QList<QPointF> &path);
    // A finger or the mouse held still at `at` for `ms`, then lifted.
    void longPress(QPointF at, int ms = 800);
    // The mouse wheel turned at `at`, one notch per 120 of `dy` (negative scrolls down).
    void wheel(QPointF at, int dy);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The platform's back: the back key on a phone, Escape on a desktop.
    void back();
    // Types `text` into whatever has the focus.
    void type(const QString &text);
    void resize(QSize size);

    // Saves the window as journey_<name>_<size>_<NN>_<step>.png next to the test program.
    void shot(const QString &step);

    // --- What the app did
    // Warnings logged by QML and the toolkit since the start (binding loops included).
    [[nodiscard]] QStringList warnings() const;
    // Called by the message handler (from any thread, under its lock).
    void noteWarning(const QString &message);
    // Set when the app asked its event loop to quit (Qt.quit(), QCoreApplication::exit through the engine).
    [[nodiscard]] std::optional<int> quitCode() const { return m_quitCode; }
    // URLs the app asked the desktop to open (documents, web pages); nothing is opened.
    [[nodiscard]] QStringList openedUrls() const;
    // With Options::debugLog, the file in the data folder that holds the log lines.
    [[nodiscard]] QString logFile() const { return m_dataDir.path() + QStringLiteral("/ui.log"); }

    // Why the last step failed: what was awaited and what the screen showed.
    [[nodiscard]] const char *why() const { return m_why.constData(); }
    bool fail(const QString &what);

    // Stops the app as `veltrano` ends: window and engine first, then the host core.
    void stop();

private:
    [[nodiscard]] QList<qreal> motion() const;
    [[nodiscard]] bool atRest();


    QString m_name;
    Options m_options;
    bool m_phone = true;
    int m_shots = 0;
    QTemporaryDir m_dataDir;
    std::unique_ptr<host::EmbeddedHost> m_host;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QPointingDevice *m_touch = nullptr;
    QStringList m_warnings;
    std::optional<int> m_quitCode;
    QByteArray m_why;
    QList<qreal> m_lastMotion;
    QElapsedTimer m_restClock;
};

// Fails the running test with what the app showed when `step` (a call on `app`) is false.
#define JOURNEY_STEP(app, step) QVERIFY2((app).step, (app).why())
// Fails when the app logged a QML or toolkit warning.
#define JOURNEY_NO_WARNINGS(app) QVERIFY2((app).warnings().isEmpty(), qPrintable((app).warnings().join(u'\n')))

} // namespace journey
