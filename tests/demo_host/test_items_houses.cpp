// Every shipped configuration loads and every item of it answers the
// questions of its kind; references, icons, documents and German texts are
// complete; and together the demo houses show every kind of item, tile,
// group option and visibility rule there is.
#include "demo_harness.h"

#include "demo_host/catalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Resource path of the catalogue that the data function reads: each entry of it that names a house
// file becomes one row of the configuration sweep.
const QString kCatalogue = u":/demo_host/houses/catalogue.json"_s;
// The demo houses proper; the others are samples for the launcher's paths.
const QStringList kDemoHouses = {u"dark.json"_s, u"light.json"_s, u"siemens.json"_s};

// Starts from the harness's test options with an empty argument list; each Link built from them
// then points the data directory at its own temporary directory, so rows share no stored state.
demo::DemoOptions shippedOptions()
{
    demo::DemoOptions o = DemoHarness::testOptions({});
    o.catalogue.clear(); // the compiled-in one
    return o;
}

// Reads a house document straight from the resources, not through the engine, so the German-text
// check sees the raw JSON keys. A missing file, or text whose top level is not a JSON object,
// yields an empty object, which the caller rejects.
QJsonObject houseDocument(const QString &file)
{
    QFile f(u":/demo_host/houses/"_s + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The demo host core over an in-process channel, like the harness, but
// waiting for answers without pauses: a sweep over every item of every house
// asks some ten thousand questions.
class Link {
public:
    // Options are taken by value so the data directory can be set to this link's temporary
    // directory. The core is attached to the host end of an in-process pair. The UI end answers
    // every incoming call at once with an empty success and keeps only the text of state-update
    // notifications, for the liveness check.
    explicit Link(demo::DemoOptions options)
    {
        options.dataDir = m_dir.path();
        m_core = std::make_unique<demo::DemoHostCore>(options);
        auto [a, b] = host::InProcessTransport::createPair();
        m_ui = std::make_unique<host::MethodChannel>(std::move(a));
        m_host = std::make_unique<host::MethodChannel>(std::move(b));
        m_core->attach(m_host.get());
        m_ui->setHandler([this](host::codec::MethodCall &&call, host::Responder r) {
            if (call.method == u"listeners::notifyStateUpdated"_s) notifications.append(call.argument.toText());
            r.success({});
        });
    }
    // Order matters: the core is detached while m_host still exists and is destroyed explicitly.
    // Only then are the members destroyed in reverse declaration order: the channels first, the
    // temporary data directory last.
    ~Link()
    {
        m_core->detach(m_host.get());
        m_core.reset();
    }

    // Sends one call and returns its answer as text. All arguments travel as one string: a null
    // argument becomes "__NULL__" and the parts are joined with "__:__", so {"a", QString()} is
    // sent as "a__:____NULL__". No reply within five seconds returns "<no answer>" and a
    // non-success result returns "<failed: …>". A null value returns a null QString, which the
    // icon checks test with isNull.
    QString call(const QString &method, const QStringList &args = {})
    {
        QStringList encoded;
        for (const QString &a : args) encoded.append(a.isNull() ? u"__NULL__"_s : a);
        auto reply = m_ui->invoke(method, host::Value(encoded.join(u"__:__"_s)));
        QElapsedTimer clock;
        clock.start();
        while (!reply.isFinished() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!reply.isFinished()) return u"<no answer>"_s;
        const host::MethodResult &r = reply.result();
        if (r.kind != host::MethodResult::Kind::Success) return u"<failed: "_s + r.failure + u'>';
        return r.value.isNull() ? QString() : r.value.toText();
    }

    // Gives direct access to the engine, used to read the loaded house and to drive watches and
    // ticks without going through the channel.
    demo::Engine &engine() { return m_core->engine(); }
    // Holds the texts of every "listeners::notifyStateUpdated" call that reached the UI end, in
    // arrival order. It is never cleared, so it only grows over the life of a link.
    QStringList notifications;

private:
    // Declared first, so it is destroyed last, after the core that was given its path as data
    // directory.
    QTemporaryDir m_dir;
    std::unique_ptr<demo::DemoHostCore> m_core;
    std::unique_ptr<host::MethodChannel> m_ui;
    std::unique_ptr<host::MethodChannel> m_host;
};

// Asks and records every question whose answer is an error (or missing).
class Asker {
public:
    // Keeps a reference, so the Link must outlive the Asker; in the test the Link is the earlier
    // local.
    explicit Asker(Link &h) : m_h(h) {}

    // Returns the answer unchanged. Answers starting with "__MC_Error__", and the link's "<no
    // answer>" and "<failed: " texts, are recorded as "method(arg1,arg2) -> answer". An empty
    // answer is accepted here.
    QString ask(const QString &method, const QStringList &args = {})
    {
        const QString answer = m_h.call(method, args);
        if (answer.startsWith(u"__MC_Error__"_s) || answer == u"<no answer>"_s || answer.startsWith(u"<failed: "_s))
            failures.append(method + u'(' + args.join(u',') + u") -> "_s + answer);
        return answer;
    }
    // An answer that must be there.
    QString need(const QString &method, const QStringList &args = {})
    {
        // Goes through ask, so an error answer is recorded there and, being non-empty, is not
        // recorded again. A null or empty answer gets its own "is empty" entry.
        const QString answer = ask(method, args);
        if (answer.isEmpty()) failures.append(method + u'(' + args.join(u',') + u") is empty"_s);
        return answer;
    }
    void fail(const QString &text) { failures.append(text); }

    // Failures are collected rather than failing at once, so one row reports every broken answer
    // of a configuration together.
    QStringList failures;

private:
    Link &m_h;
};

// These questions are asked of every item, whatever its kind; the lists below are sent only when
// the item's kind or type matches.
const QStringList kCommon = {
    u"topologyItem::type"_s, u"topologyItem::name"_s, u"topologyItem::icon"_s, u"topologyItem::color"_s,
    u"topologyItem::controller"_s, u"topologyItem::buttonWidth"_s, u"topologyItem::iconPosition"_s,
    u"topologyItem::showName"_s, u"topologyItem::size"_s, u"topologyItem::hasDynamicVisibility"_s,
    u"topologyItem::dynamicallyVisible"_s, u"topologyItem::staticallyVisible"_s, u"topologyItem::visible"_s,
    u"groupOrWidget::showHeader"_s, u"device::readOnly"_s, u"device::widgetStyle"_s, u"info::name"_s,
};
// Asked of each group item; the two "house::" questions also take the group's id as their
// argument.
const QStringList kGroup = {
    u"group::backButton"_s, u"group::closeButton"_s, u"group::buttonHeight"_s, u"group::horizontalWeight"_s,
    u"group::isFlat"_s, u"group::isHorizontal"_s, u"group::isList"_s, u"group::padding"_s, u"group::backgroundColor"_s,
    u"house::directChildren"_s, u"house::visibleItemsInGroup"_s,
};
// These are the plain analog questions. The precision and formatting questions are asked
// separately in askAnalog because one answer feeds the next.
const QStringList kAnalog = {
    u"analogDevice::min"_s, u"analogDevice::max"_s, u"analogDevice::writePrecision"_s,
    u"analogDevice::widgetShowLimits"_s, u"analogDevice::widgetTextBold"_s, u"analogDevice::widgetTextSize"_s,
    u"analogDevice::widgetMinusColor"_s, u"analogDevice::widgetPlusColor"_s,
};
// These extra questions go to advanced thermostats. The targets questions are asked in askDevice,
// with their own checks.
const QStringList kThermostat = {
    u"advancedThermostat::displayDevice"_s, u"advancedThermostat::title"_s, u"advancedThermostat::multianalogTitle"_s,
    u"advancedThermostat::plusColor"_s, u"advancedThermostat::minusColor"_s, u"advancedThermostat::textBold"_s,
    u"advancedThermostat::textSize"_s, u"topologyItem::guiType"_s,
};

// Each value-after-precision answer is fed back into the matching format question, so formatting
// is tried on a value the device itself produced. The same routine serves each child id of a
// multi-analog device.
void askAnalog(Asker &a, const QString &id)
{
    for (const QString &m : kAnalog) a.ask(m, {id});
    a.ask(u"analogDevice::formatReadValue"_s, {id, a.need(u"analogDevice::readValueAfterPrecision"_s, {id})});
    a.ask(u"analogDevice::formatWriteValue"_s, {id, a.need(u"analogDevice::writeValueAfterPrecision"_s, {id})});
}

// The three value questions go to every device. Then come independent branches on the type text;
// each type string matches at most one of them.
void askDevice(Asker &a, const demo::Item &item)
{
    const QString &id = item.id;
    a.ask(u"device::value"_s, {id});
    a.ask(u"device::rawValue"_s, {id});
    a.ask(u"device::automatable"_s, {id});
    const QString type = item.type;
    if (type == u"AnalogDevice"_s) askAnalog(a, id);
    if (type == u"EnumDevice"_s || type == u"Thermostat"_s || type == u"BitFieldDevice"_s) {
        const QString method = type == u"BitFieldDevice"_s ? u"bitfieldDevice::getEnabledStates"_s : u"enumDevice::getEnabledStates"_s;
        // The answer is parsed as JSON. An empty array, an empty answer and an answer that is not
        // a JSON array all parse to an empty array, and all fail here.
        if (QJsonDocument::fromJson(a.need(method, {id}).toUtf8()).array().isEmpty()) a.fail(id + u" offers no state"_s);
        a.need(u"device::setpointRawValue"_s, {id});
    }
    if (type == u"MultiAnalogDevice"_s) {
        // The answer is a JSON array of child ids. Fewer than two fails, and each child is asked
        // every analog question as if it were an analog device.
        const QJsonArray children = QJsonDocument::fromJson(a.need(u"multiAnalogDevice::children"_s, {id}).toUtf8()).array();
        if (children.size() < 2) a.fail(id + u" has fewer than two set-points"_s);
        for (const QJsonValue &c : children) askAnalog(a, c.toString());
    }
    if (type == u"AdvancedThermostat"_s) {
        for (const QString &m : kThermostat) a.ask(m, {id});
        // The targets must form a non-empty JSON object; the "analogTargets" answer is checked
        // only for errors.
        const QString targets = a.need(u"advancedThermostat::quenlorTargets"_s, {id});
        if (QJsonDocument::fromJson(targets.toUtf8()).object().isEmpty()) a.fail(id + u" has no targets"_s);
        a.ask(u"advancedThermostat::analogTargets"_s, {id});
    }
    if (type == u"AlarmManagerDevice"_s) {
        a.ask(u"alarms::isHistory"_s, {id});
        a.ask(u"alarms::current"_s, {id});
    }
}

// Exactly one branch runs, chosen by the type text; a widget type without a branch here is asked
// only the common questions.
void askWidget(Asker &a, const demo::Item &item)
{
    const QString &id = item.id;
    const QString type = item.type;
    if (type == u"HeaderWidget"_s) {
        for (const QString &m : {u"headerWidget::target"_s, u"headerWidget::backgroundColor"_s, u"headerWidget::textColor"_s})
            a.ask(m, {id});
    } else if (type == u"NavigationWidget"_s) {
        a.ask(u"navigationWidget::target"_s, {id});
        a.need(u"navigationWidget::title"_s, {id}); // the tile shows nothing without one
    } else if (type == u"LinksWidget"_s) {
        // Links are a JSON array of objects. Each link's "uid" is then asked what its button asks,
        // always with the device-group class name as the second argument.
        const QJsonArray links = QJsonDocument::fromJson(a.need(u"linksWidget::links"_s, {id}).toUtf8()).array();
        if (links.isEmpty()) a.fail(id + u" has no links"_s);
        // What the button of each link asks.
        for (const QJsonValue &link : links)
            for (const QString &m : {u"topologyItem::instanceof"_s, u"device::readOnly"_s, u"topologyItem::type"_s, u"device::value"_s})
                a.ask(m, {link.toObject().value("uid").toString(), u"eu.veltrano.devices.DeviceGroup"_s});
    } else if (type == u"ClockWidget"_s) {
        bool ok = false;
        // The answer must parse as a whole number; an empty or non-numeric answer leaves ok false.
        a.need(u"clockWidget::getMillis"_s, {id}).toLongLong(&ok);
        if (!ok) a.fail(id + u": the clock has no time"_s);
    } else if (type == u"WeatherWidget"_s) {
        a.need(u"weatherWidget::degrees"_s, {id});
        // The answer must be a JSON object with a non-empty "currentText". A missing key, a
        // non-string value or unparsable text all give an empty string here.
        const QJsonObject w = QJsonDocument::fromJson(a.need(u"weatherWidget::weather"_s, {id}).toUtf8()).object();
        if (w.value("currentText").toString().isEmpty()) a.fail(id + u": weather without text"_s);
        a.ask(u"weatherWidget::currentSensorTemp"_s, {id});
    } else if (type == u"HtmlWidget"_s) {
        a.need(u"htmlWidget::getSource"_s, {id});
    } else if (type == u"ImageWidget"_s) {
        // The answer is a resource name. It is then resolved to a path and to a file name, and
        // that file must exist on disk.
        const QString image = a.need(u"imageWidget::getImage"_s, {id});
        a.ask(u"imageWidget::padding"_s, {id});
        a.need(u"resources::path"_s, {image});
        if (!QFile::exists(a.need(u"resources::getFile"_s, {image}))) a.fail(id + u": no file for "_s + image);
    } else if (type == u"PdfWidget"_s) {
        const QString document = a.need(u"pdfWidget::document"_s, {id});
        QFile file(a.need(u"resources::getFile"_s, {document}));
        // Only the first five bytes are read. A file that cannot be opened, or whose header is not
        // "%PDF-", counts as no PDF; the rest is not parsed.
        if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-")) a.fail(id + u": "_s + document + u" is no PDF"_s);
    } else if (type == u"AdvancedPresetsWidget"_s) {
        // The widget must list at least one preset. Each preset is then activated by its "id", and
        // a failed activation is recorded like any other error answer.
        a.ask(u"advancedPresets::showConfirmation"_s, {id});
        const QJsonArray presets = QJsonDocument::fromJson(a.need(u"advancedPresets::presets"_s, {id}).toUtf8()).array();
        if (presets.isEmpty()) a.fail(id + u" has no presets"_s);
        for (const QJsonValue &p : presets)
            a.ask(u"advancedPresets::activatePreset"_s, {id, p.toObject().value("id").toString()});
    } else if (type == u"AdvancedSchemaWidget"_s) {
        a.need(u"advancedSchemaWidget::getCurrentSvg"_s, {id});
        // The size is passed as text, 320 by 180; the click below goes to position 50,50.
        a.need(u"advancedSchemaWidget::getCurrentPng"_s, {id, u"320"_s, u"180"_s});
        a.need(u"advancedSchemaWidget::getCurrentPngAspectRatio"_s, {id});
        a.ask(u"advancedSchemaWidget::click"_s, {id, u"50"_s, u"50"_s});
    } else if (type == u"FavoritesWidget"_s) {
        a.need(u"favoritesWidget::favorites"_s, {id});
    } else if (type == u"AlarmsWidget"_s) {
        a.ask(u"alarms::current"_s, {id});
    }
}

// Every configuration text of a house document, with where it stands.
void collectTexts(const QJsonValue &v, const QString &key, QStringList &out)
{
    // Walks a JSON value recursively, passing down the key each value stands under. A string is
    // kept only if its key is in this set and it is non-empty. Arrays hand their own key to their
    // elements, so both strings of "name": ["A", "B"] count as names.
    static const QSet<QString> textKeys = {u"name"_s, u"label"_s, u"clearLabel"_s, u"title"_s, u"subtitle"_s,
                                           u"description"_s, u"text"_s, u"multianalogTitle"_s};
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        const bool stringDevice = o.value("type").toString() == u"StringDevice"_s;
        for (auto it = o.begin(); it != o.end(); ++it) {
            // The translation table, the resource list and the "customer" block are skipped whole,
            // so none of their strings is demanded in German.
            if (it.key() == u"texts"_s || it.key() == u"resources"_s || it.key() == u"customer"_s) continue;
            if (it.key() == u"targets"_s && it.value().isObject()) {
                // Every value of a "targets" object counts as a text, whatever its key: {"a":
                // "Comfort"} contributes "Comfort".
                for (const QJsonValue &label : it.value().toObject()) out.append(label.toString());
                continue;
            }
            // A text device's text is what the user typed, not a configuration text.
            if (stringDevice && it.key() == u"text"_s) continue;
            collectTexts(it.value(), it.key(), out);
        }
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) collectTexts(e, key, out);
    } else if (v.isString() && textKeys.contains(key) && !v.toString().isEmpty()) {
        out.append(v.toString());
    }
}
} // namespace

