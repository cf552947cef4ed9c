#pragma once

// A demo host core on the test's thread, reached over an in-process channel
// the way the app reaches it, with a temporary data folder and the test
// catalogue. Records every call the core makes into the user interface.

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"
#include "host/inprocess_transport.h"
#include "host/method_channel.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

// The test data under the source tree; the test's environment names the tree,
// so the compiled program holds no path of the checkout it was built in.
inline QString testData(const QString &path)
{
    return qEnvironmentVariable("VELTRANO_SOURCE_DIR") + QStringLiteral("/tests/demo_host/data/") + path;
}

class DemoHarness {
public:
    // Options of a test: the test catalogue, a data folder of its own, no log printing.
    static demo::DemoOptions testOptions(const QString &dataDir)
    {
        demo::DemoOptions o;
        o.dataDir = dataDir;
        o.catalogue = testData(QStringLiteral("catalogue.json"));
        o.quietLog = true;
        o.keychain = false;
        o.cloudLoadMs = 0; // the delays of the demo are not what these tests wait for
        o.disableDevicesMs = 0;
        return o;
    }

    explicit DemoHarness(std::optional<demo::DemoOptions> options = std::nullopt, QString dataDir = {})
    {
        if (dataDir.isEmpty()) dataDir = m_dir.path();
        demo::DemoOptions o = options.value_or(testOptions(dataDir));
        if (o.dataDir.isEmpty()) o.dataDir = dataDir;
        m_core = std::make_unique<demo::DemoHostCore>(o);
        auto [a, b] = host::InProcessTransport::createPair();
        m_ui = std::make_unique<host::MethodChannel>(std::move(a));
        m_host = std::make_unique<host::MethodChannel>(std::move(b));
        m_core->attach(m_host.get());
        m_ui->setHandler([this](host::codec::MethodCall &&call, host::Responder r) {
            inbound.append(call.method + u'(' + call.argument.toText() + u')');
            r.success({});
        });
    }
    ~DemoHarness()
    {
        m_core->detach(m_host.get());
        m_core.reset();
    }

    // The answer text; null for a null answer; error answers as "__MC_Error__" + text.
    QString call(const QString &method, const QStringList &args = {}, int timeoutMs = 5000)
    {
        auto reply = send(method, args);
        if (!QTest::qWaitFor([&] { return reply.isFinished(); }, timeoutMs)) return QStringLiteral("<no answer>");
        return answerOf(reply);
    }

    // A call sent without waiting for it (calls that overlap); answerOf() reads it once finished.
    host::Future<host::MethodResult> send(const QString &method, const QStringList &args = {})
    {
        QStringList encoded;
        for (const QString &a : args) encoded.append(a.isNull() ? QStringLiteral("__NULL__") : a);
        return m_ui->invoke(method, host::Value(encoded.join(QStringLiteral("__:__"))));
    }
    static QString answerOf(const host::Future<host::MethodResult> &reply)
    {
        const host::MethodResult &r = reply.result();
        if (r.kind != host::MethodResult::Kind::Success) return QStringLiteral("<failed: ") + r.failure + u'>';
        return r.value.isNull() ? QString() : r.value.toText();
    }

    // Inbound calls of one method, their arguments in order.
    [[nodiscard]] QStringList inboundOf(const QString &method) const
    {
        QStringList out;
        for (const QString &c : inbound)
            if (c.startsWith(method + u'(')) out.append(c.mid(method.size() + 1).chopped(1));
        return out;
    }

    // Lets queued notifications through.
    void settle(int ms = 50) { QTest::qWait(ms); }

    demo::DemoHostCore &core() { return *m_core; }
    demo::Engine &engine() { return m_core->engine(); }
    [[nodiscard]] QString dataDir() const { return m_dir.path(); }

    QStringList inbound;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<demo::DemoHostCore> m_core;
    std::unique_ptr<host::MethodChannel> m_ui;
    std::unique_ptr<host::MethodChannel> m_host;
};

// Every message of the process while it lives.
struct MessageLog {
    static inline QStringList lines;
    QtMessageHandler previous;
    MessageLog() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines.append(m); }))
    {
        lines.clear();
    }
    ~MessageLog() { qInstallMessageHandler(previous); }
};
