// The packaged app tried as a person tries it: the real `veltrano` binary, out
// of process, on a virtual X server this test starts itself, with synthetic X
// input (xdotool) and screenshots of the whole screen (ImageMagick's import).
// It opens the drawer, closes it with Escape, enters a demo's ID with the
// keyboard, views and accepts the licence (the desktop's viewer is a stand-in
// that records what it was asked to open), reaches the main screen, presses
// Escape twice on its root (a desktop app stays) and is closed by its window's
// close request: the process stays alive throughout and ends with status 0.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 60000; // under AddressSanitizer the app starts slowly

QString shotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + u"/journey_shots"_s;
    QDir().mkpath(dir);
    return dir;
}

// Share of sampled pixels in `area` that differ between two screenshots.
double difference(const QImage &a, const QImage &b, const QRect &area)
{
    int differ = 0, total = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++total)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return total ? double(differ) / total : 0;
}

// Number of distinct colours in a sample: a blank window has one or two.
int colours(const QImage &image, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 5)
        for (int x = area.left(); x <= area.right(); x += 5) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Every thread's stack of a process that hangs, for the failure's report.
QString stacksOf(qint64 pid)
{
    QProcess gdb;
    gdb.start(u"gdb"_s, {u"-p"_s, QString::number(pid), u"-batch"_s, u"-ex"_s, u"thread apply all bt 25"_s});
    if (!gdb.waitForFinished(60000)) return u"(gdb did not answer)"_s;
    return QString::fromLocal8Bit(gdb.readAllStandardOutput());
}

// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool requestClose(const QByteArray &display, quint32 window)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // A round trip: the server has handled the request before the connection goes.
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ok = focus != nullptr;
    std::free(focus);
    xcb_disconnect(c);
    return ok;
}

} // namespace

class TestJourneyX11 : public QObject {
    Q_OBJECT

    QProcess xvfb;
    QProcess app;
    QByteArray display;
    QTemporaryDir dir;
    QString window; // the app's X window id
    int shots = 0;

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, QString::fromLatin1(display));
        return env;
    }

    // Runs an X tool on the virtual display; its standard output, or a null text when it failed.
    QString x(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The server picks a free display itself and names it once it accepts
    // connections: two runs at once never share one.
    bool startXvfb()
    {
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!xvfb.waitForStarted(5000)) return false;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.endsWith('\n') && clock.elapsed() < 20000 && xvfb.state() == QProcess::Running) {
            xvfb.waitForReadyRead(200);
            number += xvfb.readAllStandardOutput();
        }
        if (!number.endsWith('\n')) return false;
        display = ":" + number.trimmed();
        return !x(u"xdpyinfo"_s, {}).isNull();
    }

    QImage shot(const QString &step)
    {
        const QString file = u"%1/journey_x11_desktop_%2_%3.png"_s.arg(shotDir()).arg(++shots, 2, 10, QChar(u'0')).arg(step);
        x(u"import"_s, {u"-window"_s, u"root"_s, file}, 20000);
        return QImage(file);
    }

    // Waits until the screen differs from `before` by more than `share` in `area` (and the app lives).
    QImage waitForChange(const QImage &before, const QRect &area, double share, const QString &step)
    {
        QImage now;
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(250);
            now = shot(step);
        } while (app.state() == QProcess::Running && clock.elapsed() < kWaitMs &&
                 (now.isNull() || difference(before, now, area) <= share));
        return now;
    }

    // Waits until two screenshots in a row are alike (no page fading in) and returns the last.
    QImage waitStill(const QRect &area, const QString &step)
    {
        QImage before = shot(step);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            QTest::qWait(400);
            QImage now = shot(step);
            if (!now.isNull() && !before.isNull() && difference(before, now, area) < 0.002) return now;
            before = now;
        }
        return before;
    }

    void key(const QString &keys) { x(u"xdotool"_s, {u"key"_s, u"--window"_s, window, keys}); }
    void click(int xPos, int yPos)
    {
        x(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, window, QString::number(xPos), QString::number(yPos)});
        x(u"xdotool"_s, {u"click"_s, u"1"_s});
    }