// Three checks: every catalogue configuration answers through the channel; each demo house's texts
// have German forms; and the demo houses together hold every kind, setting and visibility rule.
class TestItemsHouses : public QObject {
    Q_OBJECT
private slots:
    // Turns off the demo host's info logging for every test, so the long sweep's output stays
    // readable.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.info=false"_s); }

    // Adds one row per catalogue entry with a non-empty house file, labelled with the entry id.
    void everyConfigurationAnswers_data()
    {
        QTest::addColumn<QString>("configId");
        QTest::addColumn<QString>("houseFile");
        const demo::Catalogue catalogue(kCatalogue);
        for (const demo::CatalogueEntry &e : catalogue.entries())
            if (!e.house.isEmpty()) QTest::newRow(qPrintable(e.id)) << e.id << e.house;
    }

    // Loads one configuration into a fresh core. It then asks the house-wide questions, each
    // item's questions by kind, the controllers' alarm questions and the licence tile. Last it
    // lets the engine tick and demands at least one state notification. Every failure of the row
    // is reported together at the end.
    void everyConfigurationAnswers()
    {
        QFETCH(QString, configId);
        QFETCH(QString, houseFile);
        Link h(shippedOptions());
        // Loading must answer exactly "true", and so must disabling the pollers, before any item
        // is asked.
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {configId}), u"true"_s);
        QCOMPARE(h.call(u"pollers::disableDevices"_s), u"true"_s);
        Asker a(h);
        const demo::House &house = h.engine().house();
        // The samples of the launcher's paths are held to the questions only.
        const bool demoHouse = kDemoHouses.contains(houseFile);

        for (const QString &m : {u"house::fixedScreens"_s, u"house::visibleFixedScreens"_s, u"house::floatingScreens"_s,
                                 u"house::visibleFloatingScreens"_s, u"house::floatingScreensInMenu"_s,
                                 u"house::visibleFloatingScreensInMenu"_s, u"house::schedulers"_s,
                                 u"house::visibleSchedulers"_s, u"house::allItemCount"_s, u"house::availableItemCount"_s,
                                 u"alarms::localNotifications"_s, u"alarms::cloudNotifications"_s, u"cli::qualitySvgRenderer"_s,
                                 u"favorites::tree"_s, u"house::init"_s})
            a.ask(m);
        // Checked on the engine's house directly, not through an answer.
        if (house.fixedScreens().isEmpty()) a.fail(u"no fixed screen"_s);
        // Asked once for each counter name; both answers must be non-empty.
        for (const QString &counter : {u"alarms"_s, u"alarmHistory"_s}) a.need(u"alarms::count"_s, {counter});
        a.ask(u"alarms::current"_s, {u"alarms"_s});
        a.ask(u"device::stateKnownOrKnownOld"_s, {u"alarms"_s});

        // Each item is asked the common questions, then one instance check per class name, then
        // the questions of each kind test it passes. The kind tests are separate ifs, so each one
        // that matches applies.
        for (const demo::Item *item : house.items()) {
            for (const QString &m : kCommon) a.ask(m, {item->id});
            for (const QString &cls : {u"eu.veltrano.devices.primitive.Device"_s, u"eu.veltrano.devices.DeviceGroup"_s,
                                       u"eu.veltrano.widgets.Widget"_s, u"eu.veltrano.widgets.Shortcut"_s})
                a.ask(u"topologyItem::instanceof"_s, {item->id, cls});
            if (item->isGroup()) for (const QString &m : kGroup) a.ask(m, {item->id});
            // A shortcut must answer with a non-empty target.
            if (item->kind == demo::ItemKind::Shortcut) a.need(u"shortcut::target"_s, {item->id});
            if (item->isDevice()) askDevice(a, *item);
            if (item->isWidget()) askWidget(a, *item);
            // Groups and tiles with a header line are asked for it with their own id.
            if (item->setting(u"showHeader"_s).toBool())
                for (const QString &m : {u"headerWidget::target"_s, u"headerWidget::backgroundColor"_s, u"headerWidget::textColor"_s})
                    a.ask(m, {item->id});
            // Every icon, of the item and of its states, can be drawn.
            QStringList icons{item->icon};
            // The item's own icon comes first, then each state's icon. Empty names are skipped, an
            // icon counts as drawable when "resources::get" returns a non-null answer, and only
            // the demo houses are held to this.
            for (const demo::StateDef &s : item->states) icons.append(s.icon);
            for (const QString &icon : icons)
                if (demoHouse && !icon.isEmpty() && h.call(u"resources::get"_s, {icon}).isNull())
                    a.fail(item->id + u": no icon "_s + icon);
        }
        // Alarm icons get the same check as item icons.
        for (const demo::Alarm &alarm : house.alarms())
            if (demoHouse && !alarm.icon.isEmpty() && h.call(u"resources::get"_s, {alarm.icon}).isNull())
                a.fail(u"alarm "_s + alarm.id + u": no icon "_s + alarm.icon);

        // Each controller is asked its alarm permissions and password. In demo houses two items
        // named after its id must exist: for controller "c1", "c1-AlarmManager" and
        // "c1-AlarmHistoryManager".
        for (const demo::Controller &c : house.controllers()) {
            for (const QString &m : {u"alarms::historyAllowed"_s, u"alarms::resetAllowed"_s, u"alarms::historyResetAllowed"_s,
                                     u"info::password"_s})
                a.ask(m, {c.id});
            if (demoHouse) // the alarm pages open these
                for (const QString &manager : {c.id + u"-AlarmManager"_s, c.id + u"-AlarmHistoryManager"_s})
                    if (!house.find(manager)) a.fail(manager + u" is missing"_s);
        }

        // The launcher shows the licence agreement as the tile "eula".
        if (!h.call(u"config::eulaResource"_s).isEmpty())
            for (const QString &m : {u"topologyItem::type"_s, u"topologyItem::hasDynamicVisibility"_s, u"topologyItem::size"_s})
                a.need(m, {u"eula"_s});
        // An empty answer means there is no licence, which skips this PDF check, just as it
        // skipped the tile questions above.
        const QString eula = h.call(u"config::eulaResource"_s);
        if (demoHouse && !eula.isEmpty()) {
            QFile file(a.need(u"resources::getFile"_s, {eula}));
            if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-")) a.fail(u"the EULA is no PDF"_s);
        }

        // Some seconds of life, with every item watched.
        for (const demo::Item *item : house.items()) h.engine().watch(item->id);
        // Runs five ticks with argument 1 after every item has been watched. The 50 ms wait then
        // lets queued notifications reach the UI end's handler before the list is checked.
        for (int i = 0; i < 5; ++i) h.engine().tick(1);
        QTest::qWait(50);
        // Fails the row when the core sent no state update at all during those ticks.
        if (h.notifications.isEmpty()) a.fail(u"nothing moves"_s);

        // Reports every recorded failure of the row, one per line.
        QVERIFY2(a.failures.isEmpty(), qPrintable(a.failures.join(u'\n')));
    }

    // Every configuration text of the demo houses has its German form.
    void germanTexts_data()
    {
        QTest::addColumn<QString>("houseFile");
        for (const QString &file : kDemoHouses) QTest::newRow(qPrintable(file)) << file;
    }

    // The German table is the "de" object under "texts", and every collected text must be one of
    // its keys.
    void germanTexts()
    {
        QFETCH(QString, houseFile);
        const QJsonObject doc = houseDocument(houseFile);
        QVERIFY(!doc.isEmpty());
        const QJsonObject german = doc.value("texts").toObject().value("de").toObject();
        QStringList texts;
        collectTexts(doc, {}, texts);
        collectTexts(doc.value("eula"), {}, texts);
        QStringList missing;
        for (const QString &t : std::as_const(texts))
            if (!german.contains(t) && !missing.contains(t)) missing.append(t);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
        // More than 100 texts must be found, so a document whose layout the walk misses cannot
        // pass with an empty list.
        QVERIFY(texts.size() > 100);
    }

    // Together the demo houses show everything a house can hold.
    void demoHousesShowEverything()
    {
        // Loads each demo house through the engine and gathers across all of them the item types,
        // icon positions, sizes, group button heights, visibility operators, screen kinds and tab
        // styles that occur. It also gathers named options and four flags, and checks each against
        // the full lists below.
        QSet<QString> types, positions, sizes, heights, screens, rules, options, tabs;
        bool shortcutToShortcut = false, shortcutToHidden = false, hidden = false, unavailable = false;
        for (const QString &file : kDemoHouses) {
            const std::unique_ptr<demo::House> house = demo::House::load(u":/demo_host/houses/"_s + file);
            for (const demo::Item *item : house->items()) {
                types.insert(item->type);
                // A missing setting counts as its default (TOP, DEFAULT, NORMAL), so a house need
                // not spell the default out.
                positions.insert(item->setting(u"iconPosition"_s, u"TOP"_s).toString());
                sizes.insert(item->setting(u"size"_s, u"DEFAULT"_s).toString());
                if (item->isGroup()) heights.insert(item->setting(u"buttonHeight"_s, u"NORMAL"_s).toString());
                for (const QString &key : {u"isList"_s, u"isHorizontal"_s, u"isFlat"_s, u"showHeader"_s, u"widgetStyle"_s})
                    if (item->setting(key).toBool()) options.insert(key);
                // These count only when explicitly set to false; a missing key or a non-bool value
                // does not count.
                for (const QString &key : {u"backButton"_s, u"closeButton"_s, u"showName"_s})
                    if (item->setting(key).isBool() && !item->setting(key).toBool()) options.insert(u"no "_s + key);
                // These count when the key is present at all, whatever its value.
                for (const QString &key : {u"padding"_s, u"backgroundColor"_s, u"horizontalWeight"_s, u"buttonWidth"_s})
                    if (item->settings.contains(key)) options.insert(key);
                // The operator is stored as its integer value; the count check below expects four
                // distinct ones.
                if (item->hasDynamicVisibility()) rules.insert(QString::number(int(item->visibleWhen.op)));
                hidden = hidden || !item->staticallyVisible;
                // Only an explicit false counts: toBool(true) makes a missing "available" count as
                // available.
                unavailable = unavailable || item->setting(u"available"_s).toBool(true) == false;
                if (item->kind == demo::ItemKind::Shortcut) {
                    const demo::Item *target = house->find(item->target);
                    shortcutToShortcut = shortcutToShortcut || target->kind == demo::ItemKind::Shortcut;
                    shortcutToHidden = shortcutToHidden || !target->staticallyVisible;
                }
            }
            if (!house->fixedScreens().isEmpty()) screens.insert(u"fixed"_s);
            // A house counts as having floating screens only when it has more of them than it has
            // floating screens in its menu.
            if (house->floatingScreens().size() > house->floatingScreensInMenu().size()) screens.insert(u"floating"_s);
            if (!house->floatingScreensInMenu().isEmpty()) screens.insert(u"menu"_s);
            // Collects the theme's "screenTabs" text; both FULL and NO_TABS must appear among the
            // houses.
            tabs.insert(house->theme().value("screenTabs").toString());
        }
        const QStringList kinds = {
            u"BinaryDevice"_s, u"AnalogDevice"_s, u"MultiAnalogDevice"_s, u"EnumDevice"_s, u"Thermostat"_s,
            u"BitFieldDevice"_s, u"StringDevice"_s, u"TimeDevice"_s, u"ClimatixScheduler"_s, u"AlarmsSystemDevice"_s,
            u"AlarmHistorySystemDevice"_s, u"BackSystemDevice"_s, u"UsersAndRolesSystemDevice"_s,
            u"RecheckItemsSystemDevice"_s, u"DeviceGroup"_s, u"Shortcut"_s,
            // every tile type
            u"AdvancedPresetsWidget"_s, u"AdvancedSchemaWidget"_s, u"AdvancedThermostat"_s, u"AlarmManagerDevice"_s,
            u"AlarmsWidget"_s, u"ClockWidget"_s, u"FavoritesWidget"_s, u"HeaderWidget"_s, u"HtmlWidget"_s,
            u"ImageWidget"_s, u"LinksWidget"_s, u"NavigationWidget"_s, u"PdfWidget"_s, u"TrendsWidget"_s,
            u"WeatherWidget"_s};
        // A missing kind fails with its own name as the message.
        for (const QString &k : kinds) QVERIFY2(types.contains(k), qPrintable(k));
        for (const QString &p : {u"LEFT"_s, u"RIGHT"_s, u"TOP"_s, u"BOTTOM"_s, u"FILL"_s}) QVERIFY2(positions.contains(p), qPrintable(p));
        for (const QString &s : {u"DEFAULT"_s, u"BEST_FIT"_s, u"FIT_TO_WIDTH"_s, u"FIT_TO_SCREEN"_s}) QVERIFY2(sizes.contains(s), qPrintable(s));
        for (const QString &b : {u"NORMAL"_s, u"MEDIUM"_s, u"SMALL"_s, u"HALF"_s}) QVERIFY2(heights.contains(b), qPrintable(b));
        for (const QString &o : {u"isList"_s, u"isHorizontal"_s, u"isFlat"_s, u"showHeader"_s, u"widgetStyle"_s,
                                 u"no backButton"_s, u"no closeButton"_s, u"no showName"_s, u"padding"_s,
                                 u"backgroundColor"_s, u"horizontalWeight"_s, u"buttonWidth"_s})
            QVERIFY2(options.contains(o), qPrintable(o));
        QCOMPARE(rules.size(), 4); // equals, not equals, below, above
        // All three screen kinds must have occurred: fixed, floating and menu.
        QCOMPARE(screens.size(), 3);
        QVERIFY(tabs.contains(u"FULL"_s) && tabs.contains(u"NO_TABS"_s));
        QVERIFY(hidden && unavailable && shortcutToShortcut && shortcutToHidden);
    }
};

// Runs the tests with only a core application, which is all the event-loop waits of Link need.
QTEST_GUILESS_MAIN(TestItemsHouses)
#include "test_items_houses.moc"
