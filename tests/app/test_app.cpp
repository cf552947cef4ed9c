// The app as a user starts it: on the embedded demo host, and on the demo host
// served over a socket, rendered offscreen into a screenshot.
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Both paths come from the environment; initTestCase fails early when either one does not name an
// executable.
QString appPath() { return qEnvironmentVariable("VELTRANO_APP"); }
QString demoHostPath() { return qEnvironmentVariable("VELTRANO_DEMO_HOST"); }

QProcessEnvironment offscreen()
{
    auto env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform with the software scene graph lets the app render and save a
    // screenshot without a display or GPU.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
    return env;
}

// The page's own background: the bottom left corner (the top one is the brand's app bar).
QRgb backgroundOf(const QImage &image) { return image.pixel(2, image.height() - 3); }

// Share of pixels in the middle of the picture that differ from the background.
double markedShare(const QImage &image)
{
    // Samples every second pixel in both directions over the middle third of rows and the middle
    // half of columns. E.g. a 400x300 image samples rows 100 to 198 and columns 100 to 298, which
    // is 50 x 100 = 5000 pixels.
    const QRgb background = backgroundOf(image);
    int marked = 0, total = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; y += 2)
        for (int x = image.width() / 4; x < 3 * image.width() / 4; x += 2, ++total)
            marked += image.pixel(x, y) != background;
    return double(marked) / total;
}
// A child process whose standard error is read as it comes.
struct Output {
    QProcess process;
    QByteArray err;
    // Waits until `text` has been written `times` times in all.
    bool waitFor(const QString &text, int times = 1, int timeoutMs = 30000)
    {
        const QByteArray wanted = text.toUtf8();
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Output accumulates in err, so counts include text read by earlier calls; waiting
            // again for text already seen needs times set to 2.
            err += process.readAllStandardError();
            if (err.count(wanted) >= times) return true;
            // Expiry is checked after reading, so output written just before the deadline still
            // counts. A process that has exited ends the wait with false.
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) return false;
            // Blocks for up to 100 ms for more output, so the loop polls rather than spins.
            process.waitForReadyRead(100);
        }
    }
    ~Output()
    {
        // A still-running child is killed, so a failed check, which returns early from the test,
        // does not leave the child behind.
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
};
} // namespace

