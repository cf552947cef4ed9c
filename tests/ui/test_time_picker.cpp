// The dial time picker: where a touch lands (rings of the 24-hour dial, the
// kept half of the 12-hour dial, minutes), the header's modes and texts, how
// each button closes it, the hand's animation, and the dialog in portrait and
// landscape (screenshots next to the test program).
#include "qml_view.h"
#include "fake_host.h"
#include "model/config_theme.h"
#include "ui/navigator.h"
#include "ui/time_picker.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_task.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <cmath>
#include <memory>

// Links in the statically built QML plugin so the pages created here can import Veltrano.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

using view::findItem;

// A point at `clock` o'clock (0 to 12, fractions allowed), `distance` from the centre.
QPointF at(double clock, double distance)
{
    // Twelve clock hours make one turn: 3 o'clock is π/2, and 6 o'clock is π.
    const double angle = clock / 12 * 2 * M_PI;
    // y is negated because screen y grows downward, so 0 o'clock points up: at(3, 100) is (100,
    // 0), and at(6, 100) is about (0, 100).
    return {distance * std::sin(angle), -distance * std::cos(angle)};
}

} // namespace

class TestTimePicker : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // Opens a plain window of the given size whose only child, "tile", is the item the picker is
    // shown from.
    void showWindow(int width, int height)
    {
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: %1; "
                                         "height: %2; visible: true\n Item { objectName: \"tile\" } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(u"qrc:/test/Window.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // What a picker answered. Shared with the coroutine that waits for it: a picker a
    // test leaves open answers when its window goes, after that test has returned.
    struct Answer {
        // The picker's result: nullopt means the picker gave no time. `time` is written only when
        // the coroutine resumes, and `finished` marks that it has.
        std::optional<QTime> time;
        bool finished = false;
    };
    // Starts the picker in a coroutine and returns its dialog once the dialog reports `opened`, or
    // null if that does not happen within qWaitFor's default timeout.
    QObject *openPicker(QTime initial, bool use24, std::shared_ptr<Answer> answer)
    {
        // The lambda captures nothing and takes everything as parameters: parameters are copied
        // into the coroutine frame, while captures would live in the temporary lambda object,
        // which is gone once the full expression ends and the coroutine is still suspended.
        [](QQuickItem *context, QTime initial, bool use24, std::shared_ptr<Answer> answer) -> QCoro::Task<void> {
            const std::optional<QTime> time = co_await TimePicker::show(context, initial, use24);
            answer->time = time;
            answer->finished = true;
        }(findItem(window->contentItem(), u"tile"_s), initial, use24, answer);
        QObject *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            // The dialog is searched for anew on each poll, since it may not exist yet when
            // polling starts.
            dialog = window->contentItem()->findChild<QObject *>(u"timePickerDialog"_s);
            return dialog && dialog->property("opened").toBool();
        });
        return dialog;
    }
    // Clicks the centre of the named item in scene coordinates; the QVERIFY2 reports the name when
    // no such item exists.
    void clickOn(const QString &name)
    {
        QQuickItem *button = findItem(window->contentItem(), name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }

private slots:
    // The translation table is cleared so AM, PM and the button texts are untranslated unless a
    // test sets them. Every picker opens on the light base theme.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Translation::systemTranslations.clear();
        ConfigTheme::resetForTest();
        ConfigTheme::baseTheme = u"LIGHT"_s;
        engine = view::makeEngine();
    }
    // Resetting the window first closes a picker a test left open, which then answers into its
    // shared Answer.
    void cleanup()
    {
        window.reset();
        engine.reset();
        host.reset();
    }

    // In 24-hour mode the inner ring gives 1 to 12 and the outer ring 13 to 23 and 0, with 12 and
    // 0 at the top. In 12-hour mode the ring is ignored and the hour stays in currentHour's half
    // of the day.
    void touchChoosesAnHour_data()
    {
        QTest::addColumn<double>("clock");
        QTest::addColumn<double>("distance"); // of a dial with radius 150
        QTest::addColumn<bool>("use24");
        QTest::addColumn<int>("currentHour");
        QTest::addColumn<int>("hour");
        QTest::newRow("24h, twelve o'clock near the centre") << 0.0 << 40.0 << true << 8 << 12;
        QTest::newRow("24h, twelve o'clock near the rim") << 0.0 << 140.0 << true << 8 << 0;
        QTest::newRow("24h, three, inner") << 3.0 << 60.0 << true << 0 << 3;
        QTest::newRow("24h, three, outer") << 3.0 << 120.0 << true << 0 << 15;
        // Distance × 1.5 against the radius: 99 × 1.5 < 150, 101 × 1.5 > 150.
        QTest::newRow("24h, just inside the inner ring") << 6.0 << 99.0 << true << 0 << 6;
        QTest::newRow("24h, just outside the inner ring") << 6.0 << 101.0 << true << 0 << 18;
        // 10.4 o'clock rounds to 10, and the outer ring makes it 22.
        QTest::newRow("24h, rounds to the nearest hour") << 10.4 << 130.0 << true << 0 << 22;
        // 11.6 rounds to 12, which on the outer ring is 0.
        QTest::newRow("24h, just before twelve rounds to it") << 11.6 << 130.0 << true << 0 << 0;
        QTest::newRow("12h, morning stays morning") << 4.0 << 120.0 << false << 9 << 4;
        // 4 o'clock with a current hour of 15 stays in the afternoon: 16.
        QTest::newRow("12h, afternoon stays afternoon") << 4.0 << 120.0 << false << 15 << 16;
        QTest::newRow("12h, twelve in the afternoon is noon") << 0.0 << 120.0 << false << 13 << 12;
        QTest::newRow("12h, twelve in the morning is midnight") << 0.0 << 120.0 << false << 7 << 0;
        QTest::newRow("12h, rings do not matter") << 4.0 << 20.0 << false << 15 << 16;
    }
    void touchChoosesAnHour()
    {
        QFETCH(double, clock);
        QFETCH(double, distance);
        QFETCH(bool, use24);
        QFETCH(int, currentHour);
        QFETCH(int, hour);
        const QPointF p = at(clock, distance);
        // The point is relative to the dial's centre.
        QCOMPARE(TimeDialMath::hourAt(p.x(), p.y(), 150, use24, currentHour), hour);
    }

    // Each clock hour is five minutes: 1.4 gives 7, 9 gives 45, and 11.95 gives 59.75, which
    // rounds to 60 and wraps to 0.
    void touchChoosesAMinute_data()
    {
        QTest::addColumn<double>("clock");
        QTest::addColumn<int>("minute");
        QTest::newRow("twelve") << 0.0 << 0;
        QTest::newRow("six") << 6.0 << 30;
        QTest::newRow("between labels") << 1.4 << 7;
        QTest::newRow("just before the hour") << 11.95 << 0;
        QTest::newRow("nine") << 9.0 << 45;
    }
    void touchChoosesAMinute()
    {
        QFETCH(double, clock);
        QFETCH(int, minute);
        // Minutes have a single ring, so the distance is fixed.
        const QPointF p = at(clock, 100);
        QCOMPARE(TimeDialMath::minuteAt(p.x(), p.y()), minute);
    }

    // 15:00 on the 12-hour dial shows "3" with PM set; on the 24-hour dial 7:30 shows "07",
    // zero-padded.
    void stateFollowsTheChoices()
    {
        TimePickerState state(QTime(15, 0), false);
        QCOMPARE(state.hourText(), u"3"_s);
        QCOMPARE(state.minuteText(), u"00"_s);
        QVERIFY(state.pm());
        QVERIFY(!state.minuteMode());
        // A drag does not leave the hours; its end does.
        state.chooseHour(16, false);
        QVERIFY(!state.minuteMode());
        state.chooseHour(16, true);
        QVERIFY(state.minuteMode());
        state.chooseMinute(5);
        // Moving to the morning turns 16 into 4, so the time becomes 4:05.
        state.setPeriod(false);
        QCOMPARE(QTime(state.hour(), state.minute()), QTime(4, 5));
        state.setMinuteMode(false);
        QVERIFY(!state.minuteMode());
        TimePickerState day(QTime(7, 30), true);
        QCOMPARE(day.hourText(), u"07"_s);
    }

    // An invalid QTime in `expected` stands for no time; the test maps nullopt to it with
    // value_or.
    void buttonsGiveTheirAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QTime>("expected"); // invalid: no time
        QTest::newRow("OK gives the dial's time") << u"okButton"_s << QTime(16, 30);
        QTest::newRow("Cancel gives the initial time") << u"cancelButton"_s << QTime(7, 30);
        QTest::newRow("--:-- gives no time") << u"clearButton"_s << QTime();
    }
    void buttonsGiveTheirAnswers()
    {
        QFETCH(QString, button);
        QFETCH(QTime, expected);
        showWindow(400, 700);
        // The answer starts at 1:01 so a result that was never written cannot pass as one of the
        // expected times. The structured bindings refer into the shared object, so they see what
        // the coroutine writes.
        const auto answer = std::make_shared<Answer>(Answer{QTime(1, 1)});
        auto &[result, finished] = *answer;
        QObject *dialog = openPicker(QTime(7, 30), true, answer);
        QVERIFY(dialog);
        // The picker's state object is reached through the dialog's `state` property. The dial is
        // set to 16:30 before the button is clicked.
        auto *state = qobject_cast<TimePickerState *>(dialog->property("state").value<QObject *>());
        state->chooseHour(16, true);
        state->chooseMinute(30);
        clickOn(button);
        // qWaitFor returns false on timeout, which fails the QVERIFY.
        QVERIFY(QTest::qWaitFor([&] { return finished; }));
        QCOMPARE(result.value_or(QTime()), expected);
    }

    // Dismissing the picker is a cancel: it must not clear the device's time,
    // whatever was chosen on the dial.
    void dismissingKeepsTheInitialTime()
    {
        showWindow(400, 700);
        const auto answer = std::make_shared<Answer>(Answer{QTime(1, 1)});
        auto &[result, finished] = *answer;
        QObject *dialog = openPicker(QTime(7, 30), true, answer);
        QVERIFY(dialog);
        auto *state = qobject_cast<TimePickerState *>(dialog->property("state").value<QObject *>());
        QVERIFY(state);
        state->chooseHour(16, true);
        // (5, 5) lies outside the centred 328-pixel-wide dialog in the 400-pixel window, so the
        // click dismisses it.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(QTest::qWaitFor([&] { return finished; }));
        // The optional must hold 7:30, not be empty, even though the dial was moved to 16.
        QCOMPARE(result, std::optional<QTime>(QTime(7, 30)));
    }

    // Tapping the dial: hours, then minutes on their own; the hand follows in 200 ms.
    void dialTapsAndHand()
    {
        showWindow(400, 700);
        const auto answer = std::make_shared<Answer>();
        auto &[result, finished] = *answer;
        QObject *dialog = openPicker(QTime(7, 30), true, answer);
        auto *state = qobject_cast<TimePickerState *>(dialog->property("state").value<QObject *>());
        auto *dial = qobject_cast<TimeDial *>(findItem(window->contentItem(), u"timeDial"_s));
        QVERIFY(dial);
        QVERIFY(dial->width() > 100);
        QCOMPARE(dial->width(), dial->height());
        // The dial is square, so half its width is the radius, and taps are placed from its centre
        // (r, r).
        const double r = dial->width() / 2;
        const auto tapAt = [&](double clock, double distance) {
            const QPointF p = at(clock, distance) + QPointF(r, r);
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, dial->mapToScene(p).toPoint());
        };
        // The hand starts on hour 7: 7 / 12 of a turn.
        QCOMPARE(dial->handAngle(), 7 / 12.0 * 2 * M_PI);
        tapAt(3, r * 0.9); // outer ring: 15
        QCOMPARE(state->hour(), 15);
        QVERIFY(state->minuteMode());
        // The hand moves on to the minutes (30: six o'clock), not at once.
        QTest::qWait(TimeDial::kHandAnimationMs / 4);
        // A quarter of the way into the animation, the hand must still be more than 0.001 from six
        // o'clock.
        QVERIFY(std::abs(dial->handAngle() - M_PI) > 1e-3);
        QTRY_COMPARE_WITH_TIMEOUT(dial->handAngle(), M_PI, 1000);
        // 9 o'clock on the minute dial is 45, and the hour chosen before is kept.
        tapAt(9, r * 0.9);
        QCOMPARE(state->minute(), 45);
        QCOMPARE(state->hour(), 15);
        // The header switches back to the hours.
        clickOn(u"hourText"_s);
        QVERIFY(!state->minuteMode());
        clickOn(u"minuteText"_s);
        QVERIFY(state->minuteMode());
        clickOn(u"okButton"_s);
        QVERIFY(QTest::qWaitFor([&] { return finished; }));
        QCOMPARE(*result, QTime(15, 45));
    }

    // A tap at 4 o'clock close to the centre gives 16, not 4, because a PM time stays in the
    // afternoon. Tapping AM then moves it to 4.
    void twelveHourDialKeepsItsHalf()
    {
        showWindow(400, 700);
        const auto answer = std::make_shared<Answer>();
        auto &[result, finished] = *answer;
        QObject *dialog = openPicker(QTime(15, 0), false, answer);
        auto *state = qobject_cast<TimePickerState *>(dialog->property("state").value<QObject *>());
        auto *dial = qobject_cast<TimeDial *>(findItem(window->contentItem(), u"timeDial"_s));
        const double r = dial->width() / 2;
        const QPointF p = at(4, r * 0.3) + QPointF(r, r);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, dial->mapToScene(p).toPoint());
        QCOMPARE(state->hour(), 16);
        QVERIFY(findItem(window->contentItem(), u"amText"_s)->isVisible());
        clickOn(u"amText"_s);
        QCOMPARE(state->hour(), 4);
        clickOn(u"okButton"_s);
        QVERIFY(QTest::qWaitFor([&] { return finished; }));
        QCOMPARE(*result, QTime(4, 0));
    }

    void amAndPmAreTranslated()
    {
        Translation::systemTranslations = {{u"AM"_s, u"vorm."_s}, {u"PM"_s, u"nachm."_s}};
        showWindow(400, 700);
        const auto answer = std::make_shared<Answer>();
        QVERIFY(openPicker(QTime(9, 0), false, answer));
        // The translated AM and PM texts are shown upper-cased.
        QCOMPARE(findItem(window->contentItem(), u"amText"_s)->property("text").toString(), u"VORM."_s);
        QCOMPARE(findItem(window->contentItem(), u"pmText"_s)->property("text").toString(), u"NACHM."_s);
    }

    void sizesByOrientation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("file");
        // Both portrait dials have the same size, 328 × 496; landscape is 512 × 316.
        QTest::newRow("portrait, 24 hours") << 400 << 700 << true << QSize(328, 496) << u"time_picker_portrait_24.png"_s;
        QTest::newRow("portrait, 12 hours") << 400 << 700 << false << QSize(328, 496) << u"time_picker_portrait_12.png"_s;
        QTest::newRow("landscape, 24 hours") << 700 << 400 << true << QSize(512, 316) << u"time_picker_landscape_24.png"_s;
    }
    void sizesByOrientation()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, use24);
        QFETCH(QSize, size);
        QFETCH(QString, file);
        showWindow(width, height);
        const auto answer = std::make_shared<Answer>();
        QObject *dialog = openPicker(QTime(7, 30), use24, answer);
        QVERIFY(dialog);
        QCOMPARE(QSize(dialog->property("width").toInt(), dialog->property("height").toInt()), size);
        auto *header = findItem(window->contentItem(), u"timePickerHeader"_s);
        auto *dial = findItem(window->contentItem(), u"timeDial"_s);
        const QPointF h = header->mapToScene(QPointF());
        const QPointF d = dial->mapToScene(QPointF());
        // Portrait: header above the dial; landscape: beside it.
        if (width < height) QVERIFY(h.y() + header->height() <= d.y());
        else QVERIFY(h.x() + header->width() <= d.x());
        // A short pause before the grab. The save's result is not checked here, so a screenshot
        // that cannot be written does not fail the test.
        QTest::qWait(300);
        window->grabWindow().save(QCoreApplication::applicationDirPath() + u'/' + file);
    }
};

// Runs the private slots as one test program; the moc include is needed for the class declared in
// this file.
QTEST_MAIN(TestTimePicker)
#include "test_time_picker.moc"
