/*
 * Scripts a host core for tile tests on the far end of an in-process transport pair. The
 * constructor links two method channels and routes every call arriving on the host side to
 * handle(). start() gives the UI side to MC and resets listeners and debug mode. handle() files
 * log:: calls by level and records every other call with its arguments split. It answers in a
 * fixed order: scripted failures, translation config, instanceof from the kinds table, respond()
 * callbacks, per-argument answers, then any-argument answers, and otherwise null. Tests script
 * answers before the UI asks, then inspect calls(), count() and logs().
 */
#pragma once

// A host core for tile tests that answers by method and first argument, as a
// house would: "topologyItem::instanceof" of a device differs from a group's.
// Records every call (log lines apart) in order.

#include "wait_until.h"
#include "host/inprocess_transport.h"
#include "host/method_channel.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "utils/mc.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

class ItemHost {
public:
    struct Call {
        QString method;
        QStringList args;
    };

    ItemHost()
    {
        auto [a, b] = host::InProcessTransport::createPair();
        m_ui = std::make_unique<host::MethodChannel>(std::move(a));
        m_host = std::make_unique<host::MethodChannel>(std::move(b));
        // Every call on the host channel lands in handle(), which replies through the responder.
        m_host->setHandler([this](host::codec::MethodCall &&call, host::Responder r) { handle(std::move(call), r); });
    }

    // A host the bridge talks to from now on, with listeners and debug mode afresh.
    [[nodiscard]] static std::unique_ptr<ItemHost> start()
    {
        auto host = std::make_unique<ItemHost>();
        // The bridge is pointed at this host first. Listeners and debug mode are then cleared so a
        // test starts without earlier registrations.
        MC::init(host->uiChannel());
        Listeners::resetForTest();
        GC::isDebug = false;
        return host;
    }

    [[nodiscard]] host::MethodChannel *uiChannel() const { return m_ui.get(); }

    // `method` with first argument `arg` answers `text` (null answers null).
    void set(const QString &method, const QString &arg, const QString &text) { m_answers[{method, arg}] = text; }
    // Any first argument without its own answer.
    void setAny(const QString &method, const QString &text) { m_any[method] = text; }
    // Every call of `method` answers what `answer` makes of all its arguments.
    void respond(const QString &method, std::function<QString(const QStringList &args)> answer)
    {
        // A respond() callback is checked before set() answers for the same method, so it
        // overrides them.
        m_respond[method] = std::move(answer);
    }
    // `method` with first argument `arg` answers an error.
    void fail(const QString &method, const QString &arg) { m_failing.append({method, arg}); }

