// The typed view of the house: item types and house lists against the host
// (which calls, which are cached), the enumerations read from host text, the
// info records' value equality and their builders, and the local-day test.
#include "fake_host.h"
#include "model/house.h"
#include "model/info.h"
#include "model/type.h"
#include "utils/extensions.h"
#include "utils/mc.h"
#include "wait_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Runs a task to its value through waitTask, so the test bodies read results directly. A failure
// thrown inside the task reaches the caller here, and the QVERIFY_THROWS_EXCEPTION checks below
// depend on that.
template <typename T> T wait(QCoro::Task<T> task) { return waitTask(std::move(task)); }

// Parses one JSON value of any kind, including a bare null or string. A QJsonDocument holds only
// an array or an object, so the text is wrapped in brackets and the single element is taken back
// out. For example, the text null becomes [null], and first() returns a null QJsonValue.
QJsonValue json(const QString &text)
{
    // The bracket prefix is a QString turned into UTF-8 and the suffix is a plain byte literal, so
    // the parser gets one byte array. For example, {"label": 1} is parsed as [{"label": 1}].
    return QJsonDocument::fromJson(u"["_s.toUtf8() + text.toUtf8() + "]").array().first();
}

// Two records and whether they must compare equal.
struct EqualityCase {
    // Becomes the name of the data row in infoEquality_data, so each name in the table should be
    // distinct.
    const char *name;
    // The two records are compared in both orders, so any case can go either way round.
    TopologyInfoPtr a;
    TopologyInfoPtr b;
    // The expected result of ==. The test also checks that != gives the opposite and that sameInfo
    // agrees.
    bool equal;
};

// Builds a shared const record of kind T and hands it back as the common TopologyInfoPtr. Because
// of this, records of different kinds fit in one table and can be compared with each other, as the
// "vs" rows do.
template <typename T, typename... A> TopologyInfoPtr make(A &&...args)
{
    return std::make_shared<const T>(std::forward<A>(args)...);
}

// Builds the whole table afresh on each call. infoEquality_data and infoEquality both call it and
// find a row again by its position, so the order must be the same every time it is built.
std::vector<EqualityCase> equalityCases()
{
    using IP = IconPosition;
    // The argument order is id, controller, button width, icon position, show name, dynamic
    // visibility, read-only. It matches the DeviceInfo constructor used in deviceInfoFrom, where
    // the last true is the read-only flag.
    const auto device = [](QString id, QString ctrl, std::optional<int> width, std::optional<IP> pos, bool name,
                           bool dyn, bool ro) { return make<DeviceInfo>(id, ctrl, width, pos, name, dyn, ro); };
    // The reference device. Each "device:" row changes exactly one argument from it, so an unequal
    // result pins down the field that counts. A null controller and an empty one count as
    // different.
    const auto dev = device(u"d1"_s, u"plc1"_s, 2, IP::LEFT, true, false, false);
    // The argument order is id, controller, widget type, show header, size.
    const auto widget = [](QString id, QString ctrl, std::optional<WidgetType> type, bool header,
                           std::optional<WidgetSize> size) { return make<WidgetInfo>(id, ctrl, type, header, size); };
    // The reference widget. Its rows show that size (even an unknown one) and controller are left
    // out of widget equality, while id, type and header are counted.
    const auto wid = widget(u"w1"_s, u"plc1"_s, WidgetType::ClockWidget, true, WidgetSize::DEFAULT);
    // An alarm tile takes id, controller and history. Like widgets, it compares equal whatever its
    // controller.
    const auto alarm = make<AlarmWidgetInfo>(u"a1"_s, u"plc1"_s, false);
    // The device set of the reference group. The rows compare it as an ordered list, so d2, d1
    // differs from d1, d2, and a missing set differs from any set.
    const QStringList run{u"d1"_s, u"d2"_s};
    // The id is fixed to g1. The arguments are device set, button height, horizontal weight, back
    // button, close button, icon position and dynamic visibility, in that order.
    const auto group = [](std::optional<QStringList> set, std::optional<ButtonHeight> height, double weight,
                          bool back, bool close, std::optional<IP> pos, bool dyn) {
        return make<DeviceGroupInfo>(u"g1"_s, set, height, weight, back, close, pos, dyn);
    };
    // The reference group that every "group:" row changes in one place.
    const auto grp = group(run, ButtonHeight::SMALL, 1.0, true, false, IP::TOP, false);
    // The uid is fixed to l1. The rest go in as url, name, icon, color. The "link: uid" row builds
    // its record directly to change the uid.
    const auto link = [](QString url, QString name, QString icon, QString color) {
        return make<LinkInfo>(u"l1"_s, url, name, icon, color);
    };
    // The reference link. Every one of its five fields counts for equality.
    const auto lnk = link(u"https://a"_s, u"A"_s, u"web"_s, u"#fff"_s);

    // The last rows of each block compare records of different kinds whose shared fields match.
    // These must be unequal, so the kind of record takes part in the comparison.
    return {
        {"device: all fields alike", dev, device(u"d1"_s, u"plc1"_s, 2, IP::LEFT, true, false, false), true},
        {"device: id", dev, device(u"d2"_s, u"plc1"_s, 2, IP::LEFT, true, false, false), false},
        {"device: controller", dev, device(u"d1"_s, u"plc2"_s, 2, IP::LEFT, true, false, false), false},
        {"device: no controller vs empty", device(u"d1"_s, QString(), 2, IP::LEFT, true, false, false),
         device(u"d1"_s, u""_s, 2, IP::LEFT, true, false, false), false},
        {"device: button width", dev, device(u"d1"_s, u"plc1"_s, 3, IP::LEFT, true, false, false), false},
        {"device: no button width", dev, device(u"d1"_s, u"plc1"_s, std::nullopt, IP::LEFT, true, false, false),
         false},
        {"device: icon position", dev, device(u"d1"_s, u"plc1"_s, 2, IP::RIGHT, true, false, false), false},
        {"device: show name", dev, device(u"d1"_s, u"plc1"_s, 2, IP::LEFT, false, false, false), false},
        {"device: dynamic visibility", dev, device(u"d1"_s, u"plc1"_s, 2, IP::LEFT, true, true, false), false},
        {"device: read-only", dev, device(u"d1"_s, u"plc1"_s, 2, IP::LEFT, true, false, true), false},

        {"widget: size alone", wid, widget(u"w1"_s, u"plc1"_s, WidgetType::ClockWidget, true, WidgetSize::BEST_FIT),
         true},
        {"widget: controller alone", wid,
         widget(u"w1"_s, u"plc9"_s, WidgetType::ClockWidget, true, WidgetSize::DEFAULT), true},
        {"widget: unknown size", wid, widget(u"w1"_s, u"plc1"_s, WidgetType::ClockWidget, true, std::nullopt), true},
        {"widget: id", wid, widget(u"w2"_s, u"plc1"_s, WidgetType::ClockWidget, true, WidgetSize::DEFAULT), false},
        {"widget: type", wid, widget(u"w1"_s, u"plc1"_s, WidgetType::WeatherWidget, true, WidgetSize::DEFAULT),
         false},
        {"widget: unknown type", wid, widget(u"w1"_s, u"plc1"_s, std::nullopt, true, WidgetSize::DEFAULT), false},
        {"widget: header", wid, widget(u"w1"_s, u"plc1"_s, WidgetType::ClockWidget, false, WidgetSize::DEFAULT),
         false},

        {"alarm tile: controller alone", alarm, make<AlarmWidgetInfo>(u"a1"_s, u"plc2"_s, false), true},
        {"alarm tile: history", alarm, make<AlarmWidgetInfo>(u"a1"_s, u"plc1"_s, true), false},
        {"alarm tile: id", alarm, make<AlarmWidgetInfo>(u"a2"_s, u"plc1"_s, false), false},
        {"alarm tile vs widget of its fields", alarm,
         widget(u"a1"_s, u"plc1"_s, WidgetType::AlarmManagerDevice, false, WidgetSize::DEFAULT), false},

        {"group: all fields alike", grp, group(QStringList{u"d1"_s, u"d2"_s}, ButtonHeight::SMALL, 1.0, true, false,
                                               IP::TOP, false), true},
        {"group: device set", grp, group(QStringList{u"d1"_s}, ButtonHeight::SMALL, 1.0, true, false, IP::TOP, false),
         false},
        {"group: device set order", grp,
         group(QStringList{u"d2"_s, u"d1"_s}, ButtonHeight::SMALL, 1.0, true, false, IP::TOP, false), false},
        {"group: no device set", grp, group(std::nullopt, ButtonHeight::SMALL, 1.0, true, false, IP::TOP, false),
         false},
        {"group: button height", grp, group(run, ButtonHeight::HALF, 1.0, true, false, IP::TOP, false), false},
        {"group: weight", grp, group(run, ButtonHeight::SMALL, 2.5, true, false, IP::TOP, false), false},
        {"group: back button", grp, group(run, ButtonHeight::SMALL, 1.0, false, false, IP::TOP, false), false},
        {"group: close button", grp, group(run, ButtonHeight::SMALL, 1.0, true, true, IP::TOP, false), false},
        {"group: icon position", grp, group(run, ButtonHeight::SMALL, 1.0, true, false, IP::FILL, false), false},
        {"group: dynamic visibility", grp, group(run, ButtonHeight::SMALL, 1.0, true, false, IP::TOP, true), false},

        {"link: all fields alike", lnk, link(u"https://a"_s, u"A"_s, u"web"_s, u"#fff"_s), true},
        {"link: url", lnk, link(u"https://b"_s, u"A"_s, u"web"_s, u"#fff"_s), false},
        {"link: name", lnk, link(u"https://a"_s, u"B"_s, u"web"_s, u"#fff"_s), false},
        {"link: icon", lnk, link(u"https://a"_s, u"A"_s, u"home"_s, u"#fff"_s), false},
        {"link: color", lnk, link(u"https://a"_s, u"A"_s, u"web"_s, u"#000"_s), false},
        {"link: uid", lnk, make<LinkInfo>(u"l2"_s, u"https://a"_s, u"A"_s, u"web"_s, u"#fff"_s), false},
        {"link vs device of its base fields", lnk,
         device(u"l1"_s, QString(), 1, IP::TOP, true, false, false), false},
    };
}
} // namespace

