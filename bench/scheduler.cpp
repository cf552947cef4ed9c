// The week canvas of a scheduler tile while a handle is dragged: the dark
// demo house's heating program filled to six switching points a day, shown
// by the tile's own view in a 1280 × 800 window and again at phone size
// (420 × 800). One handle goes through 500 moves through the tile's gesture
// calls, the finger first less than a column width to the side (whole
// hours), then between one and two (quarter hours), then past two (single
// minutes). After each move the benchmark waits for the frame that shows it
// and records the canvas's paint time and the interval since the previous
// frame.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_scheduler
#include "bench_stats.h"
#include "demo_session.h"
#include "widgets/scheduler/scheduler_canvas.h"
#include "widgets/scheduler/scheduler_widget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

namespace {

using bench::Stats;
using bench::stats;
using bench::processCpuNs;

const QString kHouse = QStringLiteral("C-DEMO-VELT-R001");
const QString kScheduler = QStringLiteral("heating.program");
constexpr int kMoves = 500;
// Moves before the finger goes one, then two column widths to the side.
constexpr int kQuarterFrom = 200;
constexpr int kFineFrom = 350;

// Six switching points a day, every mode used, some off the quarter hours.
QString fullDay(int day)
{
    static const int minutes[] = {5 * 60 + 30, 8 * 60, 12 * 60 + 15, 16 * 60 + 45, 20 * 60 + 7, 22 * 60 + 30};
    QJsonArray points;
    for (int i = 0; i < 6; ++i) points.append(QJsonArray{minutes[i] * 60'000LL, (i + day) % 3});
    return QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact));
}

const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import Veltrano

Window {
    id: window
    width: 1280
    height: 800
    visible: true
    color: Theme.backgroundColor
    Component.onCompleted: Theme.trackWindow(window)

    SchedulerWidget {
        objectName: "scheduler"
        anchors.fill: parent
        itemId: "heating.program"
    }
}
)";

// The first T below `item`, through both object and visual children.
template <typename T> T *find(QQuickItem *item)
{
    for (QObject *child : item->children())
        if (auto *t = qobject_cast<T *>(child)) return t;
    for (QQuickItem *child : item->childItems())
        if (T *t = find<T>(child)) return t;
    return nullptr;
}

// Counts the window's frames. With a render thread, synchronising (where the
// canvas paints) and swapping happen there: the counts are atomic and the
// frame that shows a move is the first swap of a frame synchronised after it.
// A synchronised frame need not be swapped (a window not exposed for a
// moment), so a swap is counted by the synchronisation it shows.
class FrameClock {
public:
    explicit FrameClock(QQuickWindow *window)
    {
        m_clock.start();
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [this] { ++m_syncs; }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                m_lastSwapNs = m_clock.nsecsElapsed();
                m_swappedSync = m_syncs.load();
            },
            Qt::DirectConnection);
        // Wakes the waiting loop on this thread.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &m_context,
            [this] {
                if (m_loop && m_swappedSync >= m_target) m_loop->quit();
            },
            Qt::QueuedConnection);
    }

    [[nodiscard]] int syncs() const { return m_syncs; }
    [[nodiscard]] qint64 lastSwapNs() const { return m_lastSwapNs; }

    // Waits until a frame synchronised as `frame` or later has been swapped;
    // false after a timeout.
    bool waitForSwap(int frame, int timeoutMs = 5000)
    {
        if (m_swappedSync >= frame) return true;
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        m_target = frame;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return m_swappedSync >= frame;
    }

    // The frame that shows a change made now.
    bool waitForNextFrame(QQuickWindow *window)
    {
        const int frame = m_syncs + 1;
        window->update();
        return waitForSwap(frame);
    }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    std::atomic<int> m_syncs{0};
    std::atomic<int> m_swappedSync{0};
    std::atomic<qint64> m_lastSwapNs{0};
    int m_target = 0;
    QEventLoop *m_loop = nullptr;
};

struct DragRun {
    std::vector<double> paintMs;
    std::vector<double> cpuMs;
    std::vector<double> intervalMs;
    int timeouts = 0;
    // Times the dragged point took in each phase (minutes since midnight).
    QSet<int> coarse, quarter, fine;
};