private Q_SLOTS:
    void cleanup()
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            if (!xvfb.waitForFinished(5000)) xvfb.kill();
            xvfb.waitForFinished();
        }
    }

    void packagedAppUnderX()
    {
        for (const char *tool : {"Xvfb", "xdotool", "import", "xdpyinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(u"%1 is not installed (scripts/setup installs xvfb, xdotool, imagemagick, x11-utils)"_s
                                     .arg(QLatin1String(tool))));
        const QString program = qEnvironmentVariable("VELTRANO_APP");
        QVERIFY2(QFile::exists(program), "VELTRANO_APP does not name the built app");
        QVERIFY2(startXvfb(), "no virtual X server could be started");

        // The desktop's document viewer: records what it is asked to open.
        const QString bin = dir.filePath(u"bin"_s);
        const QString opened = dir.filePath(u"opened.txt"_s);
        QVERIFY(QDir().mkpath(bin));
        {
            QFile viewer(bin + u"/xdg-open"_s);
            QVERIFY(viewer.open(QIODevice::WriteOnly));
            viewer.write("#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
        }
        QVERIFY(QFile::setPermissions(bin + u"/xdg-open"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment env = xEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s); // a virtual server has no GPU
        // Nor a GL window integration to probe: probing loads the system's software GL driver,
        // which the toolkit unloads at exit with a buffer of its own still held, so the leak
        // check reports it in a library no longer there to name.
        env.insert(u"QT_XCB_GL_INTEGRATION"_s, u"none"_s);
        env.insert(u"PATH"_s, bin + u':' + env.value(u"PATH"_s));
        env.insert(u"VELTRANO_DATA_DIR"_s, dir.filePath(u"data"_s));
        env.insert(u"VELTRANO_QUIET"_s, u"1"_s);
        env.insert(u"VELTRANO_NO_KEYCHAIN"_s, u"1"_s);
        env.insert(u"VELTRANO_CLOUD_DELAY"_s, u"100"_s);
        env.insert(u"VELTRANO_SLOW_DISABLE"_s, u"300"_s);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program, {});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));

        // The window, once it is mapped.
        QElapsedTimer clock;
        clock.start();
        while (window.isEmpty() && app.state() == QProcess::Running && clock.elapsed() < kWaitMs) {
            // By its title too: only the app's main window carries it.
            window = x(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(app.processId()),
                                      u"--name"_s, u"Veltrano"_s})
                         .section(u'\n', 0, 0);
            if (window.isEmpty()) QTest::qWait(200);
        }
        QVERIFY2(!window.isEmpty(), "the app's window did not appear");
        const QStringList geometry = x(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, window}).split(u'\n');
        auto value = [&](const QString &name) {
            for (const QString &line : geometry)
                if (line.startsWith(name + u'=')) return line.section(u'=', 1).toInt();
            return -1;
        };
        const QRect frame(value(u"X"_s), value(u"Y"_s), value(u"WIDTH"_s), value(u"HEIGHT"_s));
        QVERIFY2(frame.width() > 100 && frame.height() > 100, qPrintable(geometry.join(u' ')));

        // The launcher's first page: a configuration ID is asked for.
        QImage first;
        clock.restart();
        do {
            QTest::qWait(300);
            first = shot(u"start"_s);
        } while (clock.elapsed() < kWaitMs && (first.isNull() || colours(first, frame) < 4));
        QVERIFY2(colours(first, frame) >= 4, "the window stays blank");
        first = waitStill(frame, u"start"_s); // the first page fades in
        QCOMPARE(app.state(), QProcess::Running);

        // The drawer opens from the app bar's menu button and Escape closes it.
        // (It dims the page and covers the app bar: a tenth of the window changes at least.)
        click(frame.width() - 28, 28);
        // Compared once it has slid in all the way, and once it has gone all the way.
        QVERIFY2(difference(first, waitForChange(first, frame, 0.1, u"drawer"_s), frame) > 0.1, "the drawer did not open");
        const QImage drawer = waitStill(frame, u"drawer"_s);
        key(u"Escape"_s);
        waitForChange(drawer, frame, 0.1, u"drawer_closing"_s);
        const QImage closed = waitStill(frame, u"drawer_closed"_s);
        QVERIFY2(difference(first, closed, frame) < 0.02, "the drawer did not close on Escape");
        QCOMPARE(app.state(), QProcess::Running);

        // The ID typed with the keyboard: Tab reaches the field first, then its paste
        // button and "Continue", which Space presses.
        key(u"Tab"_s);
        x(u"xdotool"_s, {u"type"_s, u"--window"_s, window, u"C-DEMO-VELT-R002"_s});
        const QImage typed = shot(u"typed"_s);
        key(u"Tab"_s);
        key(u"Tab"_s);
        key(u"space"_s);
        // The licence page, once it has faded in: "View" asks the desktop's viewer, then "Accept"
        // (the page's buttons sit where the launcher lays them out in a window of this size).
        QVERIFY2(difference(typed, waitForChange(typed, frame, 0.1, u"licence"_s), frame) > 0.1, "the licence page did not come");
        const QImage licence = waitStill(frame, u"licence"_s);
        click(frame.width() / 2, 506);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), kWaitMs);
        QFile record(opened);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QVERIFY2(record.readAll().contains(".pdf"), "the licence document was not opened");
        waitStill(frame, u"licence_viewed"_s); // the app lets the reader look before "Accept" counts
        QTest::qWait(2000);
        click(frame.width() / 2, 564);
        const QImage main = waitForChange(licence, QRect(frame.left(), frame.top(), frame.width(), 56), 0.3, u"main_screen"_s);
        QVERIFY2(difference(licence, main, QRect(frame.left(), frame.top(), frame.width(), 56)) > 0.3,
                 "the main screen did not come");
        QCOMPARE(app.state(), QProcess::Running);

        // Escape twice on the root of a page: a desktop app does not leave on back.
        QTest::qWait(1500);
        key(u"Escape"_s);
        QTest::qWait(200);
        key(u"Escape"_s);
        QTest::qWait(1000);
        shot(u"after_two_escapes"_s);
        QCOMPARE(app.state(), QProcess::Running);

        // The window's close request ends the app normally.
        QVERIFY(requestClose(display, window.toUInt()));
        if (!app.waitForFinished(kWaitMs)) {
            qWarning().noquote() << stacksOf(app.processId());
            QFAIL("the app did not end after its window was closed");
        }
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestJourneyX11)
#include "test_journey_x11.moc"
