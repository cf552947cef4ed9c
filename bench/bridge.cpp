// Cost of one host call: on the in-process link, over Unix and TCP sockets to
// a host core on another thread, next to a bare AF_UNIX echo of the same
// frame bytes; the codec on its own; and the bridge's cache.
//
// Round-trip benchmarks run a batch of calls per iteration and report
// "per_call" (seconds per round trip) and "calls_per_s"; each benchmark is
// repeated and only the aggregates (median among them) are printed.
#include "demo_host/demo_host_core.h"
#include "host/codec.h"
#include "host/embedded_host.h"
#include "host/frame.h"
#include "host/method_channel.h"
#include "host/socket_transport.h"
#include "utils/mc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

using namespace host;

namespace {

constexpr int kBatch = 256; // round trips per benchmark iteration
constexpr int kRepetitions = 5;
// The one call every round-trip and bridge benchmark makes; mcCachedHit expects its answer to be
// "false".
const QString kMethod = QStringLiteral("gc::isDebug");
const Value kArgument = Value(QStringLiteral(""));

// Set in main before any host core is built, because demoOptions dereferences it.
QTemporaryDir *g_dataDir = nullptr;

// Every host core in the run shares the one temporary data directory, with its log kept quiet.
demo::DemoOptions demoOptions() {
    demo::DemoOptions o;
    o.dataDir = g_dataDir->path();
    o.quietLog = true;
    return o;
}

// WaitForMoreEvents sleeps while no events arrive, so `done` must become true from an event
// handler, such as a reply's continuation, or this never returns.
void spinUntil(const std::function<bool()> &done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// kIsIterationInvariantRate multiplies the count by the iterations and divides by the elapsed
// time; kInvert turns that rate into seconds per call.
void perCallCounters(benchmark::State &state, int callsPerIteration) {
    state.counters["per_call"] = benchmark::Counter(
        callsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["calls_per_s"] = benchmark::Counter(callsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

// Makes `total` calls on `channel`, never more than `window` at once; false if any failed.
bool runCalls(MethodChannel *channel, int total, int window) {
    // The continuations capture these by reference; that holds because spinUntil does not return
    // before every reply has come back.
    int launched = 0, done = 0;
    bool ok = true;
    // Each reply launches the next call, so the number of calls in flight stays at `window`. With
    // total 256 and window 16, sixteen calls start at once and each reply starts another until 256
    // have started.
    std::function<void()> launch = [&] {
        ++launched;
        channel->invoke(kMethod, kArgument).then([&](const Future<MethodResult> &f) {
            // A failure makes the result false but does not stop later calls, so `done` still
            // reaches `total`.
            ok = ok && f.result().kind == MethodResult::Kind::Success;
            ++done;
            if (launched < total) launch();
        });
    };
    // A window larger than `total` is capped by the launched count.
    for (int i = 0; i < window && launched < total; ++i) launch();
    spinUntil([&] { return done == total; });
    return ok;
}

void roundTrips(benchmark::State &state, MethodChannel *channel) {
    const int window = int(state.range(0));
    for (auto _ : state) {
        // One failed call ends the whole benchmark, not just the iteration.
        if (!runCalls(channel, kBatch, window)) {
            state.SkipWithError("a call failed");
            break;
        }
    }
    perCallCounters(state, kBatch);
}

// The demo host core behind a SocketServer on a thread of its own.
class SocketHost {
public:
    // The core, the server and each channel are created on m_thread. The blocking hop makes the
    // constructor wait for that setup, so m_address is set once it returns.
    explicit SocketHost(const QString &address) {
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_context,
            [this, address] {
                m_core = new demo::DemoHostCore(demoOptions());
                auto *server = new SocketServer(m_core);
                QObject::connect(server, &SocketServer::connected, m_core, [core = m_core](SocketTransport *t) {
                    // The channel takes ownership of the accepted transport and is attached to the
                    // core, so each client connection gets a channel on the host thread.
                    auto *channel = new MethodChannel(std::unique_ptr<Transport>(t), kChannelName, core);
                    core->attach(channel);
                });
                server->listen(address);
                // Read back from the server after listen; clients connect to this address, not to
                // the one passed in.
                m_address = server->address();
            },
            Qt::BlockingQueuedConnection);
    }
    // The core and the context are deleted on the thread they live on, and only after that is the
    // thread stopped and joined.
    ~SocketHost() {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                delete m_core;
                delete m_context;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    [[nodiscard]] QString address() const { return m_address; }

private:
    QThread m_thread;
    // Target of the queued invocations that run work on m_thread.
    QObject *m_context = nullptr; // lives on m_thread
    demo::DemoHostCore *m_core = nullptr;
    QString m_address;
};

// `host` is declared before `channel`, so the host exists before the channel connects to its
// address and is destroyed after the channel.
struct SocketClient {
    std::unique_ptr<SocketHost> host;
    std::unique_ptr<MethodChannel> channel;
    explicit SocketClient(const QString &address)
        : host(std::make_unique<SocketHost>(address)),
          channel(std::make_unique<MethodChannel>(SocketTransport::connectTo(host->address(), 5000))) {}
};

// Bare AF_UNIX echo on a thread: the floor for any socket transport.
class RawEcho {
public:
    RawEcho() {
        // m_fds[0] belongs to the benchmark and m_fds[1] to the echo thread.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) throw std::runtime_error("socketpair");
        m_thread = std::thread([fd = m_fds[1]] {
            char buf[64 * 1024];
            for (;;) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                // End of stream or an error ends the thread; the destructor relies on this to join
                // it.
                if (n <= 0) return;
                // Writes until every byte read has gone back, since a write may be partial.
                for (ssize_t off = 0; off < n;) {
                    const ssize_t w = ::write(fd, buf + off, size_t(n - off));
                    if (w <= 0) return;
                    off += w;
                }
            }
        });
    }
    ~RawEcho() {
        ::shutdown(m_fds[0], SHUT_RDWR);
        m_thread.join();
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    [[nodiscard]] int fd() const { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
    std::thread m_thread;
};

// Loops over partial writes and retries when interrupted; any other failure returns false.
bool writeAll(int fd, const QByteArray &bytes) {
    for (qsizetype off = 0; off < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.constData() + off, size_t(bytes.size() - off));
        if (w <= 0 && errno != EINTR) return false;
        if (w > 0) off += w;
    }
    return true;
}

void rawEcho(benchmark::State &state, RawEcho *echo) {
    const int window = int(state.range(0));
    // A real encoded call frame, so the echo moves the same bytes as the socket transports.
    const QByteArray frame = encodeFrame(Message{Message::Kind::Call, 1, kChannelName,
                                                 codec::encodeMethodCall({kMethod, kArgument})});
    std::vector<char> buf(64 * 1024);
    for (auto _ : state) {
        // Keep `window` frames on the way, like calls in flight; answer all
        // that came back with one write, as a batching transport would.
        int sent = std::min(window, kBatch);
        bool ok = writeAll(echo->fd(), frame.repeated(sent));
        qsizetype received = 0;
        // Runs until the bytes of all kBatch frames have come back; reads may end in the middle of
        // a frame.
        while (ok && received < qsizetype(kBatch) * frame.size()) {
            const ssize_t n = ::read(echo->fd(), buf.data(), buf.size());
            if (n <= 0) {
                // An interrupted read is retried; end of stream or any other error ends the loop
                // as a failure.
                ok = errno == EINTR;
                continue;
            }
            // Counts the frames this read completed and sends that many more, never past kBatch.
            // With 100-byte frames and 16 sent, a read of 250 bytes completes 2 frames and raises
            // `sent` to 18.
            const qsizetype before = received / frame.size();
            received += n;
            const int more = std::min(int(received / frame.size() - before), kBatch - sent);
            if (more > 0) {
                ok = writeAll(echo->fd(), frame.repeated(more));
                sent += more;
            }
        }
        if (!ok) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    perCallCounters(state, kBatch);
}

// ---- the codec ---------------------------------------------------------------

codec::MethodCall typicalCall() {
    // A device method with one string argument, the shape of a typical call.
    return {QStringLiteral("device::value"), Value(QStringLiteral("1a2b3c4d-5e6f__:__CHANGE__:____NULL__"))};
}

// 1000 entries with keys "item.0" to "item.999", whose values cycle through four kinds by i % 4: i
// = 6 gives the string "value 6", and i = 7 gives a three-element list.
Value bigMap() {
    ValueMap map;
    map.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        Value v;
        switch (i % 4) {
        case 0: v = Value::integer(i * 1000); break;
        case 1: v = Value(i * 0.25); break;
        case 2: v = Value(QStringLiteral("value %1").arg(i)); break;
        default: v = Value(ValueList{true, Value::integer(i), nullptr}); break;
        }
        map.emplace_back(Value(QStringLiteral("item.%1").arg(i)), std::move(v));
    }
    return Value(std::move(map));
}

void encodeCall(benchmark::State &state) {
    const auto call = typicalCall();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out = codec::encodeMethodCall(call);
        // Sums the real output sizes, so the reported throughput follows what was actually
        // encoded.
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(bytes);
}

void decodeCall(benchmark::State &state) {
    // Encoded once outside the loop, so only decoding is timed.
    const QByteArray in = codec::encodeMethodCall(typicalCall());
    for (auto _ : state) {
        auto call = codec::decodeMethodCall(in);
        benchmark::DoNotOptimize(call);
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

void encodeMap(benchmark::State &state) {
    const Value map = bigMap();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out = codec::encode(map);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(bytes);
}

void decodeMap(benchmark::State &state) {
    const QByteArray in = codec::encode(bigMap());
    for (auto _ : state) {
        Value v = codec::decode(in);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

// A call message framed, then cut out of a stream again.
void frameRoundTrip(benchmark::State &state) {
    // Each iteration encodes one frame, feeds it to the reader and takes one message out, timing
    // both directions.
    const Message m{Message::Kind::Call, 42, kChannelName, codec::encodeMethodCall(typicalCall())};
    FrameReader reader;
    for (auto _ : state) {
        reader.feed(encodeFrame(m));
        auto out = reader.next();
        benchmark::DoNotOptimize(out);
    }
}

// ---- the bridge (MC) on the in-process link --------------------------------

void mcCall(benchmark::State &state) {
    // Waits for every call before starting the next, which makes this comparable to
    // roundtrip/in_process with one call in flight.
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            auto task = MC::call(kMethod, "");
            spinUntil([&] { return task.isReady(); });
        }
    }
    perCallCounters(state, kBatch);
}

void mcCachedHit(benchmark::State &state) {
    // The first call goes to the host and fills the cache; the later calls in the loop must then
    // be answered at once.
    if (QCoro::waitFor(MC::callCached(kMethod, "")) != QLatin1String("false")) {
        state.SkipWithError("unexpected answer");
        return;
    }
    for (auto _ : state) {
        auto task = MC::callCached(kMethod, "");
        if (!task.isReady()) {
            state.SkipWithError("a cached call had to wait");
            break;
        }
        benchmark::DoNotOptimize(task);
    }
}

// Every benchmark is run kRepetitions times and only the aggregates across the runs are reported.
template <typename F> benchmark::internal::Benchmark *add(const char *name, F &&f) {
    return benchmark::RegisterBenchmark(name, std::forward<F>(f))
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared before the hosts, so the directory is removed only after every host core using it
    // has been destroyed.
    QTemporaryDir dataDir;
    g_dataDir = &dataDir;

    EmbeddedHost embedded([] { return std::make_unique<demo::DemoHostCore>(demoOptions()); });
    // The socket file sits in the temporary directory, so it is removed along with it.
    SocketClient unixClient(QStringLiteral("unix:%1/bench.sock").arg(dataDir.path()));
    // Port 0; the client connects to the address the server reports after listening.
    SocketClient tcpClient(QStringLiteral("tcp:127.0.0.1:0"));
    RawEcho echo;
    // The mc/ benchmarks therefore go through the in-process link.
    MC::init(embedded.channel());

    // Real time is used because the work runs on other threads and in waiting, which the CPU time
    // of this thread would miss.
    for (int window : {1, 16}) {
        add("roundtrip/in_process", [&](benchmark::State &s) { roundTrips(s, embedded.channel()); })
            ->Arg(window)->ArgName("in_flight")->UseRealTime();
        add("roundtrip/unix_socket", [&](benchmark::State &s) { roundTrips(s, unixClient.channel.get()); })
            ->Arg(window)->ArgName("in_flight")->UseRealTime();
        add("roundtrip/tcp_loopback", [&](benchmark::State &s) { roundTrips(s, tcpClient.channel.get()); })
            ->Arg(window)->ArgName("in_flight")->UseRealTime();
        add("roundtrip/raw_unix_echo", [&](benchmark::State &s) { rawEcho(s, &echo); })
            ->Arg(window)->ArgName("in_flight")->UseRealTime();
    }
    add("mc/call_in_process", mcCall)->UseRealTime();
    // Measured in CPU time: a cache hit never waits on the event loop.
    add("mc/call_cached_hit", mcCachedHit);
    add("codec/encode_method_call", encodeCall);
    add("codec/decode_method_call", decodeCall);
    add("codec/encode_map_1000", encodeMap);
    add("codec/decode_map_1000", decodeMap);
    add("frame/encode_and_read_call", frameRoundTrip);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
