// The main screen on the dark demo house, demo host core in this process:
// switching tabs (time to the first frame of the new page, pages kept alive)
// and a refresh with unchanged pages (time, and cached host calls that went
// to the host: none expected).
#include "demo_session.h"
#include "screens/main_screen.h"
#include "ui/navigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    Fixture()
    {
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        if (!demo->loadHouse(QStringLiteral("C-DEMO-VELT-R001"))) qFatal("the demo house did not load");
        demo->startPolling();
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Veltrano
ApplicationWindow {
    width: 800; height: 600; visible: true
    PageStack { id: stack; anchors.fill: parent }
    Navigator { view: stack; Component.onCompleted: makeRoot() }
})", QUrl(QStringLiteral("qrc:/bench/Window.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        Navigator::root()->replaceAll(QUrl(QStringLiteral("qrc:/Veltrano/screens/MainScreen.qml")));
        (void)waitUntil([] { return MainScreen::instance() && MainScreen::instance()->ready(); }, 30000);
        (void)waitUntil([] { return false; }, 1500); // pages built, first frames drawn
    }
    ~Fixture()
    {
        mainScreenPrepareDispose();
        window.reset();
        engine.reset();
    }
};

Fixture *g_fixture = nullptr;

void report(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

// From a tab to the next one until the first frame with the new page is drawn.
void BM_SwitchTab(benchmark::State &state)
{
    MainScreenState *main = MainScreen::instance();
    const int pages = main->screens()->count();
    std::vector<double> ms;
    for (auto _ : state) {
        const int next = (main->currentIndex() + 1) % pages;
        bool swapped = false;
        auto c = QObject::connect(g_fixture->window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
        QElapsedTimer t;
        t.start();
        switchFixedScreen(main->screens()->at(next)->id(), false);
        (void)waitUntil([&] { return swapped; }, 5000);
        ms.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
    }
    state.counters["pages"] = pages;
    report(state, ms);
}
BENCHMARK(BM_SwitchTab)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A refresh that finds the same pages: host calls for visibility only.
void BM_RefreshUnchanged(benchmark::State &state)
{
    MainScreenState *main = MainScreen::instance();
    std::vector<double> ms;
    int newCacheEntries = 0;
    for (auto _ : state) {
        const int before = MC::cacheSize();
        QElapsedTimer t;
        t.start();
        waitTask(main->refresh());
        ms.push_back(t.nsecsElapsed() / 1e6);
        newCacheEntries += MC::cacheSize() - before;
    }
    state.counters["cached_calls_to_host"] = newCacheEntries;
    report(state, ms);
}
BENCHMARK(BM_RefreshUnchanged)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