// Each test runs against a fresh FakeHost that is scripted with replies per method. The host
// records every call, so the tests can check which host methods a model call sends, with which
// arguments, and how often.
class TestHouseModel : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Maps a question name from a data row to the matching Type or House call, so one data-driven
    // test covers all ten. An unknown name stops the run through qFatal, which also stands in for
    // the missing return.
    QCoro::Task<bool> ask(const QString &question, const QString &id)
    {
        if (question == u"isDevice") return Type::isDevice(id);
        if (question == u"isGroup") return Type::isGroup(id);
        if (question == u"isWidget") return Type::isWidget(id);
        if (question == u"isShortcut") return Type::isShortcut(id);
        if (question == u"isFlatGroup") return Type::isFlatGroup(id);
        if (question == u"isDeviceWithWidgetStyle") return Type::isDeviceWithWidgetStyle(id);
        if (question == u"isVisible") return House::isVisible(id);
        if (question == u"isStaticallyVisible") return House::isStaticallyVisible(id);
        if (question == u"isDynamicallyVisible") return House::isDynamicallyVisible(id);
        if (question == u"showHeader") return House::showHeader(id);
        qFatal("unknown question %s", qPrintable(question));
    }

    // Does the same for the four house lists, forwarding onlyVisible unchanged.
    QCoro::Task<QStringList> list(const QString &which, bool onlyVisible)
    {
        if (which == u"fixedScreens") return House::fixedScreens(onlyVisible);
        if (which == u"floatingScreens") return House::floatingScreens(onlyVisible);
        if (which == u"floatingScreensInMenu") return House::floatingScreensInMenu(onlyVisible);
        if (which == u"schedulers") return House::schedulers(onlyVisible);
        qFatal("unknown list %s", qPrintable(which));
    }