    // A device, a group (flat or not), a widget of a type, a shortcut to a target.
    void device(const QString &id, const QString &type = QStringLiteral("AnalogDevice"), bool widgetStyle = false)
    {
        // instanceof then answers true only for the Device class.
        kind(id, true, false, false, false);
        set(QStringLiteral("topologyItem::type"), id, type);
        set(QStringLiteral("device::widgetStyle"), id, widgetStyle ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void group(const QString &id, bool flat, double weight = 1)
    {
        kind(id, false, true, false, false);
        set(QStringLiteral("topologyItem::type"), id, QStringLiteral("DeviceGroup"));
        set(QStringLiteral("group::isFlat"), id, flat ? QStringLiteral("true") : QStringLiteral("false"));
        set(QStringLiteral("group::horizontalWeight"), id, QString::number(weight));
    }
    void widget(const QString &id, const QString &type, bool showHeader = false)
    {
        kind(id, false, false, true, false);
        set(QStringLiteral("topologyItem::type"), id, type);
        set(QStringLiteral("groupOrWidget::showHeader"), id, showHeader ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void shortcut(const QString &id, const QString &target)
    {
        kind(id, false, false, false, true);
        set(QStringLiteral("shortcut::target"), id, target);
    }
    void children(const QString &group, const QStringList &ids)
    {
        QStringList quoted;
        // For example, children("g", {"a", "b"}) answers `["a","b"]` for house::directChildren of
        // g.
        for (const QString &id : ids) quoted << u'"' + id + u'"';
        set(QStringLiteral("house::directChildren"), group, u'[' + quoted.join(u',') + u']');
    }

    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    [[nodiscard]] int count(const QString &method, const QString &arg = QString()) const
    {
        int n = 0;
        // A null arg counts every call of the method, whatever its first argument.
        for (const Call &c : m_calls)
            if (c.method == method && (arg.isNull() || c.args.value(0) == arg)) ++n;
        return n;
    }
    [[nodiscard]] QStringList logs(const QString &level) const
    {
        QStringList out;
        for (const auto &l : m_logs)
            if (l.first == level) out << l.second;
        return out;
    }
    void clear()
    {
        // Answers, kinds and failures are kept, so scripting made before clear() still applies.
        m_calls.clear();
        m_logs.clear();
    }
    bool waitForLog(const QString &level, const QString &fragment, int timeoutMs = 5000)
    {
        // This polls the recorded logs until one line at this level contains the fragment, giving
        // up after timeoutMs.
        return waitUntil(
            [&] {
                for (const QString &l : logs(level))
                    if (l.contains(fragment)) return true;
                return false;
            },
            timeoutMs);
    }

private:
    void kind(const QString &id, bool device, bool group, bool widget, bool shortcut)
    {
        const auto t = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        // The flags are stored in the order device, group, widget, shortcut, which handle() reads
        // back as indexes 0 to 3.
        m_kinds[id] = {t(device), t(group), t(widget), t(shortcut)};
    }

    void handle(host::codec::MethodCall &&call, host::Responder r)
    {
        const QString argText = call.argument.toText();
        // The level is the method name after "log::", e.g. "warn". Log lines never enter m_calls,
        // so count() and calls() ignore them.
        if (call.method.startsWith(QLatin1String("log::"))) {
            m_logs.append({call.method.mid(5), argText});
            r.success({});
            return;
        }
        QStringList args;
        // The argument text is split on "__:__" and "__NULL__" becomes a null string, so
        // "w__:__CHANGE" gives {"w", "CHANGE"}. Null text gives no arguments.
        if (!argText.isNull())
            for (const QString &a : argText.split(QStringLiteral("__:__")))
                args << (a == QLatin1String("__NULL__") ? QString() : a);
        m_calls.append({call.method, args});
        const QString first = args.value(0);
        // A failure depends only on the method and the first argument, and it is checked before
        // any answer. It is sent as a successful reply carrying the error text.
        if (m_failing.contains(QPair<QString, QString>(call.method, first))) {
            r.success(host::Value(QStringLiteral("__MC_Error__scripted failure")));
            return;
        }
        QString text;
        if (call.method == QLatin1String("translations::config")) {
            text = first; // the configuration's texts are in English
        } else if (call.method == QLatin1String("topologyItem::instanceof")) {
            // An id never given a kind answers false for every class.
            const QStringList k = m_kinds.value(first, {QStringLiteral("false"), QStringLiteral("false"),
                                                        QStringLiteral("false"), QStringLiteral("false")});
            const QString cls = args.value(1);
            // The class is matched by its name's ending.
            if (cls.endsWith(QLatin1String("primitive.Device"))) text = k[0];
            else if (cls.endsWith(QLatin1String("DeviceGroup"))) text = k[1];
            else if (cls.endsWith(QLatin1String("widgets.Widget"))) text = k[2];
            else if (cls.endsWith(QLatin1String("Shortcut"))) text = k[3];
            else text = QStringLiteral("false");
        } else if (auto fn = m_respond.constFind(call.method); fn != m_respond.constEnd()) {
            text = fn.value()(args);
        } else if (auto it = m_answers.constFind({call.method, first}); it != m_answers.constEnd()) {
            text = it.value();
        } else {
            text = m_any.value(call.method);
        }
        // A null text is sent as a null value, while an empty but non-null text is sent as text.
        r.success(text.isNull() ? host::Value() : host::Value(text));
    }

    std::unique_ptr<host::MethodChannel> m_ui;
    std::unique_ptr<host::MethodChannel> m_host;
    // Answers are keyed by method and first argument.
    QHash<QPair<QString, QString>, QString> m_answers;
    QHash<QString, QString> m_any;
    QHash<QString, std::function<QString(const QStringList &)>> m_respond;
    QHash<QString, QStringList> m_kinds;
    QList<QPair<QString, QString>> m_failing;
    QList<Call> m_calls;
    QList<QPair<QString, QString>> m_logs;
};
