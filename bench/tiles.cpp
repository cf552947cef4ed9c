// Tiles on the demo host core in this process, as the app runs it: a screen
// of 500 device buttons built and shown (time to the first frame that shows
// the buttons in or near view, with their answers; the grid makes no others), a rebuild of the screen counting the host
// calls it costs, and frame times while the screen scrolls (frameSwapped
// intervals, offscreen with the software renderer).
//
//     QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench/bench_tiles
#include "bench_house.h"
#include "buttons/device_button.h"
#include "buttons/device_button_layout.h"
#include "demo_host/demo_host_core.h"
#include "host/embedded_host.h"
#include "host/inprocess_transport.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "ui/fonts.h"
#include "ui/spannable_grid_view.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "widgets/group_widget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

namespace {

constexpr int kButtons = 500;
const QString kConfig = QStringLiteral("C-TILE-BENC-H500");
const char *const kIcons[] = {"light_bulb", "heating", "fan", "plug", "humidity", "lock"};

// One fixed screen of 500 devices: switches, set-points, readings, modes.
QJsonObject generatedHouse()
{
    QJsonArray devices;
    for (int n = 0; n < kButtons; ++n) {
        const QString id = QStringLiteral("d%1").arg(n);
        const QString name = QStringLiteral("Device %1").arg(n);
        QJsonObject d;
        switch (n % 4) {
        case 0: d = QJsonObject{{"id", id}, {"name", name}, {"type", "BinaryDevice"}}; break;
        case 1: d = bench::setPoint(id, name); break;
        case 2:
            d = bench::reading(id, name, "%");
            d.insert("value", 40.0 + n % 20);
            break;
        case 3: d = QJsonObject{{"id", id}, {"name", name}, {"type", "BinaryDevice"}, {"readOnly", true}}; break;
        }
        d.insert("icon", QString::fromLatin1(kIcons[n % 6]));
        devices.append(d);
    }
    return bench::oneScreenHouse("Tile benchmark house", devices);
}

// Sits between the user interface and the embedded host and counts the calls
// that reach the host core, by method.
class CountingRelay {
public:
    // The constructor makes a pair of in-process channels. m_ui is the end handed to the UI. Each
    // call arriving on m_middle is counted and passed on to the host. Calls the host side makes go
    // back out through m_middle to the UI end, and those are not counted.
    explicit CountingRelay(host::MethodChannel *hostSide) : m_hostSide(hostSide)
    {
        auto [a, b] = host::InProcessTransport::createPair();
        m_ui = std::make_unique<host::MethodChannel>(std::move(a));
        m_middle = std::make_unique<host::MethodChannel>(std::move(b));
        m_middle->setHandler([this](host::codec::MethodCall &&call, host::Responder r) {
            // Calls whose method starts with "log::" are forwarded but never counted, so they stay
            // out of counts and total().
            if (!call.method.startsWith(QLatin1String("log::"))) ++counts[call.method];
            forward(m_hostSide, call, r);
        });
        // This replaces the host channel's handler, so every call the host core sends toward the
        // UI takes the relay's path.
        m_hostSide->setHandler(
            [this](host::codec::MethodCall &&call, host::Responder r) { forward(m_middle.get(), call, r); });
    }
    [[nodiscard]] host::MethodChannel *uiChannel() const { return m_ui.get(); }

    // Keyed by method name. It is public so main can clear it at the start of each phase and read
    // single methods from it.
    QHash<QString, int> counts;

    [[nodiscard]] int total() const
    {
        int n = 0;
        for (int c : counts) n += c;
        return n;
    }

private:
    // Invokes the call on the other channel and answers the original responder with the result.
    // Success and Error pass through with their value or error; any other kind is answered as not
    // implemented.
    static void forward(host::MethodChannel *to, const host::codec::MethodCall &call, host::Responder r)
    {
        to->invoke(call.method, call.argument).then([r](const host::Future<host::MethodResult> &f) {
            const host::MethodResult &result = f.result();
            switch (result.kind) {
            case host::MethodResult::Kind::Success: r.success(result.value); break;
            case host::MethodResult::Kind::Error: r.error(result.error); break;
            default: r.notImplemented(); break;
            }
        });
    }

    host::MethodChannel *m_hostSide;
    std::unique_ptr<host::MethodChannel> m_ui;
    std::unique_ptr<host::MethodChannel> m_middle;
};

// The Loader stays inactive while groupId is empty, so setting groupId in main is what starts
// building the GroupWidget. The Flickable's contentHeight follows the loaded item's height. main
// finds the objects by the names "flick" and "loader".
const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import Veltrano

Window {
    id: window
    property string groupId
    width: 720
    height: 1000
    visible: true
    color: Theme.backgroundColor
    Component.onCompleted: Theme.trackWindow(window)

    Flickable {
        objectName: "flick"
        anchors.fill: parent
        contentHeight: loader.item ? loader.item.height : 0

        Loader {
            id: loader
            objectName: "loader"
            width: parent.width
            active: window.groupId !== ""
            sourceComponent: GroupWidget { itemId: window.groupId }
        }
    }
}
)";

