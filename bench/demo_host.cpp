// Cost of the demo host core's own work, on a generated house of 2000 devices:
// loading the document, answering one host call (in this thread, and through
// the embedded host on its own thread), and one simulation tick with 100
// watched items; and seeding the trend history of a demo house on first use.
//
// Per-call benchmarks time each call and report the median as "median_us".
#include "bench_house.h"
#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"
#include "demo_host/house.h"
#include "demo_host/items/trend_set.h"
#include "demo_host/simulation.h"
#include "host/embedded_host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDevices = 2000;
constexpr int kWatched = 100;
const QString kConfig = QStringLiteral("C-BENC-H000-2000");

QTemporaryDir *g_dir = nullptr;

// 40 rooms of 50 devices: analog sensors moving toward set-points, waves,
// switches with a power reading that follows them, modes; a few visibility rules.
QJsonObject generatedHouse()
{
    QJsonArray rooms;
    int n = 0;
    for (int r = 0; n < kDevices; ++r) {
        QJsonArray devices;
        for (int i = 0; i < 50 && n < kDevices; ++i, ++n) {
            const QString id = QStringLiteral("d%1").arg(n);
            const QString name = QStringLiteral("Device %1").arg(n);
            QJsonObject d;
            switch (i % 5) {
            case 0: d = bench::setPoint(id, name); break;
            case 1:
                d = bench::reading(id, name, "°C");
                d.insert("value", 18.0 + (n % 7));
                d.insert("sim", QJsonObject{{"towards", QStringLiteral("d%1").arg(n - 1)}, {"rate", 0.05}});
                break;
            case 2:
                d = bench::reading(id, name, "°C");
                d.insert("sim", QJsonObject{{"wave", QJsonObject{{"min", -5}, {"max", 15}, {"period", 300 + n % 60}}}});
                break;
            case 3:
                d = QJsonObject{{"id", id}, {"name", name}, {"type", "BinaryDevice"}};
                d.insert("sim", QJsonObject{{"toggleEvery", 5 + n % 13}});
                break;
            case 4:
                d = bench::reading(id, name, "W");
                d.insert("readPrecision", 1);
                d.insert("sim", QJsonObject{{"follow", QJsonObject{{"device", QStringLiteral("d%1").arg(n - 1)},
                                                                   {"values", QJsonObject{{"0", 0}, {"1", 60}}}}}});
                d.insert("visibleWhen", QJsonObject{{"device", QStringLiteral("d%1").arg(n - 1)}, {"equals", 1}});
                break;
            }
            devices.append(d);
        }
        rooms.append(QJsonObject{{"id", QStringLiteral("room%1").arg(r)}, {"type", "DeviceGroup"},
                                 {"name", QStringLiteral("Room %1").arg(r)}, {"children", devices}});
    }
    return bench::oneScreenHouse("Benchmark house", rooms);
}

QByteArray g_document;

void writeCatalogue() { g_document = bench::writeCatalogue(g_dir->path(), kConfig, "Bench", generatedHouse()); }

demo::DemoOptions options()
{
    demo::DemoOptions o;
    o.dataDir = QDir(g_dir->path()).filePath("data");
    o.catalogue = QDir(g_dir->path()).filePath("catalogue.json");
    o.quietLog = true;
    o.keychain = false;
    return o;
}

void reportMedian(benchmark::State &state, std::vector<qint64> &ns)
{
    if (ns.empty()) return;
    std::nth_element(ns.begin(), ns.begin() + ns.size() / 2, ns.end());
    state.counters["median_us"] = double(ns[ns.size() / 2]) / 1000.0;
}

// Parse the document, build the house and compile its simulation.
void BM_LoadHouse(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(g_document);
        auto house = demo::House::fromJson(doc.object());
        demo::Simulation simulation(*house);
        benchmark::DoNotOptimize(simulation.ruleCount());
    }
    state.counters["devices"] = kDevices;
}
BENCHMARK(BM_LoadHouse)->Unit(benchmark::kMillisecond);

// One host call answered in this thread, the way the channel handler answers it.
void BM_CallDirect(benchmark::State &state)
{
    demo::DemoHostCore core(options());
    core.engine().loadConfiguration(kConfig);
    const QString method = state.range(0) == 0 ? QStringLiteral("controller::name") : QStringLiteral("translations::configP");
    const QString args = state.range(0) == 0 ? QStringLiteral("plc") : QStringLiteral("Room [[n]]__:__7");
    std::vector<qint64> ns;
    ns.reserve(1 << 16);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(core.invokeLocal(method, args));
        ns.push_back(t.nsecsElapsed());
    }
    reportMedian(state, ns);
}
BENCHMARK(BM_CallDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One host call through the embedded host: channel, queued hop to the host thread and back.
void BM_CallEmbedded(benchmark::State &state)
{
    host::EmbeddedHost embedded([] {
        auto core = std::make_unique<demo::DemoHostCore>(options());
        core->engine().loadConfiguration(kConfig);
        return core;
    });
    std::vector<qint64> ns;
    ns.reserve(1 << 16);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        auto reply = embedded.channel()->invoke(QStringLiteral("controller::name"), host::Value(QStringLiteral("plc")));
        while (!reply.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ns.push_back(t.nsecsElapsed());
    }
    reportMedian(state, ns);
}
BENCHMARK(BM_CallEmbedded)->Unit(benchmark::kMicrosecond);

// One simulation tick of the whole house, 100 items watched, their reports built.
void BM_Tick(benchmark::State &state)
{
    demo::DemoHostCore core(options());
    demo::Engine &engine = core.engine();
    engine.loadConfiguration(kConfig);
    const int watched = int(state.range(0));
    for (int i = 0; i < watched; ++i) engine.watch(QStringLiteral("d%1").arg(i * (kDevices / std::max(1, watched)) + 1));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        engine.tick(1.0);
        engine.flushNotifications();
        ns.push_back(t.nsecsElapsed());
    }
    reportMedian(state, ns);
    state.counters["rules"] = engine.simulation().ruleCount();
}
BENCHMARK(BM_Tick)->Arg(kWatched)->Arg(0)->Unit(benchmark::kMicrosecond);

// The 90 days of trend history of a demo house, made and stored on first use
// (one transaction), into an empty store each time.
void BM_SeedTrends(benchmark::State &state)
{
    static const char *const configs[] = {"C-DEMO-VELT-R001", "C-DEMO-VELT-R002", "C-DEMO-VELT-R003"};
    const QString config = QLatin1String(configs[state.range(0)]);
    qint64 samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        demo::DemoOptions o = options();
        o.catalogue.clear(); // the compiled-in demo houses
        o.dataDir = data.path();
        auto core = std::make_unique<demo::DemoHostCore>(o);
        core->engine().setNowForTest(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        core->engine().loadConfiguration(config);
        auto *trends = core->findChild<demo::items::TrendSet *>();
        (void)core->engine().store().isOpen();
        state.ResumeTiming();
        trends->ensureSeeded();
        state.PauseTiming();
        samples = trends->lastSeedSamples();
        core.reset();
        state.ResumeTiming();
    }
    state.counters["samples"] = double(samples);
}
BENCHMARK(BM_SeedTrends)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    writeCatalogue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
