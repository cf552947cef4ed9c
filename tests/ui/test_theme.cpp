// Brand, customer and theme: hex colour texts (also the older form of
// configurations), contrast, the brand table, the configuration theme read
// from the host and its launcher variant, the colours views draw where a
// configuration gives none, the base themes, layout sizes, fonts and icon
// code points.
#include "fake_host.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "ui/app_theme.h"
#include "ui/font.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/theme.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"
#include "wait_task.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontInfo>
#include <QRawFont>
#include <QSignalSpy>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// "#aarrggbb", or "null".
QString show(const std::optional<QColor> &color) { return color ? color->name(QColor::HexArgb) : u"null"_s; }

// Every field of the configuration theme in the order the host is asked.
const QStringList kThemeMethods = {
    u"theme::baseStyle"_s,
    u"theme::backgroundColor"_s,
    u"theme::buttonPassiveInsideColor"_s,
    u"theme::buttonPassiveBorderColor"_s,
    u"theme::buttonActiveBorderColor"_s,
    u"theme::actionBarActiveColor"_s,
    u"theme::actionBarPassiveColor"_s,
    u"theme::actionBarActiveItemColor"_s,
    u"theme::actionBarPassiveItemColor"_s,
    u"theme::headerBackgroundColor"_s,
    u"theme::headerForegroundColor"_s,
    u"theme::warningBackgroundColor"_s,
    u"theme::warningForegroundColor"_s,
    u"theme::schedulerBackgroundColor"_s,
    u"theme::schedulerForegroundColor"_s,
    u"theme::textColor"_s,
    u"theme::iconColor"_s,
    u"theme::dialogItemColor"_s,
    u"theme::iconFullColor"_s,
    u"theme::schedulersScreen"_s,
    u"theme::schedulersDropdown"_s,
    u"theme::floatingAlarmsReset"_s,
    u"theme::screenTabs"_s,
};

// The colour fields in the same order, for checking which ones a load changed.
QList<std::optional<QColor> *> colourFields()
{
    // Each entry is the address of a static ConfigTheme field, so writing through it changes the
    // live theme state. The order is that of kThemeMethods without the leading baseStyle: entry i
    // belongs to method i + 1. The 17 entries must stay in step with the 17 rows that
    // resolvedColours_data pins with its static_assert.
    return {&ConfigTheme::backgroundColor,          &ConfigTheme::buttonPassiveInsideColor,
            &ConfigTheme::buttonPassiveBorderColor, &ConfigTheme::buttonActiveBorderColor,
            &ConfigTheme::actionBarActiveColor,     &ConfigTheme::actionBarPassiveColor,
            &ConfigTheme::actionBarActiveItemColor, &ConfigTheme::actionBarPassiveItemColor,
            &ConfigTheme::headerBackgroundColor,    &ConfigTheme::headerForegroundColor,
            &ConfigTheme::warningBackgroundColor,   &ConfigTheme::warningForegroundColor,
            &ConfigTheme::schedulerBackgroundColor, &ConfigTheme::schedulerForegroundColor,
            &ConfigTheme::textColor,                &ConfigTheme::iconColor,
            &ConfigTheme::dialogItemColor};
}
} // namespace

// Tests brands, customers and the configuration theme through a FakeHost that answers named host
// methods with scripted text, errors or nothing. All of this state is static, so init puts every
// piece back before each test and gives MC a new host channel.
class TestTheme : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Log lines travel without waiting: a marker line sent last has arrived
    // once every line before it has.
    QStringList logsAfterFlush(const QString &level)
    {
        // The counter makes every marker line unique. A repeated text could match a marker that is
        // already in the log and return before the newer lines have arrived.
        static int marker = 0;
        const QString text = u"flush "_s + QString::number(++marker);
        Log::info(text);
        // If the marker never arrives, the result is a single sentinel line. A check that expects
        // no lines then fails instead of passing on a log that was only partly delivered.
        if (!host->waitForLog(u"info"_s, text)) return {u"log marker lost"_s};
        return host->logs(level);
    }