private slots:
    // Sets up each test: a new fake host, the method bridge bound to its UI channel, then a
    // cleared record. After this, counts and call lists cover only what the test itself sends, and
    // eulaNeedsNoHost can expect zero calls.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        host->clear();
    }
    // Drops the fake host after each test, so nothing a test scripted carries over into the next.
    void cleanup() { host.reset(); }

    // Yes/no questions: the method and arguments sent, what counts as true,
    // and whether a second question costs a second host call.
    void itemQuestions_data()
    {
        // Names a row of the question table that ask() understands.
        QTest::addColumn<QString>("question");
        // The host method the question must send. The same method can serve several questions, as
        // topologyItem::instanceof does for the four type tests.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("typeName"); // second argument, if any
        // Whether a second identical question is answered without a host call: true expects one
        // call, false expects two.
        QTest::addColumn<bool>("cached");
        // The type tests send the item id followed by a fully qualified type name. The other rows
        // pass a null typeName, and those questions send only the id.
        QTest::newRow("isDevice") << u"isDevice"_s << u"topologyItem::instanceof"_s
                                  << u"eu.veltrano.devices.primitive.Device"_s << true;
        QTest::newRow("isGroup") << u"isGroup"_s << u"topologyItem::instanceof"_s << u"eu.veltrano.devices.DeviceGroup"_s
                                 << true;
        QTest::newRow("isWidget") << u"isWidget"_s << u"topologyItem::instanceof"_s << u"eu.veltrano.widgets.Widget"_s
                                  << true;
        QTest::newRow("isShortcut") << u"isShortcut"_s << u"topologyItem::instanceof"_s
                                    << u"eu.veltrano.widgets.Shortcut"_s << true;
        // Flatness is asked anew each time, like the three visibility questions below, while the
        // widget style and the header answer are cached.
        QTest::newRow("isFlatGroup") << u"isFlatGroup"_s << u"group::isFlat"_s << QString() << false;
        QTest::newRow("isDeviceWithWidgetStyle") << u"isDeviceWithWidgetStyle"_s << u"device::widgetStyle"_s
                                                 << QString() << true;
        QTest::newRow("isVisible") << u"isVisible"_s << u"topologyItem::visible"_s << QString() << false;
        QTest::newRow("isStaticallyVisible") << u"isStaticallyVisible"_s << u"topologyItem::staticallyVisible"_s
                                             << QString() << false;
        QTest::newRow("isDynamicallyVisible") << u"isDynamicallyVisible"_s << u"topologyItem::dynamicallyVisible"_s
                                              << QString() << false;
        QTest::newRow("showHeader") << u"showHeader"_s << u"groupOrWidget::showHeader"_s << QString() << true;
    }
    void itemQuestions()
    {
        QFETCH(QString, question);
        QFETCH(QString, method);
        QFETCH(QString, typeName);
        QFETCH(bool, cached);

        // Scripts the answer "true" for the method, so both asks below must come out true.
        host->reply(method, u"true"_s);
        QVERIFY(wait(ask(question, u"item1"_s)));
        QVERIFY(wait(ask(question, u"item1"_s)));
        // The expected count is 1 when the answer is cached and 2 when it is not. With caching,
        // the second ask never reaches the host.
        QCOMPARE(host->count(method), cached ? 1 : 2);
        QStringList args{u"item1"_s};
        // A null typeName marks a one-argument question. A null is used rather than an empty
        // string so an empty second argument could still be expressed.
        if (!typeName.isNull()) args << typeName;
        // The first recorded call carries the exact argument list. For isDevice this is item1
        // followed by eu.veltrano.devices.primitive.Device.
        QCOMPARE(host->calls().constFirst().args, args);

        // Only the exact text "true" is true.
        for (const QString &other : {u"TRUE"_s, u"True"_s, u"yes"_s, u"1"_s, u""_s, QString()}) {
            host->reply(method, other);
            // Each answer is asked about a different item, such as item-TRUE or item-null. This
            // keeps a cached answer for item1 or for an earlier variant from hiding the result, so
            // each variant really reaches the parsing of the host text.
            QVERIFY2(!wait(ask(question, u"item-"_s + (other.isNull() ? u"null"_s : other))), qPrintable(other));
        }
    }

    void typeOfItemIsCached()
    {
        // The item type is passed through as text, so ClockWidget comes back unchanged.
        host->reply(u"topologyItem::type"_s, u"ClockWidget"_s);
        QCOMPARE(wait(Type::ofItem(u"w1"_s)), u"ClockWidget"_s);
        QCOMPARE(wait(Type::ofItem(u"w1"_s)), u"ClockWidget"_s);
        // Type::instanceof sends its own host method, which is left unscripted here. It does not
        // reuse the cached type, which is why the type count below stays at one.
        QCOMPARE(wait(Type::instanceof(u"w1"_s, Type::widgetTypeName)), QString()); // unscripted: null
        // Two type lookups for the same item cost one host call.
        QCOMPARE(host->count(u"topologyItem::type"_s), 1);
        QCOMPARE(host->calls().constFirst().args, QStringList{u"w1"_s});
    }

    // Screens are looked up in the lists of all screens, visible or not.
    void screenTestsUseTheCachedListsOfAll()
    {
        // The lists of all fixed and all floating screens. The screen tests look up an id in these
        // and never call the visible variants.
        host->reply(u"house::fixedScreens"_s, uR"(["home", "cellar"])"_s);
        host->reply(u"house::floatingScreens"_s, uR"(["popup"])"_s);
        QVERIFY(wait(Type::isFixedScreen(u"cellar"_s)));
        QVERIFY(!wait(Type::isFixedScreen(u"popup"_s)));
        QVERIFY(wait(Type::isFloatingScreen(u"popup"_s)));
        QVERIFY(!wait(Type::isFloatingScreen(u"home"_s)));
        // Four tests made exactly two host calls, one per list, in the order the lists were first
        // needed. The second test on each list was answered from the cache.
        QCOMPARE(host->methods(), QStringList({u"house::fixedScreens"_s, u"house::floatingScreens"_s}));
    }

    void houseLists_data()
    {
        // Picks which House list list() calls.
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("onlyVisible");
        QTest::addColumn<QString>("method");
        // The "all" lists are cached, while each visible variant is a separate host method that is
        // asked every time.
        QTest::addColumn<bool>("cached");
        QTest::newRow("fixed, all") << u"fixedScreens"_s << false << u"house::fixedScreens"_s << true;
        QTest::newRow("fixed, visible") << u"fixedScreens"_s << true << u"house::visibleFixedScreens"_s << false;
        QTest::newRow("floating, all") << u"floatingScreens"_s << false << u"house::floatingScreens"_s << true;
        QTest::newRow("floating, visible") << u"floatingScreens"_s << true << u"house::visibleFloatingScreens"_s
                                           << false;
        QTest::newRow("menu, all") << u"floatingScreensInMenu"_s << false << u"house::floatingScreensInMenu"_s << true;
        QTest::newRow("menu, visible") << u"floatingScreensInMenu"_s << true
                                       << u"house::visibleFloatingScreensInMenu"_s << false;
        QTest::newRow("schedulers, all") << u"schedulers"_s << false << u"house::schedulers"_s << true;
        QTest::newRow("schedulers, visible") << u"schedulers"_s << true << u"house::visibleSchedulers"_s << false;
    }
    void houseLists()
    {
        QFETCH(QString, which);
        QFETCH(bool, onlyVisible);
        QFETCH(QString, method);
        QFETCH(bool, cached);
        // The answer is deliberately unsorted, so any reordering by the model would show in the
        // comparison below.
        host->reply(method, uR"(["s3", "s1", "s2"])"_s);
        const QStringList expected{u"s3"_s, u"s1"_s, u"s2"_s}; // the host's order
        QCOMPARE(wait(list(which, onlyVisible)), expected);
        QCOMPARE(wait(list(which, onlyVisible)), expected);
        // QStringList(n, method) holds n copies of the method name, so this checks both the count
        // and that no other method was called.
        QCOMPARE(host->methods(), QStringList(cached ? 1 : 2, method));
        // The list methods send no argument text at all.
        QCOMPARE(host->calls().constFirst().argText, u""_s);
    }

    void defaultsOfTheHouseLists()
    {
        host->reply(u"house::fixedScreens"_s, u"[]"_s);
        host->reply(u"house::floatingScreens"_s, u"[]"_s);
        host->reply(u"house::visibleFloatingScreensInMenu"_s, u"[]"_s);
        // The replies cover exactly what the calls below must send when called without arguments.
        // Three lists default to all screens, but floatingScreensInMenu defaults to the visible
        // variant.
        host->reply(u"house::schedulers"_s, u"[]"_s);
        (void)wait(House::fixedScreens());
        (void)wait(House::floatingScreens());
        (void)wait(House::floatingScreensInMenu());
        (void)wait(House::schedulers());
        QCOMPARE(host->methods(), QStringList({u"house::fixedScreens"_s, u"house::floatingScreens"_s,
                                               u"house::visibleFloatingScreensInMenu"_s, u"house::schedulers"_s}));
    }

    void houseListOfAWrongShapeFails_data()
    {
        // Each reply here must make the list call fail. Only a JSON array whose elements are all
        // strings is accepted.
        QTest::addColumn<QString>("reply");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << u""_s;
        QTest::newRow("not JSON") << u"[\"a\","_s;
        QTest::newRow("an object") << uR"({"ids": ["a"]})"_s;
        QTest::newRow("a bare text") << uR"("a")"_s;
        QTest::newRow("numbers") << u"[1, 2]"_s;
        QTest::newRow("a null element") << uR"(["a", null])"_s;
        QTest::newRow("nested array") << uR"(["a", ["b"]])"_s;
        // Two top-level values side by side are not one JSON document, so this fails like any
        // other text that does not parse.
        QTest::newRow("two values") << uR"(["a"], ["b"])"_s;
    }
    void houseListOfAWrongShapeFails()
    {
        QFETCH(QString, reply);
        // Uses the visible fixed-screen method, which is not cached, though each test already
        // starts with a new host.
        host->reply(u"house::visibleFixedScreens"_s, reply);
        // Reaching QFAIL would mean the malformed reply was accepted.
        try {
            (void)wait(House::fixedScreens(true));
            QFAIL("no error");
        } catch (const VeltranoError &e) {
            // The error text starts with the host method and a colon, so a failure names the call
            // that produced it.
            QVERIFY2(e.text().startsWith(u"house::visibleFixedScreens: "_s), qPrintable(e.text()));
        }
    }

    void hostErrorsReachTheCaller()
    {
        // A host error for the type test reaches the caller as a HostError and is not turned into
        // false.
        host->replyError(u"topologyItem::instanceof"_s, u"Unknown item x"_s);
        QVERIFY_THROWS_EXCEPTION(HostError, wait(Type::isDevice(u"x"_s)));
        host->replyError(u"house::fixedScreens"_s, u"No configuration"_s);
        // The error from the list lookup also passes through isFixedScreen unchanged.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(Type::isFixedScreen(u"x"_s)));
        // Failures are not cached: the next question asks again.
        host->reply(u"house::fixedScreens"_s, uR"(["x"])"_s);
        // The earlier failure left nothing in the cache, so this call asks again and gets the new
        // list.
        QVERIFY(wait(Type::isFixedScreen(u"x"_s)));
    }

    // Type's calls are made for its caller: a failing one names the caller's line.
    void typeQuestionsNameTheCallersLine()
    {
        host->replyError(u"topologyItem::type"_s, u"gone"_s);
        // Points two lines down, at the wait(Type::ofItem) call. Adding or removing a line between
        // here and that call breaks the comparison below.
        const int line = __LINE__ + 2;
        try {
            (void)wait(Type::ofItem(u"x"_s));
            QFAIL("no error");
        } catch (const HostError &e) {
            // where() is a source location taken at the caller. The failing host call is reported
            // with this test's line and file, not a line inside the model code.
            QCOMPARE(int(e.where().line()), line);
            QVERIFY(QString::fromUtf8(e.where().file_name()).endsWith(u"test_house_model.cpp"_s));
        }
    }

    void enumerationsByNameWithoutCase_data()
    {
        QTest::addColumn<QString>("text");
        // -1 means that the enumeration has no member for the text. Every row tries the text
        // against all four enumerations.
        QTest::addColumn<int>("widgetType"); // -1: none
        QTest::addColumn<int>("widgetSize");
        QTest::addColumn<int>("iconPosition");
        QTest::addColumn<int>("buttonHeight");
        // A declared name of one enumeration is unknown to the other three, as the -1 columns
        // show.
        QTest::newRow("widget type as declared") << u"ClimatixScheduler"_s << int(WidgetType::ClimatixScheduler) << -1
                                                 << -1 << -1;
        QTest::newRow("widget type lower") << u"advancedpresetswidget"_s << int(WidgetType::AdvancedPresetsWidget)
                                           << -1 << -1 << -1;
        QTest::newRow("widget type upper") << u"WEATHERWIDGET"_s << int(WidgetType::WeatherWidget) << -1 << -1 << -1;
        // Matching ignores case but keeps underscores. For example, fit_to_screen matches
        // FIT_TO_SCREEN, while BESTFIT matches nothing.
        QTest::newRow("size with underscores") << u"fit_to_screen"_s << -1 << int(WidgetSize::FIT_TO_SCREEN) << -1
                                               << -1;
        QTest::newRow("size best fit") << u"Best_Fit"_s << -1 << int(WidgetSize::BEST_FIT) << -1 << -1;
        QTest::newRow("icon position") << u"fill"_s << -1 << -1 << int(IconPosition::FILL) << -1;
        QTest::newRow("button height") << u"Half"_s << -1 << -1 << -1 << int(ButtonHeight::HALF);
        QTest::newRow("unknown") << u"Toaster"_s << -1 << -1 << -1 << -1;
        QTest::newRow("size without underscores") << u"BESTFIT"_s << -1 << -1 << -1 << -1;
        // Leading blanks are not trimmed, so " TOP" is not TOP. Empty and null texts match
        // nothing.
        QTest::newRow("blank around") << u" TOP"_s << -1 << -1 << -1 << -1;
        QTest::newRow("empty") << u""_s << -1 << -1 << -1 << -1;
        QTest::newRow("null") << QString() << -1 << -1 << -1 << -1;
    }
    void enumerationsByNameWithoutCase()
    {
        QFETCH(QString, text);
        QFETCH(int, widgetType);
        QFETCH(int, widgetSize);
        QFETCH(int, iconPosition);
        QFETCH(int, buttonHeight);
        // Turns an optional enumeration value into its integer, or -1 when it is empty, so it can
        // be compared with the data columns.
        auto index = [](auto value) { return value ? int(*value) : -1; };
        QCOMPARE(index(fromName<WidgetType>(text)), widgetType);
        QCOMPARE(index(fromName<WidgetSize>(text)), widgetSize);
        QCOMPARE(index(fromName<IconPosition>(text)), iconPosition);
        QCOMPARE(index(fromName<ButtonHeight>(text)), buttonHeight);
    }

    void everyEnumerationNameReadsBack()
    {
        // Each name is read with fromName and written back with nameOf, which must give the
        // declared spelling. The lower-case and mixed-case rows above therefore come back in this
        // form.
        const QStringList widgetTypes{
            u"AdvancedPresetsWidget"_s, u"AdvancedSchemaWidget"_s, u"AdvancedThermostat"_s, u"AlarmManagerDevice"_s,
            u"AlarmsWidget"_s,          u"AnalogDevice"_s,         u"ClimatixScheduler"_s,  u"ClockWidget"_s,
            u"FavoritesWidget"_s,       u"HeaderWidget"_s,         u"HtmlWidget"_s,         u"ImageWidget"_s,
            u"LinksWidget"_s,           u"NavigationWidget"_s,     u"PdfWidget"_s,          u"TrendsWidget"_s,
            u"WeatherWidget"_s};
        for (const QString &name : widgetTypes) {
            const auto type = fromName<WidgetType>(name);
            QVERIFY2(type, qPrintable(name));
            QCOMPARE(nameOf(*type), name);
        }
        // The sizes, icon positions and button heights are checked the same way. Here the read
        // value is used directly.
        for (const QString &name : {u"DEFAULT"_s, u"BEST_FIT"_s, u"FIT_TO_WIDTH"_s, u"FIT_TO_SCREEN"_s})
            QCOMPARE(nameOf(*fromName<WidgetSize>(name)), name);
        for (const QString &name : {u"LEFT"_s, u"RIGHT"_s, u"TOP"_s, u"BOTTOM"_s, u"FILL"_s})
            QCOMPARE(nameOf(*fromName<IconPosition>(name)), name);
        for (const QString &name : {u"NORMAL"_s, u"MEDIUM"_s, u"SMALL"_s, u"HALF"_s})
            QCOMPARE(nameOf(*fromName<ButtonHeight>(name)), name);
    }

    void infoEquality_data()
    {
        // A row carries only its position in the equality table. infoEquality rebuilds the table
        // and takes the record pair from there.
        QTest::addColumn<int>("index");
        const auto cases = equalityCases();
        for (int i = 0; i < int(cases.size()); ++i) QTest::newRow(cases[size_t(i)].name) << i;
    }
    void infoEquality()
    {
        QFETCH(int, index);
        const EqualityCase c = equalityCases()[size_t(index)];
        // Equality must hold the same in both directions, including between records of different
        // kinds.
        QCOMPARE(*c.a == *c.b, c.equal);
        QCOMPARE(*c.b == *c.a, c.equal);
        QCOMPARE(*c.a != *c.b, !c.equal);
        // Every record equals itself. This rules out fields such as NaN weights that would compare
        // unequal.
        QVERIFY(*c.a == *c.a);
        // sameInfo, which takes the shared pointers, must agree with comparing the records they
        // point to.
        QCOMPARE(sameInfo(c.a, c.b), c.equal);
    }

    void infoListsCompareByValue()
    {
        const auto w = [](const char *id, WidgetSize size) -> TopologyInfoPtr {
            return std::make_shared<const WidgetInfo>(QString::fromLatin1(id), QString(), WidgetType::HtmlWidget,
                                                      false, size);
        };
        const QList<TopologyInfoPtr> a{w("w1", WidgetSize::DEFAULT), w("w2", WidgetSize::DEFAULT)};
        // The first elements differ only in size, which widget equality ignores, so the lists
        // count as the same.
        QVERIFY(sameInfos(a, {w("w1", WidgetSize::BEST_FIT), w("w2", WidgetSize::DEFAULT)}));
        // The same records in another order count as different, so lists compare element by
        // element in order.
        QVERIFY(!sameInfos(a, {w("w2", WidgetSize::DEFAULT), w("w1", WidgetSize::DEFAULT)}));
        QVERIFY(!sameInfos(a, {w("w1", WidgetSize::DEFAULT)}));
        // A null element against a real record is unequal.
        QVERIFY(!sameInfos(a, {w("w1", WidgetSize::DEFAULT), nullptr}));
        // Two null pointers count as the same record.
        QVERIFY(sameInfo(nullptr, nullptr));
    }

    void stateInfoEqualityAndJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        // When true, fromJson must throw and the label and color columns are not used.
        QTest::addColumn<bool>("fails");
        QTest::newRow("both") << uR"({"label": "On", "color": "#00ff00"})"_s << u"On"_s << u"#00ff00"_s << false;
        QTest::newRow("empty object") << u"{}"_s << QString() << QString() << false;
        // JSON null members read the same as missing ones, giving null strings.
        QTest::newRow("null members") << uR"({"label": null, "color": null})"_s << QString() << QString() << false;
        QTest::newRow("extra member") << uR"({"label": "Off", "color": "#000", "x": 1})"_s << u"Off"_s << u"#000"_s
                                      << false;
        // A member of the wrong type fails instead of being skipped. Only a JSON object is
        // accepted, so an array or a bare null fails as well.
        QTest::newRow("label a number") << uR"({"label": 1, "color": "#000"})"_s << QString() << QString() << true;
        QTest::newRow("color an object") << uR"({"label": "x", "color": {}})"_s << QString() << QString() << true;
        QTest::newRow("an array") << uR"(["On", "#0f0"])"_s << QString() << QString() << true;
        QTest::newRow("null") << u"null"_s << QString() << QString() << true;
    }
    void stateInfoEqualityAndJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)StateInfo::fromJson(::json(json)));
            return;
        }
        // ::json is the file-scope helper. The QString column named json shadows it inside this
        // function.
        const StateInfo state = StateInfo::fromJson(::json(json));
        QVERIFY(state == StateInfo(label, color));
        // A missing label stays a null string and is not turned into an empty one, so the two can
        // be told apart.
        QCOMPARE(state.label().isNull(), label.isNull());
        // Label and color both take part in equality. Appending "x" to one field must break it,
        // even when that field was null and becomes just "x".
        QVERIFY(!(state == StateInfo(label + u"x"_s, color)));
        QVERIFY(!(state == StateInfo(label, color + u"x"_s)));
    }

    // The read-only state is asked every time, the rest through the cache,
    // one after another in a fixed order.
    void deviceInfoFrom()
    {
        // Every fact a device record needs is scripted, so the order of calls and the values can
        // both be checked.
        host->reply(u"device::readOnly"_s, u"true"_s);
        host->reply(u"topologyItem::controller"_s, u"plc7"_s);
        host->reply(u"topologyItem::buttonWidth"_s, u"2"_s);
        host->reply(u"topologyItem::iconPosition"_s, u"left"_s);
        host->reply(u"topologyItem::showName"_s, u"true"_s);
        host->reply(u"topologyItem::hasDynamicVisibility"_s, u"false"_s);
        // The builder asks one fact after another, as the order below shows. The read-only state
        // comes first and is the one fact fetched again on a later build.
        const DeviceInfo info = wait(DeviceInfo::from(u"d1"_s));
        const QStringList order{u"device::readOnly"_s,           u"topologyItem::controller"_s,
                                u"topologyItem::buttonWidth"_s,  u"topologyItem::iconPosition"_s,
                                u"topologyItem::showName"_s,     u"topologyItem::hasDynamicVisibility"_s};
        QCOMPARE(host->methods(), order);
        // Every call sends only the device id.
        for (const FakeHost::Call &c : host->calls()) QCOMPARE(c.args, QStringList{u"d1"_s});
        // The last three arguments are show name true, dynamic visibility false and read-only
        // true, matching the scripted answers.
        QVERIFY(info == DeviceInfo(u"d1"_s, u"plc7"_s, 2, IconPosition::LEFT, true, false, true));
        QCOMPARE(info.controller(), u"plc7"_s);
        QCOMPARE(info.buttonWidth(), std::optional<int>(2));
        QVERIFY(info.readOnly());

        // Again: only the read-only state costs a host call, and a change of it shows.
        host->clear();
        host->reply(u"device::readOnly"_s, u"false"_s);
        const DeviceInfo again = wait(DeviceInfo::from(u"d1"_s));
        // Controller, width, icon position, name and visibility came from the cache, and only the
        // read-only state was asked again.
        QCOMPARE(host->methods(), QStringList{u"device::readOnly"_s});
        QVERIFY(!again.readOnly());
        // The read-only flag counts for equality, so the change made the two records unequal.
        QVERIFY(!(again == info));
    }

    void deviceInfoReadsLooseAnswers_data()
    {
        // The answer text for the button width. A width is taken only when the text is a whole
        // number that fits an int.
        QTest::addColumn<QString>("buttonWidth");
        QTest::addColumn<int>("width"); // -1: none
        // The icon position is read by name without case, as fromName does.
        QTest::addColumn<QString>("iconPosition");
        QTest::addColumn<int>("position"); // -1: none
        QTest::newRow("number and name") << u"3"_s << 3 << u"BOTTOM"_s << int(IconPosition::BOTTOM);
        QTest::newRow("null answers") << QString() << -1 << QString() << -1;
        QTest::newRow("empty answers") << u""_s << -1 << u""_s << -1;
        QTest::newRow("a fraction, an unknown name") << u"1.5"_s << -1 << u"CENTER"_s << -1;
        QTest::newRow("a word") << u"wide"_s << -1 << u"right"_s << int(IconPosition::RIGHT);
        // A number beyond the int range gives no width, not a wrapped value.
        QTest::newRow("beyond int") << u"99999999999"_s << -1 << u"top"_s << int(IconPosition::TOP);
    }
    void deviceInfoReadsLooseAnswers()
    {
        QFETCH(QString, buttonWidth);
        QFETCH(int, width);
        QFETCH(QString, iconPosition);
        QFETCH(int, position);
        // Only these two methods are scripted. The other facts get a null answer, which gives the
        // null controller and the false show-name flag checked below.
        host->reply(u"topologyItem::buttonWidth"_s, buttonWidth);
        host->reply(u"topologyItem::iconPosition"_s, iconPosition);
        const DeviceInfo info = wait(DeviceInfo::from(u"d1"_s));
        QCOMPARE(info.buttonWidth() ? *info.buttonWidth() : -1, width);
        QCOMPARE(info.iconPosition() ? int(*info.iconPosition()) : -1, position);
        QVERIFY(info.controller().isNull());
        QVERIFY(!info.showName());
    }

    void eulaNeedsNoHost()
    {
        // The id eula is built with no host call at all, as a PDF widget of default size with no
        // header and no controller.
        const WidgetInfoPtr info = wait(WidgetInfo::from(u"eula"_s));
        QCOMPARE(host->calls().size(), 0);
        QVERIFY(!dynamic_cast<const AlarmWidgetInfo *>(info.get()));
        QCOMPARE(info->id(), u"eula"_s);
        QCOMPARE(info->type(), std::optional(WidgetType::PdfWidget));
        QVERIFY(!info->showHeader());
        QCOMPARE(info->size(), std::optional(WidgetSize::DEFAULT));
        QVERIFY(info->controller().isNull());
    }

    void widgetInfoFrom()
    {
        // The type is lower case here. It is still read as TrendsWidget, since enumeration names
        // are matched without case.
        host->reply(u"topologyItem::type"_s, u"trendswidget"_s);
        host->reply(u"topologyItem::controller"_s, u"plc2"_s);
        host->reply(u"groupOrWidget::showHeader"_s, u"true"_s);
        host->reply(u"topologyItem::size"_s, u"FIT_TO_WIDTH"_s);
        const WidgetInfoPtr info = wait(WidgetInfo::from(u"w5"_s));
        // Exactly four host calls are made, in this order. No item facts such as width or icon
        // position are asked for a widget.
        QCOMPARE(host->methods(), QStringList({u"topologyItem::type"_s, u"topologyItem::controller"_s,
                                               u"groupOrWidget::showHeader"_s, u"topologyItem::size"_s}));
        QVERIFY(!dynamic_cast<const AlarmWidgetInfo *>(info.get()));
        QCOMPARE(info->type(), std::optional(WidgetType::TrendsWidget));
        QCOMPARE(info->controller(), u"plc2"_s);
        QVERIFY(info->showHeader());
        QCOMPARE(info->size(), std::optional(WidgetSize::FIT_TO_WIDTH));
        // A widget's own button is fixed, whatever the host says of the item.
        QCOMPARE(info->buttonWidth(), std::optional(1));
        QCOMPARE(info->iconPosition(), std::optional(IconPosition::TOP));
        QVERIFY(info->showName());
        QVERIFY(!info->hasDynamicVisibility());

        // A second build costs nothing: every fact is cached.
        host->clear();
        // The rebuilt record equals the first one and made no host call.
        QVERIFY(*wait(WidgetInfo::from(u"w5"_s)) == *info);
        QCOMPARE(host->calls().size(), 0);
    }

    void widgetInfoOfAnUnknownType()
    {
        // A type text that is no WidgetType gives a record with no type.
        host->reply(u"topologyItem::type"_s, u"BinaryDevice"_s);
        const WidgetInfoPtr info = wait(WidgetInfo::from(u"b1"_s));
        QVERIFY(!info->type());
        // No size answer is scripted, so the size is empty too.
        QVERIFY(!info->size());
    }

    void alarmTilesGiveAlarmWidgetInfo_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("alarms widget") << u"AlarmsWidget"_s;
        // Both alarm tile types give an alarm record, however the type text is cased.
        QTest::newRow("alarm manager, any case") << u"alarmmanagerdevice"_s;
    }
    void alarmTilesGiveAlarmWidgetInfo()
    {
        QFETCH(QString, type);
        host->reply(u"topologyItem::type"_s, type);
        host->reply(u"alarms::isHistory"_s, u"true"_s);
        host->reply(u"topologyItem::controller"_s, u"plc3"_s);
        const WidgetInfoPtr info = wait(WidgetInfo::from(u"al1"_s));
        // An alarm tile asks its type, then its history flag, then its controller. It sends no
        // header or size call.
        QCOMPARE(host->methods(),
                 QStringList({u"topologyItem::type"_s, u"alarms::isHistory"_s, u"topologyItem::controller"_s}));
        const auto *alarm = dynamic_cast<const AlarmWidgetInfo *>(info.get());
        QVERIFY(alarm);
        QVERIFY(alarm->history());
        QCOMPARE(alarm->controller(), u"plc3"_s);
        // Both accepted type texts come out as AlarmManagerDevice, with header off and the default
        // size.
        QCOMPARE(alarm->type(), std::optional(WidgetType::AlarmManagerDevice));
        QVERIFY(!alarm->showHeader());
        QCOMPARE(alarm->size(), std::optional(WidgetSize::DEFAULT));
        // Equal to any alarm tile of the same id and history, whatever its controller.
        QVERIFY(*info == AlarmWidgetInfo(u"al1"_s, u"other"_s, true));
        QVERIFY(!(*info == AlarmWidgetInfo(u"al1"_s, u"plc3"_s, false)));
    }

    void deviceGroupInfoFrom()
    {
        host->reply(u"group::buttonHeight"_s, u"medium"_s);
        host->reply(u"group::horizontalWeight"_s, u"2"_s);
        host->reply(u"group::backButton"_s, u"true"_s);
        host->reply(u"group::closeButton"_s, u"false"_s);
        host->reply(u"topologyItem::iconPosition"_s, u"RIGHT"_s);
        host->reply(u"topologyItem::hasDynamicVisibility"_s, u"true"_s);
        // The device set is given by the caller, not asked of the host, and is kept in the order
        // given.
        const QStringList run{u"d2"_s, u"d1"_s};
        const DeviceGroupInfo info = wait(DeviceGroupInfo::from(u"g1"_s, run));
        // Six group facts are fetched in a fixed order, each with only the group id.
        QCOMPARE(host->methods(), QStringList({u"group::buttonHeight"_s, u"group::horizontalWeight"_s,
                                               u"group::backButton"_s, u"group::closeButton"_s,
                                               u"topologyItem::iconPosition"_s,
                                               u"topologyItem::hasDynamicVisibility"_s}));
        for (const FakeHost::Call &c : host->calls()) QCOMPARE(c.args, QStringList{u"g1"_s});
        QCOMPARE(info.deviceSet(), std::optional(run));
        QCOMPARE(info.buttonHeight(), std::optional(ButtonHeight::MEDIUM));
        QCOMPARE(info.horizontalWeight(), 2.0);
        QVERIFY(info.showBackButton());
        QVERIFY(!info.showCloseButton());
        QCOMPARE(info.iconPosition(), std::optional(IconPosition::RIGHT));
        QVERIFY(info.hasDynamicVisibility());
        // A group always shows its name and has neither a controller nor a button width.
        QVERIFY(info.showName());
        QVERIFY(info.controller().isNull());
        QVERIFY(!info.buttonWidth());

        // The same group without a run: all cached, and a different record.
        host->clear();
        // Without a device set, every host fact comes from the cache. The record still differs,
        // because the device set is part of equality.
        const DeviceGroupInfo whole = wait(DeviceGroupInfo::from(u"g1"_s, std::nullopt));
        QCOMPARE(host->calls().size(), 0);
        QVERIFY(!whole.deviceSet());
        QVERIFY(!(whole == info));
    }

    void groupWeight_data()
    {
        QTest::addColumn<QString>("answer");
        // The expected weight. Any answer that is not a finite decimal number written with a point
        // gives 1.0.
        QTest::addColumn<double>("weight");
        QTest::newRow("2.5") << u"2.5"_s << 2.5;
        QTest::newRow("whole") << u"3"_s << 3.0;
        QTest::newRow("empty") << u""_s << 1.0;
        QTest::newRow("null") << QString() << 1.0;
        QTest::newRow("a word") << u"wide"_s << 1.0;
        QTest::newRow("comma decimal") << u"2,5"_s << 1.0;
        // Not a number either: NaN would make the record unequal to itself.
        QTest::newRow("NaN") << u"NaN"_s << 1.0;
        QTest::newRow("infinity") << u"inf"_s << 1.0;
    }
    void groupWeight()
    {
        QFETCH(QString, answer);
        QFETCH(double, weight);
        host->reply(u"group::horizontalWeight"_s, answer);
        const DeviceGroupInfo info = wait(DeviceGroupInfo::from(u"g1"_s, std::nullopt));
        QCOMPARE(info.horizontalWeight(), weight);
        // A second build from the cache must equal the first, which a NaN weight would break.
        QVERIFY(info == wait(DeviceGroupInfo::from(u"g1"_s, std::nullopt)));
    }

    void buildersFailWithTheHostCall()
    {
        // The read-only state is asked first and succeeds. The controller is unscripted and reads
        // as null, then the width call fails.
        host->reply(u"device::readOnly"_s, u"false"_s);
        // The failing call's HostError reaches the caller of the builder unchanged.
        host->replyError(u"topologyItem::buttonWidth"_s, u"no such item"_s);
        QVERIFY_THROWS_EXCEPTION(HostError, wait(DeviceInfo::from(u"d1"_s)));
        // It stopped at the failing call.
        QCOMPARE(host->methods().constLast(), u"topologyItem::buttonWidth"_s);

        host->replyError(u"topologyItem::size"_s, u"no such item"_s);
        // The widget builder fails when the size call fails, after its type, controller and header
        // calls.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(WidgetInfo::from(u"w1"_s)));
        host->replyError(u"group::closeButton"_s, u"no such item"_s);
        // The group builder fails when the close button call fails, partway through its list of
        // facts.
        QVERIFY_THROWS_EXCEPTION(HostError, wait(DeviceGroupInfo::from(u"g1"_s, std::nullopt)));
    }

    void linkFromJson()
    {
        // The translation the host returns for the link's name.
        host->reply(u"translations::config"_s, u"Wetterdienst"_s);
        // (Kept on one line: the meta-object compiler misreads raw strings over several lines.)
        const QString text = uR"({"uid": "L-1", "url": "https://weather.example", "name": "Weather service", "icon": "weather", "color": "#123456"})"_s;
        // Parsing the link sends one host call, which translates its name.
        const LinkInfo link = wait(LinkInfo::fromJson(json(text)));
        QCOMPARE(host->methods(), QStringList{u"translations::config"_s});
        // The name is translated from the text given in the JSON.
        QCOMPARE(host->calls().constFirst().args, QStringList{u"Weather service"_s});
        // The translated name replaces the given one in the record. The uid becomes the record's
        // id.
        QVERIFY(link == LinkInfo(u"L-1"_s, u"https://weather.example"_s, u"Wetterdienst"_s, u"weather"_s, u"#123456"_s));
        QCOMPARE(link.id(), u"L-1"_s);
        QCOMPARE(link.name(), u"Wetterdienst"_s);
        // A link is never read-only.
        QVERIFY(!link.readOnly());
    }

    void linkOfAWrongShapeFails_data()
    {
        // Each row is missing a member or has one of the wrong type. Every field must be a string,
        // and null counts as wrong.
        QTest::addColumn<QString>("json");
        QTest::newRow("not an object") << uR"(["L-1"])"_s;
        QTest::newRow("null") << u"null"_s;
        QTest::newRow("uid missing") << uR"({"url": "u", "name": "n", "icon": "i", "color": "c"})"_s;
        QTest::newRow("uid a number") << uR"({"uid": 7, "url": "u", "name": "n", "icon": "i", "color": "c"})"_s;
        QTest::newRow("name null") << uR"({"uid": "L", "url": "u", "name": null, "icon": "i", "color": "c"})"_s;
        QTest::newRow("color a truth value")
            << uR"({"uid": "L", "url": "u", "name": "n", "icon": "i", "color": true})"_s;
    }
    void linkOfAWrongShapeFails()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(VeltranoError, wait(LinkInfo::fromJson(::json(json))));
        // A malformed link fails before any host call, so no translation is asked for.
        QCOMPARE(host->calls().size(), 0);
    }

    void isToday_data()
    {
        // Every row is built from the current local date.
        const QDate today = QDate::currentDate();
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<bool>("expected");
        // The current time is today by definition.
        QTest::newRow("now") << QDateTime::currentDateTime() << true;
        QTest::newRow("early this morning") << QDateTime(today, QTime(0, 0, 1)) << true;
        QTest::newRow("late tonight") << QDateTime(today, QTime(23, 59, 59)) << true;
        // One second before midnight of yesterday and midnight at the start of tomorrow lie just
        // outside today.
        QTest::newRow("late yesterday evening") << QDateTime(today.addDays(-1), QTime(23, 59, 59)) << false;
        QTest::newRow("tomorrow at midnight") << QDateTime(today.addDays(1), QTime(0, 0)) << false;
        // Rows with the same day in another month or year check that the whole date counts, not
        // only the day of the month.
        QTest::newRow("this day last year") << QDateTime(today.addYears(-1), QTime(12, 0)) << false;
        QTest::newRow("this day next month") << QDateTime(today.addMonths(1), QTime(12, 0)) << false;
        // Given in UTC, counted by the local calendar day.
        QTest::newRow("local noon written in UTC") << QDateTime(today, QTime(12, 0)).toUTC() << true;
        // An invalid time is never today.
        QTest::newRow("invalid") << QDateTime() << false;
    }
    void isToday()
    {
        QFETCH(QDateTime, time);
        QFETCH(bool, expected);
        // The test is by the local calendar day, as the UTC row shows.
        QCOMPARE(DateHelpers::isToday(time), expected);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so the model tests need no window or
// display.
QTEST_GUILESS_MAIN(TestHouseModel)
#include "test_house_model.moc"
