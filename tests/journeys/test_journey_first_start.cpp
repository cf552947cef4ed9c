// First start: a new user opens the app with no configuration, chooses a demo
// from the drawer (or enters an ID), reads and accepts its licence, allows
// notifications on a phone and reaches the main screen.
#include "journey.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {
// What the launcher shows first on a machine that never had a configuration.
const QString kIdPage = u"Configuration ID"_s;
const QString kEulaText = u"Please read and accept the licence agreement of the demo."_s;
} // namespace

class TestJourneyFirstStart : public QObject {
    Q_OBJECT

    // From the ID page through the drawer's demo dialog to the licence page.
    static bool chooseDemo(App &app, const QString &demo)
    {
        if (!app.tap(u"menuButton"_s) || !app.tap(u"Demo"_s) || !app.waitFor(u"Demo configurations"_s)) return false;
        app.shot(u"demo_dialog"_s);
        if (!app.tap(demo)) return false;
        // The dialog goes with the page that opened it; the licence page is usable at once.
        if (!app.waitGone(u"Demo configurations"_s)) return false;
        return app.waitFor(kEulaText);
    }

    // Types into the configuration ID field, as a person does.
    static bool typeId(App &app, const QString &text)
    {
        if (!app.tap(u"configIdInput"_s)) return false;
        app.type(text);
        return true;
    }

private Q_SLOTS:
    void demoToMainScreen_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("demo");
        QTest::addColumn<bool>("asksNotifications"); // on a phone, when the house sends cloud alarms
        for (const char *size : {"phone", "desktop"}) {
            const bool phone = QByteArray(size) == "phone";
            QTest::newRow(qPrintable(u"%1 light"_s.arg(QLatin1String(size)))) << QString::fromLatin1(size)
                                                                             << u"Demo Light"_s << false;
            QTest::newRow(qPrintable(u"%1 dark"_s.arg(QLatin1String(size)))) << QString::fromLatin1(size)
                                                                            << u"Demo Dark"_s << phone;
            QTest::newRow(qPrintable(u"%1 siemens"_s.arg(QLatin1String(size)))) << QString::fromLatin1(size)
                                                                               << u"Demo Siemens"_s << phone;
        }
    }
    void demoToMainScreen()
    {
        QFETCH(QString, size);
        QFETCH(QString, demo);
        QFETCH(bool, asksNotifications);
        App app(u"first_start_"_s + demo.section(u' ', 1).toLower(), size);
        JOURNEY_STEP(app, startAt(kIdPage));
        app.shot(u"id_page"_s);
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, waitFor(u"Demo"_s));
        app.shot(u"drawer"_s);
        JOURNEY_STEP(app, tap(u"Demo"_s));
        JOURNEY_STEP(app, waitFor(u"Demo configurations"_s));
        app.shot(u"demo_dialog"_s);
        JOURNEY_STEP(app, tap(demo));
        JOURNEY_STEP(app, waitGone(u"Demo configurations"_s));
        JOURNEY_STEP(app, waitFor(kEulaText));
        JOURNEY_STEP(app, settle());
        app.shot(u"licence"_s);

        // Accepting unread only reminds.
        JOURNEY_STEP(app, tap(u"Accept"_s));
        JOURNEY_STEP(app, waitFor(u"Please read the document first"_s));
        // The document: in the app on a phone (back returns), the desktop's viewer on a desktop.
        JOURNEY_STEP(app, viewLicence());
        if (!app.phone())
            QVERIFY2(app.openedUrls().constFirst().endsWith(u".pdf"_s), qPrintable(app.openedUrls().join(u' ')));
        JOURNEY_STEP(app, waitFor(kEulaText));
        JOURNEY_STEP(app, tap(u"Accept"_s));
        if (asksNotifications) {
            JOURNEY_STEP(app, waitFor(u"Veltrano needs your permission to notify you about alarms"_s));
            app.shot(u"notifications"_s);
            JOURNEY_STEP(app, tap(u"Allow notifications"_s));
        }
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, waitGone(u"loadingBar"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"main_screen"_s);
        QCOMPARE(app.route(), u"/main/"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // "Do not accept" forgets the configuration and goes back to the launcher's list.
    void declineGoesBack_data() { journey::addSizes(); }
    void declineGoesBack()
    {
        QFETCH(QString, size);
        App app(u"first_start_decline"_s, size);
        JOURNEY_STEP(app, startAt(kIdPage));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        QVERIFY2(chooseDemo(app, u"Demo Light"_s), app.why());
        JOURNEY_STEP(app, tap(u"Do not accept"_s));
        JOURNEY_STEP(app, waitGone(kEulaText));
        // Home finds no last configuration and lists the known ones: the demo just loaded.
        JOURNEY_STEP(app, waitFor(u"Add new"_s));
        JOURNEY_STEP(app, waitFor(u"C-DEMO-VELT-R002"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"config_list"_s);
        QCOMPARE(app.route(), u"/launcher/configList"_s);
        JOURNEY_NO_WARNINGS(app);
    }

    // The ID page: what a person types or pastes, and what the app answers.
    void configurationId_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("how");     // "type" or "paste"
        QTest::addColumn<QString>("input");   // typed keys, or the clipboard's text
        QTest::addColumn<QString>("field");   // what the field then shows
        QTest::addColumn<QString>("message"); // the error toast; empty: the licence page follows
        for (const char *s : {"phone", "desktop"}) {
            const QString size = QString::fromLatin1(s);
            QTest::newRow(qPrintable(size + u" typed"_s))
                << size << u"type"_s << u"C-DEMO-VELT-R002"_s << u"C-DEMO-VELT-R002"_s << QString();
            // Lower case is raised; the fixed characters of the mask come by themselves.
            QTest::newRow(qPrintable(size + u" typed lower case"_s))
                << size << u"type"_s << u"cdemoveltr002"_s << u"C-DEMO-VELT-R002"_s << QString();
            QTest::newRow(qPrintable(size + u" pasted"_s))
                << size << u"paste"_s << u"C-DEMO-VELT-R002"_s << u"C-DEMO-VELT-R002"_s << QString();
            QTest::newRow(qPrintable(size + u" unknown"_s))
                << size << u"type"_s << u"C-1111-2222-3333"_s << u"C-1111-2222-3333"_s
                << u"Configuration C-1111-2222-3333 not found"_s;
            QTest::newRow(qPrintable(size + u" withdrawn"_s))
                << size << u"type"_s << u"C-GONE-0000-0001"_s << u"C-GONE-0000-0001"_s
                << u"This configuration was withdrawn by its owner"_s;
            // Characters outside the mask are refused; a short ID is not found.
            QTest::newRow(qPrintable(size + u" malformed"_s))
                << size << u"type"_s << u"C-DE#MO-VE!LT"_s << u"C-DEMO-VELT"_s << u"Configuration C-DEMO-VELT not found"_s;
        }
    }
    void configurationId()
    {
        QFETCH(QString, size);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(QString, message);
        App app(u"first_start_id_"_s + QString::fromLatin1(QTest::currentDataTag()).section(u' ', 1).replace(u' ', u'_'),
                size);
        JOURNEY_STEP(app, startAt(kIdPage));
        if (how == u"paste"_s) {
            QGuiApplication::clipboard()->setText(input);
            if (app.phone()) {
                // A phone has no paste button (it scans); the field pastes itself.
                JOURNEY_STEP(app, tap(u"configIdInput"_s));
                app.key(Qt::Key_V, Qt::ControlModifier);
            } else {
                JOURNEY_STEP(app, tap(u"configIdPasteOrScan"_s));
            }
        } else {
            QVERIFY2(typeId(app, input), app.why());
        }
        JOURNEY_STEP(app, waitFor(field));
        app.shot(u"entered"_s);
        JOURNEY_STEP(app, tap(u"Continue"_s));
        if (message.isEmpty()) {
            JOURNEY_STEP(app, waitFor(kEulaText));
            JOURNEY_STEP(app, settle());
            app.shot(u"licence"_s);
        } else {
            JOURNEY_STEP(app, waitFor(message));
            app.shot(u"message"_s);
            // Back on the ID page, ready for another try.
            JOURNEY_STEP(app, waitFor(kIdPage));
            JOURNEY_STEP(app, waitFor(u"configIdInput"_s));
        }
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyFirstStart)
#include "test_journey_first_start.moc"