// Walks the tree depth-first. At each item it takes every QObject child of type T, so non-visual
// objects such as button states are found too. It then recurses through the visual child items.
template <typename T> void collect(QQuickItem *item, QList<T *> &out)
{
    for (QObject *child : item->children())
        if (auto *t = qobject_cast<T *>(child)) out.append(t);
    for (QQuickItem *child : item->childItems()) collect(child, out);
}

// Every button created has its answers, and nothing is on its way.
bool allShown(QQuickWindow *window, int *buttons)
{
    // The button count is written even when the answer is false, so a timeout message can report
    // how many buttons existed.
    QList<DeviceButtonState *> states;
    collect(window->contentItem(), states);
    *buttons = int(states.size());
    // With no states yet, the Loader has not built any buttons, and the screen is not taken as
    // shown.
    if (states.isEmpty()) return false;
    for (auto *s : states)
        if (!s->initialised()) return false;
    return MC::cacheInFlight() == 0;
}

// Polls done between event-processing passes of at most 5 ms and returns false once timeoutMs has
// passed. With a predicate that is always false, it serves as a pause that keeps events flowing.
bool spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs a coroutine task to the end by spinning the event loop here. A void task records true in
// place of a value. An exception from the task is caught inside the coroutine and rethrown on the
// caller's side.
template <typename T> T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    // The task is moved into a wrapper coroutine that starts at once. The wrapper writes into
    // await's locals and sets done only after the result or the error is stored.
    [](QCoro::Task<T> t, auto *result, std::exception_ptr *error, bool *done) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
                *result = true;
            } else {
                *result = co_await t;
            }
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
    }(std::move(task), &result, &error, &done);
    spin([&] { return done; }, 30000);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

struct Stats {
    double median = 0, p95 = 0, max = 0;
};