// One drag of the third point of Wednesday through kMoves moves.
bool drag(QQuickWindow *window, SchedulerWidgetState *state, SchedulerCanvas *canvas, FrameClock &frames, DragRun &run)
{
    const SchedulerGeometry &g = state->geometry();
    const QList<SchedulerEntry *> wednesday = state->getEntriesForDay(2);
    if (wednesday.size() < 3) return false;
    const QPointF press = wednesday[2]->handleCentre();
    const SchedulerEntryPtr entry = state->getEntry(press);
    if (!entry) return false;

    state->tapDown(press);
    state->verticalDragStart();
    if (!frames.waitForNextFrame(window)) return false;
    qint64 lastSwap = frames.lastSwapNs();
    for (int i = 0; i < kMoves; ++i) {
        // Sideways to the right (the canvas has room for 2.5 columns there);
        // up and down between the 1:00 and 23:00 lines, 40 moves each way.
        const double side = i < kQuarterFrom ? 0.4 : i < kFineFrom ? 1.5 : 2.5;
        const double phase = std::abs(std::fmod(i / 40.0, 2.0) - 1.0); // 1 → 0 → 1
        const QPointF at(press.x() + side * g.cw, g.hourY(1 + 22 * phase) + 0.37 * g.rh);
        const int frame = frames.syncs() + 1;
        const qint64 cpuBefore = processCpuNs();
        state->verticalDragUpdate(at);
        if (!frames.waitForSwap(frame)) {
            ++run.timeouts;
            continue;
        }
        run.cpuMs.push_back(double(processCpuNs() - cpuBefore) / 1e6);
        run.paintMs.push_back(double(canvas->lastPaintNs()) / 1e6);
        const qint64 swap = frames.lastSwapNs();
        run.intervalMs.push_back(double(swap - lastSwap) / 1e6);
        lastSwap = swap;
        QSet<int> &seen = i < kQuarterFrom ? run.coarse : i < kFineFrom ? run.quarter : run.fine;
        seen.insert(entry->minutesSinceDayStart());
    }
    state->verticalDragEnd();
    // The day is sent to the host core and the tile rebuilt from its answer.
    (void)waitUntil([&] { return state->pendingCalls() == 0; }, 10000);
    (void)waitUntil([] { return false; }, 300);
    return true;
}

// How many of the times are not on a whole hour / quarter hour.
QString offGrid(const QSet<int> &times)
{
    int offHour = 0, offQuarter = 0;
    for (int t : times) {
        if (t % 60) ++offHour;
        if (t % 15) ++offQuarter;
    }
    return QStringLiteral("%1 times, %2 off the hour, %3 off the quarter").arg(times.size()).arg(offHour).arg(offQuarter);
}

bool measure(const char *label, QQuickWindow *window, SchedulerWidgetState *state, SchedulerCanvas *canvas,
             FrameClock &frames)
{
    DragRun run;
    if (!drag(window, state, canvas, frames, run)) {
        std::fprintf(stderr, "bench_scheduler: %s: no point to drag\n", label);
        return false;
    }
    const Stats paint = stats(run.paintMs);
    const Stats interval = stats(run.intervalMs);
    const Stats cpu = stats(run.cpuMs);
    const SchedulerGeometry &g = state->geometry();
    std::printf("%s: canvas %.0f x %.0f, column %.1f px, row %.1f px, %zu frames of %d moves (%d timed out)\n", label,
                canvas->width(), canvas->height(), g.cw, g.rh, run.paintMs.size(), kMoves, run.timeouts);
    std::printf("    paint:          median %.3f ms, p95 %.3f ms, max %.3f ms (goal under 4 ms)\n", paint.median,
                paint.p95, paint.max);
    std::printf("    frame interval: median %.3f ms, p95 %.3f ms, max %.3f ms\n", interval.median, interval.p95,
                interval.max);
    std::printf("    CPU per frame:  median %.3f ms, p95 %.3f ms, max %.3f ms (all threads, from the move to the swap)\n",
                cpu.median, cpu.p95, cpu.max);
    std::printf("    whole hours:    %s\n", qPrintable(offGrid(run.coarse)));
    std::printf("    quarter hours:  %s\n", qPrintable(offGrid(run.quarter)));
    std::printf("    single minutes: %s\n", qPrintable(offGrid(run.fine)));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QTemporaryDir dir;
    DemoSession demo(dir.path());
    demo.startApp();
    if (!demo.loadHouse(kHouse)) {
        std::fprintf(stderr, "bench_scheduler: the demo house did not load\n");
        return 1;
    }
    for (int day = 0; day < 7; ++day)
        waitTask(MC::call(QStringLiteral("scheduler::setDay"), kScheduler, QString::number(day), fullDay(day)));
    waitTask(MC::call(QStringLiteral("scheduler::commit"), kScheduler)); // kept: no day shows as changed

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/Scheduler.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "bench_scheduler: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *state = find<SchedulerWidgetState>(window->contentItem());
    auto *canvas = find<SchedulerCanvas>(window->contentItem());
    if (!state || !canvas) {
        std::fprintf(stderr, "bench_scheduler: the scheduler's view has no state or canvas\n");
        return 1;
    }
    FrameClock frames(window);
    const bool ready = waitUntil(
        [&] { return state->touchEnabled() && state->entries().size() >= 42 && state->pendingCalls() == 0; }, 30000);
    if (!ready) {
        std::fprintf(stderr, "bench_scheduler: the program did not load (%d points)\n", int(state->entries().size()));
        return 1;
    }
    (void)waitUntil([] { return false; }, 500); // the first frames
    (void)frames.waitForNextFrame(window);

    const char *api = "other";
    switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software: api = "software"; break;
    case QSGRendererInterface::OpenGL: api = "OpenGL"; break;
    case QSGRendererInterface::Vulkan: api = "Vulkan"; break;
    default: break;
    }
    std::printf("platform %s, scene graph %s, %d points in %d columns\n", qPrintable(QGuiApplication::platformName()),
                api, int(state->entries().size()), state->geometry().dayCount);

    if (!measure("1280 x 800", window, state, canvas, frames)) return 1;
    window->resize(420, 800);
    (void)waitUntil([&] { return canvas->width() < 420; }, 5000);
    (void)waitUntil([] { return false; }, 300);
    (void)frames.waitForNextFrame(window);
    if (!measure("420 x 800", window, state, canvas, frames)) return 1;
    return 0;
}
