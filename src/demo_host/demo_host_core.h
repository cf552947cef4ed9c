#pragma once

#include "demo_options.h"
#include "host/host_core.h"
#include "host/method_channel.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace demo {

class Engine;

// The arguments of one host call, decoded from the argument text
// ("a1__:__a2...", "__NULL__" for a null argument).
class Args {
public:
    explicit Args(const QString &text);
    [[nodiscard]] int size() const { return int(m_values.size()); }
    // The argument at i; a null QString when it is null or was not given.
    [[nodiscard]] QString operator[](int i) const { return i < m_values.size() ? m_values[i] : QString(); }

private:
    QStringList m_values;
};

// The demo host core: answers the user interface's host methods against a
// simulated house. Lives on the host thread; one instance serves every
// channel attached to it.
class DemoHostCore final : public QObject, public host::HostCore {
    Q_OBJECT
public:
    // A method answers with a text, or a null QString for "no value".
    using Method = std::function<QString(const Args &)>;
    // A method that answers later through the reply function.
    using AsyncMethod = std::function<void(const Args &, std::function<void(QString)> reply)>;

    explicit DemoHostCore(DemoOptions options, QObject *parent = nullptr);
    ~DemoHostCore() override;

    void attach(host::MethodChannel *channel) override;
    void detach(host::MethodChannel *channel) override;

    [[nodiscard]] const DemoOptions &options() const { return m_options; }
    [[nodiscard]] bool startupFinished() const { return m_startupFinished; }

    // Error text of the channel convention: the UI fails the call with `message`.
    [[nodiscard]] static QString error(const QString &message);

    // The method table. A method may throw MethodError (house.h): the caller
    // gets its text as an error reply. Adding a name again replaces it.
    void add(const QString &name, Method method) { m_methods.insert(name, std::move(method)); }
    void addAsync(const QString &name, AsyncMethod method) { m_async.insert(name, std::move(method)); }
    [[nodiscard]] bool hasMethod(const QString &name) const { return m_methods.contains(name) || m_async.contains(name); }

    // Answers a call in this thread without a channel (tools, benchmarks): the
    // reply text as it would be sent, errors as error(text). Methods that
    // answer later are refused.
    [[nodiscard]] QString invokeLocal(const QString &method, const QString &argumentText);

    // Calls a method of the user interface on every attached channel, without waiting.
    void callUi(const QString &method, const QString &argument);
    // Runs `work` on the GUI thread when there is one, then replies on ours.
    void onGuiThread(std::function<QString()> work, std::function<void(QString)> reply);
    void setStartupFinished() { m_startupFinished = true; }

    [[nodiscard]] Engine &engine() { return *m_engine; }

private:
    void registerMethods();
    void handle(host::codec::MethodCall &&call, host::Responder responder);
    void printLog(const QString &level, const QString &text) const;

    DemoOptions m_options;
    QHash<QString, Method> m_methods;
    QHash<QString, AsyncMethod> m_async;
    QList<QPointer<host::MethodChannel>> m_channels;
    bool m_startupFinished = false;
    std::unique_ptr<Engine> m_engine;
};

} // namespace demo