class TestApp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(appPath()).isExecutable(), "VELTRANO_APP must name the app");
        QVERIFY2(QFileInfo(demoHostPath()).isExecutable(), "VELTRANO_DEMO_HOST must name the demo host");
        QVERIFY(dir.isValid());
    }

    void screenshotOnTheEmbeddedHost_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("darkBackground");
        QTest::newRow("Veltrano") << u"VELTRANO"_s << false;
        // This row expects a dark launcher background.
        QTest::newRow("Tidemar, dark launcher") << u"DRAVO"_s << true;
    }
    void screenshotOnTheEmbeddedHost()
    {
        QFETCH(QString, brand);
        QFETCH(bool, darkBackground);
        const QString file = dir.filePath(brand + u".png"_s);
        QProcess app;
        app.setProcessEnvironment(offscreen());
        app.start(appPath(), {u"--brand"_s, brand, u"--screenshot"_s, file, u"--after"_s, u"300"_s});
        // The app must save the screenshot and exit by itself within 30 seconds.
        QVERIFY(app.waitForFinished(30000));
        const QString err = QString::fromUtf8(app.readAllStandardError());
        // Standard error is read before any check, so a failure message shows the app's log.
        QVERIFY2(app.exitCode() == 0, qPrintable(err));
        // The UI's log lines reach the demo host, which prints them.
        QVERIFY2(err.contains(u"INFO [app_brand.cpp:"_s) && err.contains(u"Brand customer: "_s + brand), qPrintable(err));
        QImage image(file);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100 && image.height() > 100);
        // A grey level below 128 at the sampled background counts as dark, and it must match the
        // row's expectation.
        QCOMPARE(qGray(backgroundOf(image)) < 128, darkBackground);
        // More than 1% of the sampled middle differing from the background shows that something is
        // drawn there.
        QVERIFY2(markedShare(image) > 0.01, "the launcher logo is missing");
    }

    void overTheSocket_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::newRow("unix") << u"unix:"_s + dir.filePath(u"host.sock"_s);
        // Port 0 lets the host pick a free port; the address the host prints is what the app is
        // given.
        QTest::newRow("tcp") << u"tcp:127.0.0.1:0"_s;
    }
    void overTheSocket()
    {
        QFETCH(QString, listen);
        QProcess demoHost;
        demoHost.start(demoHostPath(), {u"--listen"_s, listen});
        // The host's first line on standard output announces where it listens.
        QVERIFY(demoHost.waitForReadyRead(10000));
        const QString ready = QString::fromUtf8(demoHost.readLine()).trimmed();
        QVERIFY2(ready.startsWith(u"listening on "_s), qPrintable(ready));
        // 13 is the length of "listening on ", so the rest of the line is the address, including
        // the port chosen for tcp.
        const QString address = ready.mid(13);

        const QString file = dir.filePath(u"socket.png"_s);
        // The file is removed first, so the later check sees a screenshot from this row and not
        // from the other row, which writes the same path.
        QFile::remove(file);
        QProcess app;
        app.setProcessEnvironment(offscreen());
        app.start(appPath(), {u"--host"_s, address, u"--screenshot"_s, file, u"--after"_s, u"300"_s});
        QVERIFY(app.waitForFinished(30000));
        QVERIFY2(app.exitCode() == 0, app.readAllStandardError().constData());
        QVERIFY(!QImage(file).isNull());

        // The host is stopped before its standard error is read, so everything it wrote is there
        // to read at once.
        demoHost.terminate();
        QVERIFY(demoHost.waitForFinished(5000));
        const QString hostErr = QString::fromUtf8(demoHost.readAllStandardError());
        // This shows that the app's log lines travelled over the socket to the host.
        QVERIFY2(hostErr.contains(u"INFO [app_brand.cpp:"_s), qPrintable(hostErr));
    }

    void failingStartUpEndsWithAClearError()
    {
        QProcess app;
        app.setProcessEnvironment(offscreen());
        // --fail names a call to fail; start-up must then exit with code 1 and write no
        // screenshot.
        app.start(appPath(), {u"--fail"_s, u"brand::name"_s, u"--screenshot"_s, dir.filePath(u"none.png"_s)});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 1);
        const QString err = QString::fromUtf8(app.readAllStandardError());
        QVERIFY2(err.contains(u"start-up failed: Demo failure of brand::name"_s), qPrintable(err));
        QVERIFY2(err.contains(u"ERROR ["_s), qPrintable(err)); // logged through the host at level error
        // The missing file shows that the app stopped before it took the screenshot.
        QVERIFY(!QFile::exists(dir.filePath(u"none.png"_s)));
    }

    void aMalformedHostAddressIsReported()
    {
        QProcess app;
        app.setProcessEnvironment(offscreen());
        app.start(appPath(), {u"--host"_s, u"unix:"_s});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 1);
        const QString err = QString::fromUtf8(app.readAllStandardError());
        QVERIFY2(err.contains(u"the socket path is empty"_s), qPrintable(err));
    }

    // The packaged app over a host core that is not there at first, then comes,
    // is killed and comes back: the app keeps running and starts up each time.
    void waitsForAndOutlivesItsHostCore()
    {
        const QString socket = dir.filePath(u"later.sock"_s);
        Output app;
        app.process.setProcessEnvironment(offscreen());
        app.process.start(appPath(), {u"--host"_s, u"unix:"_s + socket});
        // Two backoff messages, 500 ms and then 1000 ms, show that the app keeps retrying with a
        // growing delay while no host listens.
        QVERIFY2(app.waitFor(u"next attempt in 500 ms"_s), app.err.constData());
        QVERIFY2(app.waitFor(u"next attempt in 1000 ms"_s), app.err.constData());

        // Each host gets its own data directory, so the second start does not reuse the first
        // host's data.
        auto startHost = [&](Output &host, const QString &data) {
            host.process.start(demoHostPath(), {u"--listen"_s, u"unix:"_s + socket, u"--data-dir"_s, dir.filePath(data)});
            return host.process.waitForReadyRead(10000) && host.process.readLine().startsWith("listening on ");
        };
        {
            // The inner scope's Output destructor reaps the killed first host before the second
            // host starts on the same socket.
            Output host;
            QVERIFY(startHost(host, u"first"_s));
            QVERIFY2(app.waitFor(u"connected to the host core at unix:"_s), app.err.constData());
            // The UI's log lines reach the host core once it has started up over it.
            QVERIFY2(host.waitFor(u"Brand customer: "_s), host.err.constData());
            // kill, not terminate, ends the host at once, so the app sees the connection drop.
            host.process.kill();
            QVERIFY(host.process.waitForFinished(5000));
        }
        QVERIFY2(app.waitFor(u"the host core closed the connection"_s), app.err.constData());
        // The count of 2 includes the message seen before the first host came, so this waits for a
        // new retry after the drop.
        QVERIFY2(app.waitFor(u"next attempt in 1000 ms"_s, 2), app.err.constData()); // still trying
        QCOMPARE(app.process.state(), QProcess::Running);

        Output host;
        QVERIFY(startHost(host, u"second"_s));
        // A count of 2 asks for a second connect message, one for each host start.
        QVERIFY2(app.waitFor(u"connected to the host core at unix:"_s, 2), app.err.constData());
        QVERIFY2(host.waitFor(u"Brand customer: "_s), host.err.constData());
        QCOMPARE(app.process.state(), QProcess::Running);
        app.process.terminate();
        QVERIFY(app.process.waitForFinished(10000));
        // No start-up failure may appear anywhere in the log of the app's whole run.
        QVERIFY2(!app.err.contains("start-up failed"), app.err.constData());
    }
};

// The test process itself needs no GUI; only the child apps render.
QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"