// Works on a sorted copy. For an even count the median is the upper middle value. Example with 300
// values: median v[150], p95 v[285], max v[299]. An empty input gives zeros.
Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
    s.max = v.back();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    // These defaults apply only when the environment does not already choose a platform or
    // backend.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    Fonts::load();

    // The catalogue and the data directory live in this directory, which is removed when main
    // returns.
    QTemporaryDir dir;
    bench::writeCatalogue(dir.path(), kConfig, "Tiles", generatedHouse());
    demo::DemoOptions options;
    options.dataDir = QDir(dir.path()).filePath("data");
    options.catalogue = QDir(dir.path()).filePath("catalogue.json");
    options.quietLog = true;
    options.keychain = false;
    // The factory builds the demo host core with a copy of these options.
    host::EmbeddedHost embedded([options] { return std::make_unique<demo::DemoHostCore>(options); });
    // The relay has to exist before MC::init, because MC is bound to the relay's UI channel rather
    // than to the host channel directly.
    CountingRelay relay(embedded.channel());

    MC::init(relay.uiChannel());
    Listeners::registerInbound();
    Pollers::registerInbound();
    await(GC::init());
    await(AppBrand::init());
    await(Translation::init());
    // The host answers with text, and anything other than "true" ends the benchmark.
    if (await(MC::call(QStringLiteral("config::loadFromCloud"), kConfig)) != QLatin1String("true")) {
        std::fprintf(stderr, "bench_tiles: the benchmark house did not load\n");
        return 1;
    }
    // Clears the cache after loading, so the screen build below starts without cached answers.
    MC::clearCache();
    await(ConfigTheme::init());
    await(Customer::init());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/tiles.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "bench_tiles: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // Lets the window produce its first frames before any timing starts.
    spin([] { return false; }, 200); // the window's first frames

    // 1. Build and show: from setting the group to the first frame after every
    //    button created has its answers.
    int frames = 0;
    // This one counter of swapped frames serves every phase; each phase waits for it to pass a
    // saved value.
    QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    relay.counts.clear();
    QElapsedTimer clock;
    clock.start();
    // Timing starts just before this, because setting groupId activates the Loader and starts the
    // build.
    window->setProperty("groupId", QStringLiteral("home"));
    int buttons = 0;
    if (!spin([&] { return allShown(window, &buttons); }, 60000)) {
        std::fprintf(stderr, "bench_tiles: the screen did not settle (%d buttons)\n", buttons);
        return 1;
    }
    // After the buttons settle, one more frame is requested and awaited, so shownMs ends at a
    // frame that shows their answers.
    const int before = frames;
    window->update();
    spin([&] { return frames > before; }, 5000);
    const qint64 shownMs = clock.elapsed();
    const int firstCalls = relay.total();
    std::printf("build and show: %d buttons created, shown after %lld ms, %d host calls\n", buttons, shownMs,
                firstCalls);

    // 2. Rebuild: the window narrowed and widened again, so every layout
    //    computes its columns and tiles anew; the buttons keep their state.
    spin([] { return false; }, 500); // the buttons' first refreshes
    relay.counts.clear();
    clock.restart();
    // Goes 720 to 560 and back to 720, waiting for one frame after each width.
    for (int width : {560, 720}) {
        const int framesBefore = frames;
        window->setWidth(width);
        spin([&] { return frames > framesBefore; }, 5000);
    }
    std::printf("rebuild (width 720 -> 560 -> 720): %lld ms, %d host calls\n", clock.elapsed(), relay.total());

    // 3. The screen's view made anew (a page built again): new button states
    //    whose cached questions are answered from the cache.
    relay.counts.clear();
    clock.restart();
    // Turning active off and then on again destroys the GroupWidget and builds a new one, with new
    // button states.
    auto *loader = window->findChild<QObject *>(QStringLiteral("loader"));
    loader->setProperty("active", false);
    loader->setProperty("active", true);
    spin([&] { return allShown(window, &buttons); }, 60000);
    const qint64 rebuildMs = clock.elapsed();
    spin([] { return false; }, 500);
    // The counts of these methods are summed to show how many cached questions still reached the
    // host after the screen was made anew.
    static const QStringList cachedMethods = {
        QStringLiteral("topologyItem::name"), QStringLiteral("topologyItem::icon"), QStringLiteral("topologyItem::color"),
        QStringLiteral("topologyItem::type"), QStringLiteral("topologyItem::instanceof"), QStringLiteral("resources::get"),
        QStringLiteral("device::widgetStyle"), QStringLiteral("group::isList"), QStringLiteral("house::directChildren"),
        QStringLiteral("topologyItem::buttonWidth"), QStringLiteral("topologyItem::iconPosition"),
        QStringLiteral("topologyItem::showName"), QStringLiteral("topologyItem::hasDynamicVisibility"),
        QStringLiteral("topologyItem::controller"), QStringLiteral("group::buttonHeight")};
    int cachedCalls = 0;
    for (const QString &m : cachedMethods) cachedCalls += relay.counts.value(m);
    std::printf("screen made anew: %lld ms, %d host calls in all, %d of cached questions (device::value and name are "
                "asked again by each button's first refresh, which clears them)\n",
                rebuildMs, relay.total(), cachedCalls);
    // QHash iteration order is unspecified, so the per-method lines can come out in any order.
    for (auto it = relay.counts.cbegin(); it != relay.counts.cend(); ++it)
        std::printf("    %-40s %d\n", qPrintable(it.key()), it.value());

    // 4. Scrolling: frame intervals while the view moves 24 px a step, once
    //    with the tiles near the view made all at once and once paced (the
    //    grid's default), from the top each time.
    auto *flick = window->findChild<QQuickItem *>(QStringLiteral("flick"));
    // The scroll range is the content height minus the window height, and 0 when everything fits.
    const double maxY = std::max(0.0, flick->property("contentHeight").toDouble() - window->height());
    // Sets the tiles-ahead value on every grid and goes back to the top. After a 500 ms pause, a
    // zero-interval timer moves contentY down 24 px on each tick while frame intervals are
    // recorded.
    const auto scroll = [&](const char *label, int aheadPerFrame) {
        QList<SpannableGridView *> grids;
        collect(window->contentItem(), grids);
        for (SpannableGridView *grid : grids) grid->setTilesAheadPerFrame(aheadPerFrame);
        flick->setProperty("contentY", 0.0);
        spin([] { return false; }, 500);
        std::vector<double> intervals;
        QElapsedTimer frameClock;
        frameClock.start();
        qint64 last = -1;
        double y = 0;
        auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
            const qint64 now = frameClock.nsecsElapsed();
            // The first frame only sets last. Later frames record the gap since the previous one
            // in milliseconds.
            if (last >= 0) intervals.push_back(double(now - last) / 1e6);
            last = now;
        });
        QTimer step;
        step.setInterval(0);
        QObject::connect(&step, &QTimer::timeout, [&] {
            // Wraps to the top. Example with maxY 1000: y 984 gives 1008, which is over 1000, so y
            // becomes 0.
            y = y + 24 > maxY ? 0 : y + 24;
            flick->setProperty("contentY", y);
        });
        step.start();
        // 300 intervals take 301 swapped frames; the wait gives up after 60 s.
        spin([&] { return intervals.size() >= 300; }, 60000);
        step.stop();
        // The lambda refers to this scroll call's locals, so it is disconnected before they go out
        // of scope.
        QObject::disconnect(connection);
        const Stats s = stats(intervals);
        std::printf("scrolling, %s (%zu frames, 24 px a step over %.0f px): median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                    label, intervals.size(), maxY, s.median, s.p95, s.max);
        return s;
    };
    const Stats burst = scroll("tiles near the view made at once", -1);
    const Stats paced = scroll("tiles near the view made 2 a frame", 2);
    // A ratio above 1 means the paced run's frames took longer than the run that made tiles at
    // once.
    std::printf("paced / at once: median %.2f, p95 %.2f, max %.2f\n", paced.median / burst.median,
                paced.p95 / burst.p95, paced.max / burst.max);
    return 0;
}