private slots:
    // Loads the bundled fonts once for the whole case, so the font and icon tests find their
    // families; fontsResolveToInstalledFaces calls it again only to get its report.
    void initTestCase() { Fonts::load(); }

    void init()
    {
        // Resets every static the tests change (desktop and width overrides, theme fields, brand,
        // customer, language), so no test depends on the one before it.
        GC::resetForTest();
        GC::setDesktopOverride(std::nullopt);
        LayoutUtils::setScreenWidthOverride(std::nullopt);
        ConfigTheme::resetForTest();
        // The default brand code with registration off; setForTest sets it without any host call.
        AppBrand::setForTest(u"VELTRANO"_s, false);
        Customer::setForTest(QString());
        Translation::systemLanguage = u"en"_s;
        // The host is created before MC::init because MC binds to this host's channel. The
        // previous host was destroyed in cleanup, so nothing reaches the old one.
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
    }
    void cleanup() { host.reset(); }

    // Both parsers read the digits as 0xAARRGGBB. They differ only on eight digits ending in FF:
    // the configuration parser takes these as RRGGBBAA and moves the alpha to the front. For
    // example, "#FF0000FF" reads as opaque blue in plain form but as opaque red in configuration
    // form.
    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");  // UiUtils::hexToColor
        QTest::addColumn<QString>("config"); // ConfigTheme::hexToColor
        QTest::addColumn<bool>("warns");
        QTest::addColumn<bool>("fixes"); // the older-form line at debug
        QTest::newRow("six digits with #") << u"#123456"_s << u"#ff123456"_s << u"#ff123456"_s << false << false;
        QTest::newRow("six digits") << u"123456"_s << u"#ff123456"_s << u"#ff123456"_s << false << false;
        QTest::newRow("lower case") << u"#abcdef"_s << u"#ffabcdef"_s << u"#ffabcdef"_s << false << false;
        // Every '#' is stripped, not only a leading one, so the digits 123456 remain and are read
        // as six digits.
        QTest::newRow("every # removed") << u"#12#34#56"_s << u"#ff123456"_s << u"#ff123456"_s << false << false;
        QTest::newRow("alpha first") << u"#80FF0000"_s << u"#80ff0000"_s << u"#80ff0000"_s << false << false;
        QTest::newRow("alpha last, older form") << u"#FF0000FF"_s << u"#ff0000ff"_s << u"#ffff0000"_s << false << true;
        QTest::newRow("older form, lower case") << u"#00ff00ff"_s << u"#00ff00ff"_s << u"#ff00ff00"_s << false << true;
        // Six digits are opaque already: a blue of FF is not an alpha at the end.
        QTest::newRow("six digits ending in FF") << u"#0000FF"_s << u"#ff0000ff"_s << u"#ff0000ff"_s << false << false;
        // Only exactly six digits gain an opaque alpha. Three digits are not expanded: 0xFFF keeps
        // alpha 00 and reads as #00000fff.
        QTest::newRow("short text is a number") << u"#FFF"_s << u"#00000fff"_s << u"#00000fff"_s << false << false;
        // Nine digits fit a 64-bit number. Only the low 32 bits are kept: 0x1FF123456 becomes
        // 0xFF123456, which is opaque.
        QTest::newRow("long text keeps the low 32 bits")
            << u"#1FF123456"_s << u"#ff123456"_s << u"#ff123456"_s << false << false;
        QTest::newRow("not hexadecimal") << u"#GG0000"_s << u"null"_s << u"null"_s << true << false;
        QTest::newRow("space inside") << u"#12 456"_s << u"null"_s << u"null"_s << true << false;
        QTest::newRow("only #") << u"#"_s << u"null"_s << u"null"_s << true << false;
        // Seventeen digits overflow 64 bits, so the text is rejected with a warning, the same as
        // for a non-hex digit.
        QTest::newRow("beyond 64 bits") << u"#11223344556677889"_s << u"null"_s << u"null"_s << true << false;
        // Empty and null texts give null silently, while "#" alone warns. Emptiness is checked
        // before the '#' is removed.
        QTest::newRow("empty") << u""_s << u"null"_s << u"null"_s << false << false;
        QTest::newRow("null") << QString() << u"null"_s << u"null"_s << false << false;
    }
    // Runs one text through both parsers. The host log is cleared in between, so each half counts
    // only its own warning and debug lines.
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, config);
        QFETCH(bool, warns);
        QFETCH(bool, fixes);
        QCOMPARE(show(UiUtils::hexToColor(text)), plain);
        QStringList warnLines = logsAfterFlush(u"warn"_s);
        QCOMPARE(warnLines.size(), warns ? 1 : 0);
        if (warns) QVERIFY2(warnLines.constFirst().contains(u"Could not parse color "_s + text + u": "_s), qPrintable(warnLines.constFirst()));
        // The plain parser never writes the older-form debug line, even for texts the
        // configuration parser would reorder.
        QVERIFY(logsAfterFlush(u"debug"_s).filter(u"Fixing color"_s).isEmpty()); // only configuration colours

        host->clear();
        QCOMPARE(show(ConfigTheme::hexToColor(text)), config);
        QCOMPARE(logsAfterFlush(u"warn"_s).size(), warns ? 1 : 0);
        const QStringList fixing = logsAfterFlush(u"debug"_s).filter(u"Fixing color"_s);
        QCOMPARE(fixing.size(), fixes ? 1 : 0);
        // The debug line quotes the text as it was given, including the '#', not the reordered
        // result.
        if (fixes) QVERIFY(fixing.constFirst().endsWith(u"Fixing color "_s + text + u" with alpha at the end (Veltrano v0)"_s));
    }

    // A presence check only: any non-empty text counts, even "x", which would not parse as a
    // colour.
    void hasColor()
    {
        QVERIFY(UiUtils::hasColor(u"#000000"_s));
        QVERIFY(UiUtils::hasColor(u"x"_s));
        QVERIFY(!UiUtils::hasColor(u""_s));
        QVERIFY(!UiUtils::hasColor(QString()));
    }

    // Ratio = (lighter luminance + 0.05) / (darker luminance + 0.05). Black has luminance 0 and
    // white 1, so the ratio is 1.05 / 0.05 = 21 in either order. Equal colours always give 1.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
        // Published reference values of the guidelines' formula.
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        // Red's luminance is 0.2126, so 1.05 / 0.2626 ≈ 4.0. Blue's is 0.0722, so against black
        // (0.0722 + 0.05) / 0.05 ≈ 2.44.
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("pure blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
        // Alpha 10 would make black nearly invisible, yet the ratio is still 21: only the RGB
        // channels are used.
        QTest::newRow("alpha does not count") << QColor(0, 0, 0, 10) << QColor(Qt::white) << 21.0;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The tolerance covers reference values that are rounded to two decimals; the message
        // shows the computed ratio when the check fails.
        QVERIFY2(qAbs(UiUtils::calculateContrast(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(UiUtils::calculateContrast(a, b))));
    }

    void contrastColour_data()
    {
        QTest::addColumn<QString>("background"); // hex, or "null"
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("expected");
        // No ground to read on: the preferred colour as it is, null too.
        QTest::newRow("no background") << u"null"_s << u"#ff123456"_s << u"#ff123456"_s;
        QTest::newRow("no background, no preference") << u"null"_s << u"null"_s << u"null"_s;
        // A ground with alpha 0 counts as no ground, so even white is kept.
        QTest::newRow("transparent background") << u"#00000000"_s << u"#ffffffff"_s << u"#ffffffff"_s;
        // No preference means black.
        QTest::newRow("white ground, black preferred by default") << u"#ffffffff"_s << u"null"_s << u"#ff000000"_s;
        // Black on black has ratio 1, so the default black preference is replaced by white.
        QTest::newRow("black ground, black cannot be read") << u"#ff000000"_s << u"null"_s << u"#ffffffff"_s;
        // #A0A0A0: white reaches 2.62, enough for a lighter colour (2.33) ...
        QTest::newRow("mid grey, white preferred") << u"#ffa0a0a0"_s << u"#ffffffff"_s << u"#ffffffff"_s;
        // ... while a darker colour needs 2.66.
        QTest::newRow("mid grey, red preferred") << u"#ffa0a0a0"_s << u"#ffff0000"_s << u"#ff000000"_s;
        // Yellow on #202020 is readable, so the preference is returned unchanged.
        QTest::newRow("readable preferred kept") << u"#ff202020"_s << u"#ffffff00"_s << u"#ffffff00"_s;
        // #505050 on #404040 is too close to read; white replaces it.
        QTest::newRow("dark ground, unreadable preferred") << u"#ff404040"_s << u"#ff505050"_s << u"#ffffffff"_s;
        // #808080 against red: neither black (5.3) nor white (3.9) reaches 7, black reaches 2.66.
        QTest::newRow("neither reaches 7") << u"#ff808080"_s << u"#ffff0000"_s << u"#ff000000"_s;
        // Alpha 0x80 is not 0, so the ground counts as black. The black preference is then
        // unreadable and white is chosen.
        QTest::newRow("half transparent counts as a ground") << u"#80000000"_s << u"#ff000000"_s << u"#ffffffff"_s;
    }
    // "null" becomes nullopt before the call. Other texts go through the plain parser, so eight
    // digits are AARRGGBB.
    void contrastColour()
    {
        QFETCH(QString, background);
        QFETCH(QString, preferred);
        QFETCH(QString, expected);
        // "null" is caught here, not parsed, because the parser would log a warning for it.
        const auto colour = [](const QString &s) { return s == u"null"_s ? std::nullopt : UiUtils::hexToColor(s); };
        QCOMPARE(show(UiUtils::getContrastColor(colour(background), colour(preferred))), expected);
    }

    // makeTransparent replaces the alpha with 0x30 whatever it was, and a missing colour gives
    // alpha 0. The chart helpers force an opaque alpha and pass null through.
    void transparentAndChartColours()
    {
        QCOMPARE(UiUtils::makeTransparent(QColor(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56, 0x30));
        QCOMPARE(UiUtils::makeTransparent(QColor(0x12, 0x34, 0x56, 0x80)), QColor(0x12, 0x34, 0x56, 0x30));
        QCOMPARE(UiUtils::makeTransparent(std::nullopt).alpha(), 0);
        QCOMPARE(show(UiUtils::chartsColor(QColor(0x12, 0x34, 0x56, 0x10))), u"#ff123456"_s);
        QCOMPARE(show(UiUtils::chartsColor(std::nullopt)), u"null"_s);
        // "#40ABCDEF" is parsed as AARRGGBB, and the 0x40 alpha is then raised to ff.
        QCOMPARE(show(UiUtils::chartsColorFromHex(u"#40ABCDEF"_s)), u"#ffabcdef"_s);
        QCOMPARE(show(UiUtils::chartsColorFromHex(u"nope"_s)), u"null"_s);
        // U+FE0E after the triangle asks for text presentation. fontsResolveToInstalledFaces
        // checks that the symbol font then draws it outside the colour emoji face.
        QCOMPARE(UiUtils::ARROW, QString(QChar(0x25B6)) + QChar(0xFE0E));
    }

    // An unknown code and a lower-case code both get the fallback row's values but still report
    // branded. Only the exact code of the fallback row reports unbranded, so codes match
    // case-sensitively.
    void brandTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("primaryDark");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("demo");
        QTest::addColumn<bool>("branded");
        QTest::newRow("BRISKO") << u"BRISKO"_s << u"Brisko"_s << u"#0082cc"_s << u"#00609b"_s
                                << u"assets/brand_launcher_logo_brisko.svg"_s << u"C-DEMO-BRIS-KO01"_s << true;
        QTest::newRow("MERU") << u"MERU"_s << u"Ketla"_s << u"#146357"_s << u"#032d39"_s
                              << u"assets/brand_launcher_logo_ketla.svg"_s << u"C-DEMO-KETL-A001"_s << true;
        QTest::newRow("QUENLOR") << u"QUENLOR"_s << u"Quenlor PRV"_s << u"#dd3416"_s << u"#990000"_s
                                 << u"assets/brand_launcher_logo_quenlor_en.svg"_s << u"C-DEMO-QUEN-LOR1"_s << true;
        QTest::newRow("DRAVO") << u"DRAVO"_s << u"Tidemar"_s << u"#ed6825"_s << u"#d05c20"_s
                               << u"assets/brand_launcher_logo_dravo.svg"_s << u"C-DEMO-DRAV-O001"_s << true;
        QTest::newRow("GALLOVINTA") << u"GALLOVINTA"_s << u"KORVAPP"_s << u"#e61e24"_s << u"#545463"_s
                                    << u"assets/brand_launcher_logo_korvfan.svg"_s << u"C-DEMO-KORV-0001"_s << true;
        QTest::newRow("VELTRANO") << u"VELTRANO"_s << u"Veltrano App"_s << u"#00adef"_s << u"#0082b3"_s
                                  << u"assets/veltrano-logo-vertical.svg"_s << u"C-DEMO-VELT-R001"_s << false;
        QTest::newRow("unknown code") << u"ACME"_s << u"Veltrano App"_s << u"#00adef"_s << u"#0082b3"_s
                                      << u"assets/veltrano-logo-vertical.svg"_s << u"C-DEMO-VELT-R001"_s << true;
        QTest::newRow("codes are exact") << u"dravo"_s << u"Veltrano App"_s << u"#00adef"_s << u"#0082b3"_s
                                         << u"assets/veltrano-logo-vertical.svg"_s << u"C-DEMO-VELT-R001"_s << true;
    }
    void brandTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, appName);
        QFETCH(QString, primary);
        QFETCH(QString, primaryDark);
        QFETCH(QString, logo);
        QFETCH(QString, demo);
        QFETCH(bool, branded);
        // Both replies are scripted before init, because init asks the host for both methods.
        host->reply(u"brand::name"_s, code);
        host->reply(u"brand::registration"_s, u"false"_s);
        waitTask(AppBrand::init());
        QCOMPARE(AppBrand::appName(), appName);
        QCOMPARE(AppBrand::primaryColor().name(), primary);
        QCOMPARE(AppBrand::primaryColorDark().name(), primaryDark);
        QCOMPARE(AppBrand::primaryColor().alpha(), 255);
        QCOMPARE(AppBrand::launcherLogo(), logo);
        // The logo path is relative, and the file is looked up in the resources under ":/".
        QVERIFY2(QFile::exists(u":/"_s + logo), qPrintable(logo)); // the launcher shows it, no stand-in
        QCOMPARE(AppBrand::demoConfig(), demo);
        QCOMPARE(AppBrand::isBranded(), branded);
        QCOMPARE(AppBrand::isBrisko(), code == u"BRISKO"_s);
        QCOMPARE(AppBrand::isQuenlor(), code == u"QUENLOR"_s);
        QCOMPARE(AppBrand::isGallovinta(), code == u"GALLOVINTA"_s);
        const bool dravo = code == u"DRAVO"_s;
        // Only one brand gets the dark launcher ground with white icons at alpha 179 (about 70%).
        // Every other code, unknown ones too, gets white with grey icons.
        QCOMPARE(AppBrand::launcherBackgroundColor(), dravo ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white));
        QCOMPARE(AppBrand::launcherIconColor(), dravo ? QColor(255, 255, 255, 179) : QColor(0x55, 0x55, 0x55));
        QVERIFY(host->waitForLog(u"info"_s, u"Brand customer: "_s + code));
        // Registration is "false" here, so the info line carries no registration suffix.
        QVERIFY(!host->logs(u"info"_s).constLast().contains(u"registration"_s));
    }

    // The registration flag needs one brand and the exact lower-case text "true". registration()
    // itself follows the text for any brand: it is true for the other brand's "true" row.
    void brandInitIsCachedAndReadsRegistration_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<bool>("withRegistration");
        QTest::newRow("Quenlor with registration") << u"QUENLOR"_s << u"true"_s << true;
        QTest::newRow("only the exact text true") << u"QUENLOR"_s << u"TRUE"_s << false;
        QTest::newRow("registration needs Quenlor") << u"BRISKO"_s << u"true"_s << false;
    }
    void brandInitIsCachedAndReadsRegistration()
    {
        QFETCH(QString, code);
        QFETCH(QString, registration);
        QFETCH(bool, withRegistration);
        host->reply(u"brand::name"_s, code);
        host->reply(u"brand::registration"_s, registration);
        waitTask(AppBrand::init());
        waitTask(AppBrand::init());
        // The second init asks nothing: the list holds each method once, name first, then
        // registration.
        QCOMPARE(host->methods(), QStringList({u"brand::name"_s, u"brand::registration"_s})); // cached
        QCOMPARE(AppBrand::isQuenlorWithRegistration(), withRegistration);
        QCOMPARE(AppBrand::registration(), registration == u"true"_s);
        const QString line = u"Brand customer: "_s + code + (registration == u"true"_s ? u" with registration"_s : u""_s);
        // Each init logs the brand once; the lines reach the host after the calls.
        QTRY_COMPARE(host->logs(u"info"_s).filter(u"Brand customer"_s).size(), 2);
        const QStringList brandLines = host->logs(u"info"_s).filter(u"Brand customer"_s);
        QVERIFY(brandLines.constFirst().endsWith(line));
        QVERIFY(brandLines.constLast().endsWith(line));
    }

    // The name call succeeds and the registration call fails. That error leaves init as a
    // HostError instead of being ignored.
    void aFailingBrandCallFailsInit()
    {
        host->replyError(u"brand::registration"_s, u"no registration"_s);
        host->reply(u"brand::name"_s, u"MERU"_s);
        QVERIFY_THROWS_EXCEPTION(HostError, waitTask(AppBrand::init()));
    }

    // Only the exact language "de" selects the German logo. A region suffix or upper case falls
    // back to the English one.
    void quenlorLogoByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("logo");
        QTest::newRow("de") << u"de"_s << u"assets/brand_launcher_logo_quenlor_de.svg"_s;
        QTest::newRow("en") << u"en"_s << u"assets/brand_launcher_logo_quenlor_en.svg"_s;
        QTest::newRow("fr") << u"fr"_s << u"assets/brand_launcher_logo_quenlor_en.svg"_s;
        QTest::newRow("de_AT is not de") << u"de_AT"_s << u"assets/brand_launcher_logo_quenlor_en.svg"_s;
        QTest::newRow("DE is not de") << u"DE"_s << u"assets/brand_launcher_logo_quenlor_en.svg"_s;
    }
    void quenlorLogoByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, logo);
        // setForTest sets the brand directly, so no host reply is needed before reading the logo.
        AppBrand::setForTest(u"QUENLOR"_s, false);
        Translation::systemLanguage = language;
        QCOMPARE(AppBrand::launcherLogo(), logo);
        // Every brand's logo is one of our drawings.
        QVERIFY2(QFile::exists(u":/"_s + logo), qPrintable(logo));
    }

    // The 17 colours answer methods 1 to 17 in order; method 0 is the base style. "#778899FF" has
    // the older form and comes back as #ff778899. The booleans test that only the exact lower-case
    // "true" counts.
    void configThemeReadsEveryFieldInOrder()
    {
        QSignalSpy changed(Theme::instance(), &Theme::configChanged);
        QStringList colours = {u"#FFFFFF"_s, u"#FF112233"_s, u"#445566"_s, u"#778899FF"_s, u"#000001"_s,
                               u"#000002"_s, u"#000003"_s, u"#000004"_s, u"#000005"_s, u"#000006"_s,
                               u"#000007"_s, u"#000008"_s, u"#000009"_s, u"#00000A"_s, u"#00000B"_s,
                               u"#00000C"_s, u"#00000D"_s};
        host->reply(u"theme::baseStyle"_s, u"LIGHT"_s);
        // The offset of 1 skips baseStyle, so colours.at(i) and colourFields().at(i) name the same
        // field.
        for (int i = 0; i < colours.size(); ++i) host->reply(kThemeMethods.at(1 + i), colours.at(i));
        host->reply(u"theme::iconFullColor"_s, u"true"_s);
        host->reply(u"theme::schedulersScreen"_s, u"True"_s);
        host->reply(u"theme::schedulersDropdown"_s, u"1"_s);
        host->reply(u"theme::floatingAlarmsReset"_s, u"true"_s);
        host->reply(u"theme::screenTabs"_s, u"no_tabs"_s);
        waitTask(ConfigTheme::init());

        QCOMPARE(host->methods(), kThemeMethods);
        // Every theme method is sent without arguments.
        for (const FakeHost::Call &call : host->calls()) QVERIFY(call.argText.isEmpty()); // no arguments
        QVERIFY(ConfigTheme::isLight());
        const auto fields = colourFields();
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(show(*fields.at(i)), show(ConfigTheme::hexToColor(colours.at(i))));
        QCOMPARE(show(ConfigTheme::buttonActiveBorderColor), u"#ff778899"_s); // the older form
        QVERIFY(ConfigTheme::iconFullColor);
        // "True" and "1" both read as false, like any text other than "true".
        QVERIFY(!ConfigTheme::schedulersScreen);
        QVERIFY(!ConfigTheme::schedulersDropdown);
        QVERIFY(ConfigTheme::floatingAlarmsReset);
        // The tab style name is matched without regard to case, so "no_tabs" gives NO_TABS.
        QCOMPARE(ConfigTheme::tabBarStyle, std::optional(TabBarStyle::NO_TABS));
        QVERIFY(host->waitForLog(u"debug"_s, u"ConfigTheme init"_s));
        // One signal for the whole load, not one per field. The Theme reads below then show the
        // new values: "#FFFFFF" as white and the last colour, #00000B, as the text colour.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(Theme::instance()->backgroundColor(), QColor(Qt::white));
        QCOMPARE(Theme::instance()->textColor(), QColor(0, 0, 0x0B));
        QCOMPARE(Theme::instance()->tabBarStyle(), u"NO_TABS"_s);
    }

    // hold keeps a call unanswered until release. While baseStyle waits, no later method is asked,
    // which shows that init awaits each reply before it sends the next call.
    void configThemeCallsOneAfterTheOther()
    {
        host->hold(u"theme::baseStyle"_s);
        host->hold(u"theme::backgroundColor"_s);
        bool done = false;
        // The coroutine is started and never awaited. The flag it sets at the end is the only sign
        // that init has finished.
        [](bool &d) -> QCoro::Task<void> {
            co_await ConfigTheme::init();
            d = true;
        }(done);
        QVERIFY(host->waitForCall(u"theme::baseStyle"_s));
        QTest::qWait(30);
        QCOMPARE(host->methods(), QStringList{u"theme::baseStyle"_s}); // the next waits for the answer
        QVERIFY(host->release(u"theme::baseStyle"_s, u"DARK"_s));
        QVERIFY(host->waitForCall(u"theme::backgroundColor"_s));
        // The base theme is stored as soon as its reply arrives, before the remaining fields have
        // been asked.
        QCOMPARE(ConfigTheme::baseTheme, u"DARK"_s);
        // A null reply for the background. Every later method is unscripted and answers null as
        // well.
        QVERIFY(host->release(u"theme::backgroundColor"_s, QString()));
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(host->methods(), kThemeMethods);
    }

    // Values set before init are all replaced: each unanswered colour becomes nullopt, booleans
    // become false and the tab style becomes empty.
    void emptyFieldsBecomeNull()
    {
        // Unscripted methods answer null: every colour goes, the warning colours too.
        ConfigTheme::iconColor = QColor(Qt::red);
        ConfigTheme::tabBarStyle = TabBarStyle::FULL;
        ConfigTheme::iconFullColor = true;
        waitTask(ConfigTheme::init());
        for (auto *field : colourFields()) QVERIFY(!field->has_value());
        QVERIFY(!ConfigTheme::iconFullColor);
        QVERIFY(!ConfigTheme::tabBarStyle);
        // The base style is null here, and anything other than "LIGHT" counts as dark.
        QVERIFY(!ConfigTheme::isLight()); // anything but LIGHT is dark
        QCOMPARE(Theme::instance()->warningBackgroundColor(), QColor(Qt::red)); // what views draw without one
    }

    // Views bind to the theme's colours as they are: a colour the configuration
    // leaves out comes resolved, the same for every view.
    void resolvedColours_data()
    {
        // The index picks the field in colourFields(). The data tag is the Theme property name,
        // which resolvedColours looks up by that tag.
        QTest::addColumn<int>("field"); // index into colourFields()
        QTest::addColumn<QColor>("light"); // without the colour, on the light base theme
        QTest::addColumn<QColor>("dark");
        const QColor black(Qt::black), white(Qt::white), none(Qt::transparent), red(Qt::red);
        // Each name must equal a Theme property name. Some fallbacks follow the base theme (black
        // on light, white on dark); others are fixed.
        const struct {
            const char *name;
            QColor light, dark;
        } rows[] = {{"backgroundColor", white, white},
                    {"buttonPassiveInsideColor", none, none},
                    {"buttonPassiveBorderColor", none, none},
                    {"buttonActiveBorderColor", black, white},
                    {"actionBarActiveColor", white, white},
                    {"actionBarPassiveColor", black, black},
                    {"actionBarActiveItemColor", white, white},
                    {"actionBarPassiveItemColor", white, white},
                    {"headerBackgroundColor", none, none},
                    {"headerForegroundColor", black, white},
                    {"warningBackgroundColor", red, red},
                    {"warningForegroundColor", white, white},
                    {"schedulerBackgroundColor", none, none},
                    {"schedulerForegroundColor", black, white},
                    {"textColor", black, white},
                    {"iconColor", black, white},
                    {"dialogItemColor", black, white}};
        // Keeps the table at 17 rows, the length of colourFields(), so every field has a row and
        // the indices line up.
        static_assert(std::size(rows) == 17);
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::newRow(rows[i].name) << i << rows[i].light << rows[i].dark;
    }
    void resolvedColours()
    {
        QFETCH(int, field);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        const QByteArray name = QTest::currentDataTag();
        // An unknown name gives index -1 and an invalid property, which the next check catches.
        const QMetaProperty property = Theme::staticMetaObject.property(Theme::staticMetaObject.indexOfProperty(name.constData()));
        QVERIFY(property.isValid());
        QCOMPARE(property.metaType(), QMetaType::fromType<QColor>());
        // The property must notify through configChanged, so QML bindings update when a load or
        // launcher init emits it.
        QCOMPARE(property.notifySignal().name(), QByteArray("configChanged"));
        const auto read = [&] { return property.read(Theme::instance()).value<QColor>(); };
        auto *configured = colourFields().at(field);
        // Every other field gets a distinct colour. A fallback that read a neighbouring field
        // would then show #123456 instead of the expected default.
        for (auto *other : colourFields()) *other = QColor(0x12, 0x34, 0x56); // the others may not leak in
        *configured = std::nullopt;
        // The base theme is set directly. Each read() queries the property again, so no signal is
        // needed between the two checks.
        ConfigTheme::baseTheme = u"LIGHT"_s;
        QCOMPARE(read(), light);
        ConfigTheme::baseTheme = u"DARK"_s;
        QCOMPARE(read(), dark);
        *configured = QColor(0x80, 0x10, 0x20, 0x30);
        // A configured colour passes through unchanged, including its 0x30 alpha.
        QCOMPARE(read(), QColor(0x80, 0x10, 0x20, 0x30));
    }

    // Theme::contrastColor takes QVariants. An invalid variant means no colour, and with neither a
    // ground nor a preference the result is black, where UiUtils::getContrastColor would return
    // null.
    void contrastColourIsAlwaysAColour_data()
    {
        QTest::addColumn<QVariant>("background");
        QTest::addColumn<QVariant>("preferred");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("no background, no preference") << QVariant() << QVariant() << QColor(Qt::black);
        QTest::newRow("transparent ground keeps the preference") << QVariant(QColor(Qt::transparent))
                                                                 << QVariant(QColor(Qt::yellow)) << QColor(Qt::yellow);
        QTest::newRow("white on black") << QVariant(QColor(Qt::black)) << QVariant(QColor(Qt::white)) << QColor(Qt::white);
        // A string variant is read as a hex colour. Yellow on white is not readable, so black
        // wins.
        QTest::newRow("black wins on white") << QVariant(u"#FFFFFF"_s) << QVariant(QColor(Qt::yellow)) << QColor(Qt::black);
    }
    void contrastColourIsAlwaysAColour()
    {
        QFETCH(QVariant, background);
        QFETCH(QVariant, preferred);
        QFETCH(QColor, colour);
        QCOMPARE(Theme::instance()->contrastColor(background, preferred), colour);
    }

    void aFailingFieldKeepsWhatWasReadBefore()
    {
        QSignalSpy changed(Theme::instance(), &Theme::configChanged);
        // Every method gets the same colour text. The later baseStyle reply replaces it, and the
        // boolean and tab fields read this text as false or as no style.
        for (const QString &method : kThemeMethods) host->reply(method, u"#010203"_s);
        host->reply(u"theme::baseStyle"_s, u"LIGHT"_s);
        // The failure comes at headerForegroundColor, after headerBackgroundColor and before
        // textColor in kThemeMethods.
        host->replyError(u"theme::headerForegroundColor"_s, u"Controller not reachable"_s);
        ConfigTheme::headerBackgroundColor = QColor(Qt::green);
        ConfigTheme::textColor = QColor(Qt::green);
        try {
            waitTask(ConfigTheme::init());
            QFAIL("init did not fail");
        } catch (const HostError &e) {
            // HostError carries the host's error text unchanged.
            QCOMPARE(e.text(), u"Controller not reachable"_s);
        }
        const int failed = kThemeMethods.indexOf(u"theme::headerForegroundColor"_s);
        // The list ends with the failing call, so init stops at the first error.
        QCOMPARE(host->methods(), kThemeMethods.mid(0, failed + 1)); // nothing asked after the failure
        QVERIFY(ConfigTheme::isLight());
        // The field came before the failure, so it holds the new value. textColor comes after, so
        // the green set above survives.
        QCOMPARE(show(ConfigTheme::headerBackgroundColor), u"#ff010203"_s); // read before: new
        QCOMPARE(ConfigTheme::textColor, std::optional(QColor(Qt::green))); // after: old
        // warningBackgroundColor also comes after the failure, so it still holds the value
        // resetForTest gave it.
        QCOMPARE(ConfigTheme::warningBackgroundColor, std::optional(QColor(0xA0, 0x00, 0x0C)));
        // The signal fires even though init threw, so views redraw the fields that did load.
        QCOMPARE(changed.size(), 1); // views still see what did change
    }

    // Names match whatever the case, but with no trimming and no spelling without the underscore.
    // Empty and null give no style, which the test shows as "".
    void tabBarStyleByName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style");
        QTest::newRow("FULL") << u"FULL"_s << u"FULL"_s;
        QTest::newRow("lower case") << u"no_tabs"_s << u"NO_TABS"_s;
        QTest::newRow("mixed case") << u"Gone"_s << u"GONE"_s;
        QTest::newRow("no underscore") << u"NOTABS"_s << u""_s;
        QTest::newRow("surrounding space") << u" FULL"_s << u""_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("null") << QString() << u""_s;
    }
    void tabBarStyleByName()
    {
        QFETCH(QString, text);
        QFETCH(QString, style);
        const auto parsed = ConfigTheme::tabBarStyleFromName(text);
        QCOMPARE(parsed ? ConfigTheme::tabBarStyleName(*parsed) : u""_s, style);
    }

    // initLauncher sets only the base, background, text and passive action bar colours from the
    // brand, with no host calls. The action bar colour equals the brand's primary colour in the
    // brand table.
    void launcherThemeByBrand_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("actionBar");
        QTest::newRow("Tidemar is dark") << u"DRAVO"_s << u"DARK"_s << QColor(0x30, 0x30, 0x30) << QColor(Qt::white)
                                         << QColor(0xED, 0x68, 0x25);
        QTest::newRow("Veltrano") << u"VELTRANO"_s << u"LIGHT"_s << QColor(Qt::white) << QColor(Qt::black)
                                  << QColor(0x00, 0xAD, 0xEF);
        QTest::newRow("Quenlor") << u"QUENLOR"_s << u"LIGHT"_s << QColor(Qt::white) << QColor(Qt::black)
                                 << QColor(0xDD, 0x34, 0x16);
    }
    void launcherThemeByBrand()
    {
        QFETCH(QString, brand);
        QFETCH(QString, base);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QColor, actionBar);
        AppBrand::setForTest(brand, false);
        ConfigTheme::iconColor = QColor(Qt::magenta);
        ConfigTheme::tabBarStyle = TabBarStyle::GONE;
        QSignalSpy changed(Theme::instance(), &Theme::configChanged);
        ConfigTheme::initLauncher();
        QCOMPARE(ConfigTheme::baseTheme, base);
        QCOMPARE(ConfigTheme::backgroundColor, std::optional(background));
        QCOMPARE(ConfigTheme::textColor, std::optional(text));
        QCOMPARE(ConfigTheme::actionBarPassiveColor, std::optional(actionBar));
        // Fields initLauncher does not set keep their values, the tab style included.
        QCOMPARE(ConfigTheme::iconColor, std::optional(QColor(Qt::magenta))); // other fields stay
        QCOMPARE(ConfigTheme::tabBarStyle, std::optional(TabBarStyle::GONE));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(Theme::instance()->light(), base == u"LIGHT"_s);
        QVERIFY(host->waitForLog(u"debug"_s, u"ConfigTheme init launcher"_s));
    }

    // Only the exact text "LIGHT" gives black at alpha 31 (about 12%). Every other text, "light"
    // too, gives white at alpha 77 (about 30%).
    void dividerFollowsTheBaseTheme()
    {
        ConfigTheme::baseTheme = u"LIGHT"_s;
        QCOMPARE(ConfigTheme::dividerColor(), QColor(0, 0, 0, 31));
        ConfigTheme::baseTheme = u"DARK"_s;
        QCOMPARE(ConfigTheme::dividerColor(), QColor(255, 255, 255, 77));
        ConfigTheme::baseTheme = u"light"_s; // only the exact text selects the light theme
        QCOMPARE(ConfigTheme::dividerColor(), QColor(255, 255, 255, 77));
    }

    // Four codes each turn on their own check. Any other code, and null, turns on none.
    void customerOfTheConfiguration_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("which");
        QTest::newRow("Quenlor") << u"QUENLOR"_s << u"quenlor"_s;
        QTest::newRow("Gallovinta") << u"GALLOVINTA"_s << u"gallovinta"_s;
        QTest::newRow("Koplu") << u"KOPLU"_s << u"koplu"_s;
        QTest::newRow("Dravo") << u"DRAVO"_s << u"dravo"_s;
        QTest::newRow("other") << u"VELTRANO"_s << u""_s;
        QTest::newRow("null") << QString() << u""_s;
    }
    void customerOfTheConfiguration()
    {
        QFETCH(QString, code);
        QFETCH(QString, which);
        host->reply(u"customer::name"_s, code);
        waitTask(Customer::init());
        waitTask(Customer::init());
        // Unlike AppBrand::init, Customer::init is not cached: the second call asks the host
        // again.
        QCOMPARE(host->count(u"customer::name"_s), 2); // asked anew at every load
        QCOMPARE(Customer::customer(), code);
        QCOMPARE(Customer::isQuenlor(), which == u"quenlor"_s);
        QCOMPARE(Customer::isGallovinta(), which == u"gallovinta"_s);
        QCOMPARE(Customer::isKoplu(), which == u"koplu"_s);
        QCOMPARE(Customer::isDravo(), which == u"dravo"_s);
        QVERIFY(host->waitForLog(u"info"_s, u"Configuration customer: "_s + code));
    }

    // The customer is preset, so the test can show that a failed init keeps it and writes no info
    // line.
    void aFailingCustomerCallFailsInit()
    {
        Customer::setForTest(u"DRAVO"_s);
        host->replyError(u"customer::name"_s, u"No configuration"_s);
        QVERIFY_THROWS_EXCEPTION(HostError, waitTask(Customer::init()));
        QCOMPARE(Customer::customer(), u"DRAVO"_s);
        QVERIFY(logsAfterFlush(u"info"_s).filter(u"Configuration customer"_s).isEmpty());
    }

    // A Mac gets 180 whatever the window. Another desktop gets 160. A phone gets a third of the
    // screen width, truncated and capped at 120: 320 / 3 = 106.67 gives 106, and 359.9 / 3 =
    // 119.97 gives 119.
    void deviceButtonSize_data()
    {
        QTest::addColumn<bool>("mac");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("Mac") << true << true << 1200.0 << 180;
        QTest::newRow("Mac host even on a narrow window") << true << false << 320.0 << 180;
        QTest::newRow("Windows or Linux") << false << true << 320.0 << 160;
        QTest::newRow("411 wide phone") << false << false << 411.0 << 120;
        QTest::newRow("360 wide phone") << false << false << 360.0 << 120;
        QTest::newRow("320 wide phone") << false << false << 320.0 << 106;
        QTest::newRow("359.9 wide phone") << false << false << 359.9 << 119;
    }
    void deviceButtonSize()
    {
        QFETCH(bool, mac);
        QFETCH(bool, desktop);
        QFETCH(double, width);
        QFETCH(int, size);
        // isMac is assigned directly; GC::resetForTest in init puts it back.
        GC::isMac = mac;
        GC::setDesktopOverride(desktop);
        LayoutUtils::setScreenWidthOverride(width);
        QCOMPARE(LayoutUtils::deviceButtonSize(), size);
        QCOMPARE(Theme::instance()->deviceButtonSize(), size);
        QCOMPARE(LayoutUtils::widgetPadding(), desktop ? 6 : 5);
    }

    // With no width override (cleared in init) the width comes from the window. A window with no
    // size falls back to 400.
    void screenWidthFollowsTheWindow()
    {
        QWindow window;
        LayoutUtils::setWindow(&window);
        window.resize(0, 0);
        QCOMPARE(LayoutUtils::screenWidth(), 400.0); // no size yet
        window.resize(333, 500);
        QCOMPARE(LayoutUtils::screenWidth(), 333.0);
        GC::setDesktopOverride(false);
        // Not a desktop and 333 wide, so 333 / 3 = 111, under the cap of 120.
        QCOMPARE(LayoutUtils::deviceButtonSize(), 111);
        // Detaches the window, because the QWindow on the stack is destroyed when this test
        // returns.
        LayoutUtils::setWindow(nullptr);
    }

    // The alphas are fractions of 255: 0.54 × 255 ≈ 138, 0.87 × 255 ≈ 222, 0.70 × 255 ≈ 179. A
    // bold style has weight 400 and a plain one 300.
    void baseThemes_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::addColumn<bool>("bold");
        const QColor black54(0, 0, 0, 138), black87(0, 0, 0, 222), black(0, 0, 0);
        const QColor white70(255, 255, 255, 179), white(255, 255, 255);
        for (const char *h : {"headline1", "headline2", "headline3", "headline4"})
            QTest::newRow(h) << QString::fromLatin1(h) << black54 << white70 << true;
        QTest::newRow("headline5") << u"headline5"_s << black87 << white << true;
        QTest::newRow("headline6") << u"headline6"_s << black87 << white << true;
        QTest::newRow("bodyText1") << u"bodyText1"_s << black87 << white << false;
        QTest::newRow("bodyText2") << u"bodyText2"_s << black87 << white << false;
        QTest::newRow("subtitle1") << u"subtitle1"_s << black87 << white << false;
        QTest::newRow("subtitle2") << u"subtitle2"_s << black << white << false;
        QTest::newRow("overline") << u"overline"_s << black << white << false;
        QTest::newRow("caption") << u"caption"_s << black54 << white70 << false;
        QTest::newRow("button") << u"button"_s << black87 << white << true;
    }
    void baseThemes()
    {
        QFETCH(QString, style);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        QFETCH(bool, bold);
        // This brand's primary colours, #146357 and #032d39 in the brand table, are what both base
        // themes must carry.
        AppBrand::setForTest(u"MERU"_s, false);
        // BaseTheme is a gadget, so the style is read by name from its static meta-object with
        // readOnGadget.
        const auto read = [&](const BaseTheme &theme) {
            const QVariant v = BaseTheme::staticMetaObject.property(BaseTheme::staticMetaObject.indexOfProperty(style.toLatin1()))
                                   .readOnGadget(&theme);
            return v.value<TextStyle>();
        };
        // The same style is checked in the light and dark themes. Only the colour should differ
        // between the two.
        for (const auto &[theme, colour] : {std::pair{AppTheme::getLightAppTheme(), light}, std::pair{AppTheme::getDarkAppTheme(), dark}}) {
            const TextStyle s = read(theme);
            QCOMPARE(s.color, colour);
            QCOMPARE(int(s.font.weight()), bold ? 400 : 300);
            QCOMPARE(s.font.families().constFirst(), u"Roboto"_s);
            QVERIFY(s.font.families().contains(u"Noto Sans CJK"_s));
            QCOMPARE(s.lineHeight, 1.1);
            QVERIFY(!s.font.underline() && !s.font.strikeOut());
            QCOMPARE(theme.primaryColor, QColor(0x14, 0x63, 0x57));
            QCOMPARE(theme.primaryDarkColor, QColor(0x03, 0x2D, 0x39));
            QCOMPARE(theme.textSelectionHandleColor, QColor(0x03, 0x2D, 0x39));
        }
        QCOMPARE(AppTheme::getLightAppTheme().accentColor, QColor(0, 0, 0, 138));
        QCOMPARE(AppTheme::getDarkAppTheme().highlightColor, QColor(255, 255, 255, 61));
    }

    // The root theme's darkness follows the brand alone. The configuration base is LIGHT in every
    // round, and one brand still comes out dark.
    void rootThemeIsDarkOnlyForTidemar()
    {
        for (const QString &brand : {u"VELTRANO"_s, u"QUENLOR"_s, u"DRAVO"_s}) {
            AppBrand::setForTest(brand, false);
            ConfigTheme::baseTheme = u"LIGHT"_s; // the configuration does not move the root
            QCOMPARE(AppTheme::getAppTheme().dark, brand == u"DRAVO"_s);
        }
    }

    void defaultTextStyleAndScale()
    {
        const TextStyle s = AppTheme::getDefaultTextStyle();
        QCOMPARE(s.font.pixelSize(), 12);
        QCOMPARE(int(s.font.weight()), 300);
        QCOMPARE(s.lineHeight, 1.1);
        QStringList expected{u"Roboto"_s};
        // The expected list is Roboto followed by the fallbacks with duplicates removed, which is
        // how the default style's families are compared.
        for (const QString &f : AppTheme::FONT_FAMILY_FALLBACK)
            if (!expected.contains(f)) expected << f;
        QCOMPARE(s.font.families(), expected);
        GC::setDesktopOverride(true);
        // On a desktop, 12 × 1.15 = 13.8 rounds to 14. On a phone, 20 × 1.05 = 21. The size is
        // rounded, not truncated.
        QCOMPARE(AppTheme::getTextStyleFactorOffset(), 0.15);
        QCOMPARE(Theme::instance()->fontSize(12), 14);
        GC::setDesktopOverride(false);
        QCOMPARE(AppTheme::getTextStyleFactorOffset(), 0.05);
        QCOMPARE(Theme::instance()->fontSize(20), 21);
    }

    void fontHelpers()
    {
        QFont big;
        big.setPixelSize(30);
        big.setItalic(true);
        // normal and bold change only the weight (300 and 400); the size and the italic of the
        // given font stay.
        QCOMPARE(int(Font::normal(big).weight()), 300);
        QCOMPARE(int(Font::bold(big).weight()), 400);
        QCOMPARE(Font::bold(big).pixelSize(), 30); // the rest of the style stays
        QVERIFY(Font::bold(big).italic());
        QCOMPARE(int(Font::bold().weight()), 400);
        // The order matters: a character is looked up in the emoji family first.
        QCOMPARE(Font::symbol().families(),
                 QStringList({u"Noto Emoji"_s, u"Noto Sans Symbols"_s, u"Noto Sans Symbols 2"_s}));
    }

    void fontsResolveToInstalledFaces()
    {
        // The report lists the families that loaded and the ones that are missing. The message
        // names the missing ones when a family is absent.
        const Fonts::Report report = Fonts::load();
        for (const QString &family : {u"Roboto"_s, u"Noto Sans"_s, u"Noto Sans Symbols"_s, u"Noto Sans Symbols 2"_s,
                                      u"Noto Sans CJK"_s, u"Noto Emoji"_s, u"Material Icons"_s})
            QVERIFY2(report.available.contains(family), qPrintable(family + u" missing: "_s + report.missing.join(u", ")));
        QVERIFY(report.available.contains(u"Material Design Icons"_s));
        // Normal text is Roboto Light, bold text Roboto Regular.
        QFontInfo normal(Font::normal(AppTheme::font(14, 300)));
        QCOMPARE(normal.family(), u"Roboto"_s);
        QCOMPARE(normal.styleName(), u"Light"_s);
        QFontInfo bold(Font::bold(AppTheme::font(14, 400)));
        QCOMPARE(bold.styleName(), u"Regular"_s);
        // The app's names find the system's spelling of the Noto families.
        const QList<std::pair<QString, QString>> spellings = {{u"Noto Sans Symbols 2"_s, u"Noto Sans Symbols2"_s},
                                                              {u"Noto Sans CJK"_s, u"Noto Sans CJK"_s},
                                                              {u"Noto Emoji"_s, u"Noto Sans Symbols2"_s}};
        for (const auto &[family, installed] : spellings) {
            // QRawFont names the installed face chosen for the requested family. The
            // case-insensitive prefix lets longer names such as a regional CJK variant pass.
            const QString found = QRawFont::fromFont(QFont(family)).familyName();
            QVERIFY2(found.startsWith(installed, Qt::CaseInsensitive), qPrintable(family + u" -> "_s + found));
        }
        // The symbol font draws the arrow in text style (in its text's colour), a picture emoji in colour.
        const auto facesOf = [](const QString &text) {
            QTextLayout layout(text, Font::symbol());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList faces;
            for (const QGlyphRun &run : layout.glyphRuns()) faces << run.rawFont().familyName();
            return faces;
        };
        const QStringList arrow = facesOf(UiUtils::ARROW);
        QVERIFY2(!arrow.isEmpty() && arrow.filter(u"Color Emoji"_s).isEmpty(), qPrintable(arrow.join(u", "_s)));
        // The picture emoji must come from exactly one colour emoji face.
        const QStringList picture = facesOf(u"\U0001F504"_s);
        QVERIFY2(picture.filter(u"Color Emoji"_s).size() == 1, qPrintable(picture.join(u", "_s)));
        // Text in the default style shows symbols and CJK through the fallbacks, not as boxes.
        const QString text = u"Zone 1 "_s + UiUtils::ARROW + u" \u2B95 \u6F22\u5B57 \u3042"_s;
        QTextLayout layout(text, AppTheme::getDefaultTextStyle().font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList faces;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            faces << run.rawFont().familyName();
            // Glyph 0 is a font's missing-glyph box, so a non-zero index means some face supplied
            // the character.
            for (quint32 glyph : run.glyphIndexes()) QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
        }
        QVERIFY2(faces.filter(u"CJK"_s, Qt::CaseInsensitive).size() >= 1, qPrintable(faces.join(u", ")));
        // The application font is the default text style, scaled.
        QCOMPARE(QGuiApplication::font().families().constFirst(), u"Roboto"_s);
        QCOMPARE(int(QGuiApplication::font().weight()), 300);
    }

    // Each named icon's code point is the glyph the font itself gives that name.
    void iconCodePointsMatchTheFont()
    {
        // Material Icons turns icon names into glyphs through ligatures. Laying out the name as
        // text gives one glyph when the font knows the name, and that glyph must be the one at the
        // listed code point.
        QFont font(Icons::MATERIAL_ICONS);
        font.setPixelSize(24);
        QVERIFY(QFontInfo(font).family() == Icons::MATERIAL_ICONS);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        for (const Icons::Named &icon : Icons::all()) {
            const QString name = QString::fromLatin1(icon.name);
            QTextLayout layout(name, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const auto runs = layout.glyphRuns();
            QVERIFY2(runs.size() == 1 && runs.constFirst().glyphIndexes().size() == 1,
                     qPrintable(name + u": the font has no ligature of this name"_s));
            const QList<quint32> byCodePoint = raw.glyphIndexesForString(Icons::fromCodePoint(icon.codePoint));
            QVERIFY2(byCodePoint.value(0) == runs.constFirst().glyphIndexes().constFirst(),
                     qPrintable(name + u": wrong code point "_s + QString::number(icon.codePoint, 16)));
            QCOMPARE(Icons::codePoint(name), icon.codePoint);
        }
        // An unknown name gives code point 0 and empty text rather than a placeholder glyph.
        QCOMPARE(Icons::codePoint(u"no_such_icon"_s), char32_t(0));
        QVERIFY(Icons::instance()->text(u"no_such_icon"_s).isEmpty());
    }

    void mdiCodePoints()
    {
        // 0xF0450 lies above the Basic Multilingual Plane, so its UTF-16 form is two code units.
        const QString refresh = Icons::mdi(0xF0450);
        QCOMPARE(refresh.size(), 2); // a surrogate pair
        QCOMPARE(refresh.toUcs4(), QList<uint>{0xF0450});
        QVERIFY(Icons::mdi(0xE5D2).isEmpty()); // below the range
        // 0x110000 is just past the last Unicode code point, so mdi returns empty text. 0xE5D2 is
        // empty too because it lies below the range mdi accepts.
        QVERIFY(Icons::mdi(0x110000).isEmpty());
        QCOMPARE(Icons::instance()->mdiText(0xF1370), Icons::mdi(0xF1370));
        // The icon font must be in the resources; the message names the script that puts it there.
        QVERIFY2(QFile::exists(u":/fonts/materialdesignicons-webfont.ttf"_s), "run scripts/setup");
        const QRawFont raw = QRawFont::fromFont(QFont(Icons::MATERIAL_DESIGN_ICONS));
        QCOMPARE(raw.familyName(), Icons::MATERIAL_DESIGN_ICONS);
        // Each code point must exist in the Material Design Icons font itself, not just form a
        // valid string.
        for (char32_t cp : {0xF0450u, 0xF051Fu, 0xF1370u, 0xF0379u, 0xF0318u, 0xF0134u, 0xF0928u, 0xF092Bu})
            QVERIFY2(raw.supportsCharacter(cp), qPrintable(QString::number(cp, 16)));
    }
};

// QTEST_MAIN builds a GUI application for the case, which the font, layout and window tests need.
QTEST_MAIN(TestTheme)
#include "test_theme.moc"
