// The trend chart while it is zoomed and panned: five line series of 10,000
// points each (a week at one point a minute) in a 1280 × 800 window, then at
// phone size (420 × 800). 300 steps of zooming in and out about changing
// points and panning; after each step the benchmark waits for the frame that
// shows it and records the CPU time of the chart's updatePaintNode and of the
// whole frame (synchronising and rendering, on the thread that renders).
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_trends
#include "bench_stats.h"
#include "widgets/trends/trend_chart.h"
#include "widgets/trends/trend_chart_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using bench::Stats;
using bench::stats;
using bench::threadCpuNs;

constexpr int kSeries = 5;
constexpr int kPoints = 10'000;
constexpr int kSteps = 300;
constexpr qint64 kStart = 1'709'251'200'000; // 2024-03-01 00:00 UTC

// Random walks, one a series, a point a minute.
QList<TrendSeries> makeSeries()
{
    QRandomGenerator random(42);
    QList<TrendSeries> all;
    for (int s = 0; s < kSeries; ++s) {
        TrendInfo info;
        info.label = QStringLiteral("Trend %1").arg(s + 1);
        info.address = QStringLiteral("bench.%1").arg(s);
        QList<TrendPoint> points;
        points.reserve(kPoints);
        double value = 20 + 5 * s;
        for (int i = 0; i < kPoints; ++i) {
            value += random.generateDouble() - 0.5;
            points.append({kStart + qint64(i) * 60'000, {}, {}, value});
        }
        all.append(makeTrendSeries(info, points, std::nullopt, std::nullopt, Qt::black));
    }
    return all;
}

// CPU time of each frame on the thread that synchronises and renders it.
class FrameMeter {
public:
    explicit FrameMeter(QQuickWindow *window)
    {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window, [this] { m_begin = threadCpuNs(); },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterRendering, window,
            [this] {
                m_lastNs = threadCpuNs() - m_begin;
                ++m_frames;
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &m_context,
            [this] {
                if (m_loop && m_frames >= m_target) m_loop->quit();
            },
            Qt::QueuedConnection);
    }

    // Asks for a frame and waits until one has been rendered; false after a timeout.
    bool nextFrame(QQuickWindow *window)
    {
        m_target = m_frames + 1;
        window->update();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return m_frames >= m_target;
    }

    [[nodiscard]] qint64 lastNs() const { return m_lastNs; }

private:
    QObject m_context;
    std::atomic<qint64> m_begin{0};
    std::atomic<qint64> m_lastNs{0};
    std::atomic<int> m_frames{0};
    int m_target = 0;
    QEventLoop *m_loop = nullptr;
};

void measure(const char *label, QQuickWindow *window, TrendChart *chart, TrendChartState *state, FrameMeter &frames)
{
    state->resetZoom();
    (void)frames.nextFrame(window);
    std::vector<double> update, frame;
    int timeouts = 0;
    QRandomGenerator random(7);
    const TrendTimeWindow all = *state->extent();
    for (int i = 0; i < kSteps; ++i) {
        // Twelve zooms in, twelve pans, twelve zooms out, round and round.
        const int phase = (i / 12) % 3;
        const TrendTimeWindow v = state->viewport();
        if (phase == 0)
            state->zoomAt(v.start + qint64(random.bounded(1.0) * double(v.span())), 1.35);
        else if (phase == 1)
            state->panBy((i % 2 ? 1 : -1) * v.span() / 7);
        else
            state->zoomAt(v.start + v.span() / 2, 1 / 1.35);
        if (!state->zoomed()) state->zoomAt(all.start + all.span() / 3, 1.35);
        if (!frames.nextFrame(window)) {
            ++timeouts;
            continue;
        }
        update.push_back(double(chart->lastUpdateNs()) / 1e6);
        frame.push_back(double(frames.lastNs()) / 1e6);
    }
    const Stats u = stats(update), f = stats(frame);
    std::printf("%s: %zu frames of %d steps (%d timed out)\n", label, frame.size(), kSteps, timeouts);
    std::printf("    updatePaintNode: median %.3f ms, p95 %.3f ms, max %.3f ms\n", u.median, u.p95, u.max);
    std::printf("    frame CPU:       median %.3f ms, p95 %.3f ms, max %.3f ms (synchronise + render; goal under 16 ms)\n",
                f.median, f.p95, f.max);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);

    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(1280, 800);
    TrendChartState state;
    state.setColors(Qt::black, Qt::red, Qt::white);
    state.setSeries(makeSeries(), false);
    auto *chart = new TrendChart(window.contentItem());
    chart->setSize(window.size());
    chart->setState(&state);
    QObject::connect(&window, &QQuickWindow::widthChanged, chart, [&] { chart->setSize(window.size()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, chart, [&] { chart->setSize(window.size()); });
    FrameMeter frames(&window);
    window.show();
    if (!frames.nextFrame(&window)) {
        std::fprintf(stderr, "bench_trends: the window shows no frame\n");
        return 1;
    }

    const char *api = "other";
    switch (window.rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software: api = "software"; break;
    case QSGRendererInterface::OpenGL: api = "OpenGL"; break;
    case QSGRendererInterface::Vulkan: api = "Vulkan"; break;
    default: break;
    }
    std::printf("platform %s, scene graph %s, %d series of %d points\n", qPrintable(QGuiApplication::platformName()),
                api, kSeries, kPoints);
    measure("1280 x 800", &window, chart, &state, frames);
    window.resize(420, 800);
    QElapsedTimer wait;
    wait.start();
    while (chart->width() > 420 && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    measure("420 x 800", &window, chart, &state, frames);
    return 0;
}
