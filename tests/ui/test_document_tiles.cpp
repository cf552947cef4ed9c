// The HTML, image and PDF tiles: the link escaping and the clean-up of the
// source, the text styles as the toolkit's rich text takes them, the zoom
// steps of a PDF page, which pictures count as drawings; then the tiles on a
// scripted house (a tapped link, no source, a picture or document that
// cannot be read, a refresh that keeps the open document) and on the real
// demo houses (every document tile drawn, screenshots for a look).
#include "test_widgets_fixture.h"

#include "demo_session.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/pollers.h"
#include "qml_view.h"
#include "ui/svg_picture.h"
#include "utils/translation.h"
#include "wait_task.h"
#include "widgets/html_widget.h"
#include "widgets/image_widget.h"
#include "widgets/pdf_widget.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to `openUrl`, in call order; `init` empties it, so each test sees only the
    // links its own clicks opened.
    QList<QUrl> urls;
public Q_SLOTS:
    // Registered with `QDesktopServices::setUrlHandler` for http, https and mailto in
    // `initTestCase`, so Qt calls this slot by name with the URL instead of starting a desktop
    // program.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// The format of the first piece of `doc` whose text contains `text`.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // Walks every block and, inside it, every fragment (a run of text with one format), returning
    // the first fragment whose text contains `text`; when nothing matches, a default format comes
    // back, so the comparisons fail instead of reading an invalid fragment.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    return {};
}

// The first block whose plain text contains `text`, or an invalid block when none does; the block
// format carries the margins that the character format lacks.
QTextBlock blockOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text().contains(text)) return block;
    return {};
}

// `fontFamilies()` is a QVariant; an unset format gives an empty list, and `value(0)` on it gives
// an empty string rather than going out of range.
QStringList familiesOf(const QTextCharFormat &format) { return format.fontFamilies().toStringList(); }

} // namespace

// A Qt Test object: each private slot is a test, `initTestCase` and `cleanupTestCase` run once
// around all of them, and `init` and `cleanup` run around each one. The `_data` slots feed their
// rows to the slot of the same name through `QFETCH`.
class TestDocumentTiles : public QObject {
    Q_OBJECT

    std::unique_ptr<ItemHost> host;
    // Created with the test object and deleted with it, so files written by `writeFile` and the
    // demo session's folder last for the whole run.
    QTemporaryDir dir;
    // Set only by `startDemo`; while it is null, `openWindow` paints the grey ground because the
    // scripted house has no theme.
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // Lives as long as the test object, so the URL handlers set in `initTestCase` never point at a
    // destroyed object before `cleanupTestCase` removes them.
    UrlCatcher catcher;

    // A window of the phone's width whose column holds `items`, on the theme's ground (a
    // scripted house has no theme: there a grey that any text reads on).
    QQuickWindow *openWindow(const QString &items, int height = 800)
    {
        // A fresh engine on each call; the QML document below is built as text, e.g. with `height`
        // 800 and no demo it reads `Window { ... height: 800; color: "#808080"` followed by the
        // Column holding `items`.
        engine = view::makeEngine();
        // The grey is quoted so it becomes a QML string literal, while `Theme.backgroundColor`
        // stays a binding to the theme's property.
        const QString ground = demo ? u"Theme.backgroundColor"_s : u"\"#808080\""_s;
        const QByteArray qml = (u"import QtQuick\nimport Veltrano\nWindow { visible: true; width: 420; height: "_s +
                                QString::number(height) + u"; color: "_s + ground + u"\n"_s +
                                u"Column { objectName: \"page\"; width: 420\n"_s + items + u"\n} }"_s)
                                   .toUtf8();
        // The window is built from the UTF-8 bytes of the generated QML; the return value lets
        // callers wrap the call in `QVERIFY`, which fails when the window is null.
        window = view::makeWindow(*engine, qml.constData());
        return window.get();
    }

    // Finds the tile by `objectName`, reads its `property` as a QObject pointer and casts it to
    // `State`; the result is null when there is no window, no such tile, or the cast fails, so
    // callers `QVERIFY` it first.
    template <typename State> State *stateOf(const QString &name, const char *property) const
    {
        QQuickItem *tile = window ? view::findItem(window->contentItem(), name) : nullptr;
        return tile ? qobject_cast<State *>(tile->property(property).value<QObject *>()) : nullptr;
    }

    // Searches the whole window by `objectName`; where two tiles hold items with the same name,
    // look inside one tile with `view::findItem` instead.
    QQuickItem *item(const QString &name) const { return window ? view::findItem(window->contentItem(), name) : nullptr; }

    void shot(const QString &name) const
    {
        // Without a window nothing is saved; names get the `document_tiles_` prefix, e.g. "dark"
        // is saved as `document_tiles_dark.png`.
        if (window) window->grabWindow().save(view::shotPath(u"document_tiles_"_s + name + u".png"_s));
    }

    // Everything sent so far has been answered (the channel keeps order).
    static void roundTrip() { (void)waitTask(MC::call(u"test::roundTrip"_s)); }

    // A file in the test's folder holding `bytes`.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        // Returns an empty string when the file cannot be opened or fewer bytes than given were
        // written, so callers check `isEmpty()`.
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return file.fileName();
    }

    // A scripted HTML tile "h" with `source`.
    void scriptHtml(const QString &source)
    {
        // The tile's id "h" is what the QML's `itemId` must name; the source is the scripted
        // answer for `htmlWidget::getSource` on that id, and a null QString scripts a tile with no
        // source.
        host->widget(u"h"_s, u"HtmlWidget"_s);
        host->set(u"htmlWidget::getSource"_s, u"h"_s, source);
    }

    // A scripted picture tile "i" of a file with its own path `ownPath`.
    void scriptImage(const QString &file, const QString &ownPath, bool padded = false)
    {
        // The picture reaches the tile by two hops: `imageWidget::getImage` names the resource
        // "pic", whose file and own path are then scripted separately, so `file` (the real bytes)
        // and `ownPath` (the name the tile judges) can differ.
        host->widget(u"i"_s, u"ImageWidget"_s);
        host->set(u"imageWidget::padding"_s, u"i"_s, padded ? u"true"_s : u"false"_s);
        host->set(u"imageWidget::getImage"_s, u"i"_s, u"pic"_s);
        host->set(u"resources::getFile"_s, u"pic"_s, file);
        host->set(u"resources::path"_s, u"pic"_s, ownPath);
    }

    // The demo host core with a house loaded, as the launcher leaves it.
    void startDemo(const QString &configId)
    {
        // The scripted host goes first because the demo session takes over the calls. `QVERIFY`
        // here returns only from this helper; the test is still marked failed.
        host.reset();
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        QVERIFY(demo->loadHouse(configId));
    }

    // A point inside `text` where the link `href` is drawn, or none.
    static std::optional<QPointF> linkPoint(QQuickItem *text, const QString &href)
    {
        // Scans a grid with steps of 4 px down and 6 px across, starting 2 px in, asking the QML
        // text item's `linkAt`; a 420 px wide text gives 70 columns per row. The loops never run
        // while the text has no size yet, so callers wait for a height first.
        for (qreal y = 2; y < text->height(); y += 4)
            for (qreal x = 2; x < text->width(); x += 6) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
                // The hit is converted to scene coordinates, which is what `QTest::mouseClick` on
                // the window expects.
                if (link == href) return text->mapToScene(QPointF(x, y));
            }
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        // Every helper that writes files depends on this folder.
        QVERIFY(dir.isValid());
        // Turns off the demo host's logging categories so the run's output holds only the test's
        // own messages.
        QLoggingCategory::setFilterRules(u"veltrano.demohost.*=false"_s);
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "openUrl");
    }

    void cleanupTestCase()
    {
        // Removes the handlers so Qt holds no pointer to `catcher` after the tests end.
        for (const char *scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void init()
    {
        // Each test starts with its own scripted host; `startDemo` later drops it for the demo
        // houses.
        host = ItemHost::start();
        GC::setDesktopOverride(true);
        ConfigTheme::resetForTest();
        Customer::reset();
        // A fixed English language, so texts compared literally, such as "Not available", do not
        // follow the machine's language.
        Translation::systemLanguage = u"en"_s;
        catcher.urls.clear();
    }

    void cleanup()
    {
        // The window goes before the engine that created its items, and the desktop override is
        // set back to `std::nullopt` so it does not reach later tests.
        window.reset();
        engine.reset();
        host.reset();
        demo.reset();
        Customer::reset();
        GC::setDesktopOverride(std::nullopt);
    }

    // The rows pin down `escapeLink`: blanks, control characters, quotes, angle brackets and `#`
    // become lowercase %-escapes; a `%` stays only before two hex digits and otherwise becomes
    // `%25`; every `?` after the first becomes `%3F`; and the braces, bar, backslash, caret,
    // tilde, brackets, backtick and plus become lowercase escapes in a later step.
    void linkEscaping_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("plain link unchanged") << u"https://example.org/a/b?x=1&y=2"_s << u"https://example.org/a/b?x=1&y=2"_s;
        QTest::newRow("blank and two question marks")
            << u"https://example.org/filters?unit=comfort 350?size=M"_s
            << u"https://example.org/filters?unit=comfort%20350%3Fsize=M"_s;
        QTest::newRow("every question mark after the first") << u"a?b?c?d"_s << u"a?b%3Fc%3Fd"_s;
        QTest::newRow("step 1, each character")
            << u"a\rb\nc\td\u00b0e f\"g<h>i#j"_s << u"a%0db%0ac%09d%b0e%20f%22g%3ch%3ei%23j"_s;
        // The `#` is escaped before the question marks are counted, so it never splits off a
        // fragment: `a#b?c?d` keeps its first `?` and escapes only the second.
        QTest::newRow("escape of a hash before the query rule") << u"a#b?c?d"_s << u"a%23b?c%3Fd"_s;
        QTest::newRow("percent with two hex digits kept") << u"https://example.org/%41%4a%fF"_s
                                                           << u"https://example.org/%41%4a%fF"_s;
        QTest::newRow("percent with other characters") << u"https://example.org/%zz"_s << u"https://example.org/%25zz"_s;
        QTest::newRow("percent with one hex digit") << u"50%4"_s << u"50%254"_s;
        QTest::newRow("percent at the end") << u"100%"_s << u"100%25"_s;
        QTest::newRow("step 3, each character")
            << u"{a}|b\\c^d~e[f]g`h+i"_s << u"%7ba%7d%7cb%5cc%5ed%7ee%5bf%5dg%60h%2bi"_s;
        // Order matters: the `%` is judged first and becomes `%25`, and the later step leaves that
        // escape alone, giving `%25%7b` rather than `%257b`.
        QTest::newRow("step 3 after step 2: no escape of its own escapes") << u"%{"_s << u"%25%7b"_s;
        // Only in a lowercase `mailto:` link are the keys to, cc, bcc, subject and body kept; a
        // loose `&` or `=` inside a value is escaped, and a query with any other key is escaped
        // whole, as the next rows show.
        QTest::newRow("mailto: loose ampersand and equals sign")
            << u"mailto:caretaker@example.org?subject=Bikes & bins&body=Flat=3B"_s
            << u"mailto:caretaker@example.org?subject=Bikes%20%26%20bins&body=Flat%3d3B"_s;
        QTest::newRow("mailto: every key kept")
            << u"mailto:a@example.org?to=b@example.org&cc=c@example.org&bcc=d@example.org&subject=Hi&body=Yo"_s
            << u"mailto:a@example.org?to=b@example.org&cc=c@example.org&bcc=d@example.org&subject=Hi&body=Yo"_s;
        QTest::newRow("mailto: other keys escaped") << u"mailto:a@example.org?x=1&y=2"_s
                                                    << u"mailto:a@example.org?x%3d1%26y%3d2"_s;
        QTest::newRow("mailto: plus in the body") << u"mailto:a@example.org?body=1+1"_s
                                                  << u"mailto:a@example.org?body=1%2b1"_s;
        QTest::newRow("not mailto: ampersand and equals kept") << u"https://example.org/?to&x=1"_s
                                                               << u"https://example.org/?to&x=1"_s;
        QTest::newRow("mailto in capitals is no mail link") << u"MAILTO:a@example.org?x=1&y"_s
                                                            << u"MAILTO:a@example.org?x=1&y"_s;
    }

    // Calls the static escape directly, with no window or host.
    void linkEscaping()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QCOMPARE(HtmlWidgetState::escapeLink(url), opened);
    }

    // `cleanSource` fills paragraphs holding only blanks, tabs or line feeds with `&nbsp;` and
    // writes their tag in lowercase while keeping its attributes; it drops the `asset:` prefix
    // from picture sources and removes a 0.1em line height, leaving an empty style.
    void sourceCleanUp_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("empty paragraph") << u"<p></p>"_s << u"<p>&nbsp;</p>"_s;
        QTest::newRow("capitals, blanks and attributes") << u"<P class=\"spacer\">  </P>"_s
                                                         << u"<p class=\"spacer\">&nbsp;</p>"_s;
        QTest::newRow("tab and line feed inside") << u"<p style=\"x\">\t\n </p>"_s << u"<p style=\"x\">&nbsp;</p>"_s;
        QTest::newRow("paragraph with text kept") << u"<p>Text</p><p> a </p>"_s << u"<p>Text</p><p> a </p>"_s;
        QTest::newRow("asset prefix removed") << u"<img src=\"asset:images/logo.png\">"_s
                                              << u"<img src=\"images/logo.png\">"_s;
        QTest::newRow("squeezed line height removed") << u"<p style=\"line-height:0.1em\">a</p>"_s
                                                      << u"<p style=\"\">a</p>"_s;
    }

    void sourceCleanUp()
    {
        QFETCH(QString, source);
        QFETCH(QString, cleaned);
        QCOMPARE(HtmlWidgetState::cleanSource(source), cleaned);
    }

    // A null source must stay null, not become an empty string, because the tile tells "no source"
    // apart from an empty one.
    void noSourceStaysNull() { QVERIFY(HtmlWidgetState::cleanSource(QString()).isNull()); }

    // The rules as the toolkit's rich text reads them: light text in the app's family, mono
    // for code, regular headers and bold; Quenlor headers light with room above and below.
    void stylesReachTheRichText_data()
    {
        // Each row runs the same check with the Quenlor header rules switched off and on.
        QTest::addColumn<bool>("quenlor");
        QTest::newRow("any customer") << false;
        QTest::newRow("Quenlor") << true;
    }

    // `styled` receives the source, a size of 14, the Quenlor switch and the text colour; the
    // result is fed through `QTextDocument::setHtml`, so the test sees what Qt's rich text makes
    // of the added styles and not just the string.
    void stylesReachTheRichText()
    {
        QFETCH(bool, quenlor);
        const QString source = u"<h2>Heading</h2><p>Plain <b>bold</b> <strong>strong</strong></p>"_s
                               u"<pre>code</pre><p><tt>typed</tt></p><H3 style=\"color:#ff0000\">Red</H3><hr>"_s;
        QTextDocument doc;
        doc.setHtml(HtmlWidgetState::styled(source + u"<p><a href=\"https://example.org\">link</a></p>"_s, 14, quenlor,
                                            QColor(u"#123456"_s)));
        // Roboto is the first family, with Noto Sans CJK further down the list for characters
        // Roboto lacks.
        QCOMPARE(familiesOf(formatOf(doc, u"Plain"_s)).value(0), u"Roboto"_s);
        QVERIFY(familiesOf(formatOf(doc, u"Plain"_s)).contains(u"Noto Sans CJK"_s));
        // Body text is light (300), while `<b>` and `<strong>` come out at 400, so bold is shown
        // as regular weight.
        QCOMPARE(formatOf(doc, u"Plain"_s).fontWeight(), 300);
        QCOMPARE(formatOf(doc, u"bold"_s).fontWeight(), 400);
        QCOMPARE(formatOf(doc, u"strong"_s).fontWeight(), 400);
        QCOMPARE(familiesOf(formatOf(doc, u"code"_s)).value(0), u"Roboto Mono"_s);
        QCOMPARE(familiesOf(formatOf(doc, u"typed"_s)).value(0), u"Roboto Mono"_s);
        QCOMPARE(formatOf(doc, u"Heading"_s).fontWeight(), quenlor ? 300 : 400);
        QCOMPARE(formatOf(doc, u"Red"_s).fontWeight(), quenlor ? 300 : 400);
        // The header's own colour stays beside the added style.
        QCOMPARE(formatOf(doc, u"Red"_s).foreground().color(), QColor(u"#ff0000"_s));
        // Links in the text's colour.
        QCOMPARE(formatOf(doc, u"link"_s).foreground().color(), QColor(u"#123456"_s));
        // The colour override must not turn the link into plain text: the fragment must still be
        // an anchor so a tap finds it.
        QVERIFY(formatOf(doc, u"link"_s).isAnchor());
        const QTextBlock heading = blockOf(doc, u"Heading"_s);
        // Margins are checked only for Quenlor; the other style adds no header spacing that the
        // test relies on.
        if (quenlor) {
            QCOMPARE(heading.blockFormat().topMargin(), 11.0);   // half of 1.5 × 14
            QCOMPARE(heading.blockFormat().bottomMargin(), 21.0); // 1.5 × 14
        }
    }

    // `nextZoom` cycles 1, 2, 3 and back to 1; any other value, above or below 1, goes to 1, and a
    // value within a small distance of a step counts as that step.
    void zoomSteps_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("next");
        QTest::newRow("1 to 2") << 1.0 << 2.0;
        QTest::newRow("2 to 3") << 2.0 << 3.0;
        QTest::newRow("3 back to 1") << 3.0 << 1.0;
        QTest::newRow("1.5 to 1") << 1.5 << 1.0;
        QTest::newRow("2.5 to 1") << 2.5 << 1.0;
        QTest::newRow("bounced 0.75 to 1") << 0.75 << 1.0;
        QTest::newRow("a hair off 2 counts as 2") << 2.0004 << 3.0;
    }

    void zoomSteps()
    {
        QFETCH(double, zoom);
        QFETCH(double, next);
        QCOMPARE(PdfWidgetState::nextZoom(zoom), next);
    }

    // Three steps from 1 must pass through 2 and 3 and land on 1 again, the cycle the double-tap
    // test drives through the view.
    void threeDoubleTapsComeBack()
    {
        double zoom = 1.0;
        QList<double> seen;
        for (int i = 0; i < 3; ++i) seen << (zoom = PdfWidgetState::nextZoom(zoom));
        QCOMPARE(seen, (QList<double>{2.0, 3.0, 1.0}));
    }

    // `isVector` checks for a `.svg` ending in any letter case; `.svgz` and a null path are not
    // drawings.
    void vectorByPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("vector");
        QTest::newRow("svg") << u"pictures/plan.svg"_s << true;
        QTest::newRow("SVG in capitals") << u"PICTURES/PLAN.SVG"_s << true;
        QTest::newRow("mixed case") << u"plan.Svg"_s << true;
        QTest::newRow("png") << u"photo.png"_s << false;
        QTest::newRow("svgz") << u"plan.svgz"_s << false;
        QTest::newRow("none") << QString() << false;
    }

    void vectorByPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, vector);
        QCOMPARE(ImageWidgetState::isVector(path), vector);
    }

    // A tapped link reaches the host escaped, as the desktop opens it.
    void aTappedLinkOpensEscaped()
    {
        // The link holds a blank, a second `?` and a `#`, each of which the tile must escape; the
        // trailing empty paragraph checks that the live tile's source is cleaned too.
        const QString href = u"https://example.org/filters?unit=comfort 350?size=M#types"_s;
        scriptHtml(u"<p>See <a href=\""_s + href + u"\">the filter guide</a> now.</p><p></p>"_s);
        // Scripts the host's answer to `gc::openUrl` so the tile's call succeeds without the real
        // desktop.
        host->setAny(u"gc::openUrl"_s, u"true"_s);
        QVERIFY(openWindow(u"HtmlWidget { objectName: \"tile\"; itemId: \"h\"; width: 420 }"_s));
        auto *state = stateOf<HtmlWidgetState>(u"tile"_s, "htmlState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QVERIFY(state->source().contains(u"<p>&nbsp;</p>"_s));
        QQuickItem *text = item(u"htmlText"_s);
        QVERIFY(text);
        // `linkPoint` scans nothing while the text has no height, so layout must finish first.
        QTRY_VERIFY(text->height() > 0);
        const auto at = linkPoint(text, href);
        QVERIFY2(at, "the link is not drawn");
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, at->toPoint());
        QTRY_COMPARE(host->count(u"gc::openUrl"_s), 1);
        // The last call the host recorded carries the escaped URL as its only argument: blank as
        // `%20`, the second `?` as `%3F`, `#` as `%23`.
        QCOMPARE(host->calls().last().args,
                 QStringList{u"https://example.org/filters?unit=comfort%20350%3Fsize=M%23types"_s});
        QVERIFY(host->waitForLog(u"info"_s, u"Opening URL https://example.org/filters?unit=comfort%20350%3Fsize=M%23types"_s));
    }

    void quenlorHeadersAreLoggedPerHeader()
    {
        // The customer is given in capitals; one debug line per header tag is expected, including
        // an `<h4>` that carries an attribute.
        Customer::setForTest(u"QUENLOR"_s);
        scriptHtml(u"<h1>One</h1><p>x</p><h4 class=\"a\">Four</h4>"_s);
        QVERIFY(openWindow(u"HtmlWidget { objectName: \"tile\"; itemId: \"h\"; width: 420 }"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"Quenlor header style for <h1>"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"Quenlor header style for <h4>"_s));
    }

    void withoutSourceAnEmptyBoxAndAWarning()
    {
        // A null source: the tile logs a warning naming its id and collapses to an invisible box
        // of height 0.
        scriptHtml(QString());
        QVERIFY(openWindow(u"HtmlWidget { objectName: \"tile\"; itemId: \"h\"; width: 420 }"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"Html widget h without source"_s));
        QQuickItem *tile = item(u"tile"_s);
        QVERIFY(tile);
        QCOMPARE(tile->implicitHeight(), 0.0);
        QVERIFY(!tile->isVisible());
    }

    // A drawing whose path ends in capitals is still a drawing, fitted into the tile.
    void svgInCapitalsIsDrawnFitted()
    {
        // An 800 × 200 drawing, so its aspect is 4 : 1 and at the tile's 420 px width it is drawn
        // about 105 px high.
        const QString file = writeFile(u"wide.svg"_s, "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='200'>"
                                                      "<rect width='800' height='200' fill='green'/></svg>");
        QVERIFY(!file.isEmpty());
        // The own path ends in `.SVG` in capitals, which `isVector` must still accept; the file
        // written to disk has a lowercase name, so only the own path is judged.
        scriptImage(file, u"pictures/WIDE.SVG"_s, true);
        host->set(u"topologyItem::size"_s, u"i"_s, u"BEST_FIT"_s);
        QVERIFY(openWindow(u"ImageWidget { objectName: \"tile\"; itemId: \"i\"; width: 420 }"_s));
        auto *state = stateOf<ImageWidgetState>(u"tile"_s, "imageState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QVERIFY(state->vector());
        QVERIFY(state->padded());
        auto *picture = qobject_cast<SvgPicture *>(item(u"imageVector"_s));
        QVERIFY(picture);
        QTRY_VERIFY(picture->ready());
        QVERIFY(picture->isVisible());
        // Drawn inside the tile's width, keeping its aspect (4 : 1).
        const QRectF drawn = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        // Half a pixel of slack on the right allows for rounding in the scene mapping.
        QVERIFY2(drawn.left() >= 0 && drawn.right() <= 420.5, qPrintable(u"%1 .. %2"_s.arg(drawn.left()).arg(drawn.right())));
        QVERIFY(drawn.width() > 300);
        QVERIFY(qAbs(drawn.width() / drawn.height() - 4.0) < 0.05);
        QVERIFY(!item(u"documentFailure"_s)->isVisible());
    }

    // A picture or document that cannot be read says so in the tile, and the rest goes on.
    void unreadableFilesShowAMessage_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ownPath");
        QTest::newRow("raster picture") << u"ImageWidget"_s << u"broken.png"_s << u"pictures/broken.png"_s;
        QTest::newRow("drawing") << u"ImageWidget"_s << u"broken.svg"_s << u"pictures/broken.svg"_s;
        QTest::newRow("PDF document") << u"PdfWidget"_s << u"broken.pdf"_s << QString();
    }

    void unreadableFilesShowAMessage()
    {
        QFETCH(QString, tile);
        QFETCH(QString, name);
        QFETCH(QString, ownPath);
        // The same bytes for all three rows: a PDF-looking header followed by text and control
        // bytes, which neither the picture reader nor the PDF reader can load.
        const QString file = writeFile(name, "%PDF-1.4\nthis is not what it claims to be\x01\x02\x03");
        QVERIFY(!file.isEmpty());
        if (tile == u"ImageWidget"_s) {
            scriptImage(file, ownPath);
        } else {
            // A PDF tile names its resource through `pdfWidget::document` and needs no own path,
            // which is why that row's `ownPath` is null.
            host->widget(u"i"_s, u"PdfWidget"_s);
            host->set(u"pdfWidget::document"_s, u"i"_s, u"pic"_s);
            host->set(u"resources::getFile"_s, u"pic"_s, file);
        }
        QVERIFY(openWindow(tile + u" { objectName: \"tile\"; itemId: \"i\"; width: 420 }"_s));
        QQuickItem *failure = nullptr;
        // The lookup sits inside the retried expression, so it is repeated until the message item
        // exists and is visible.
        QTRY_VERIFY((failure = item(u"documentFailure"_s)) && failure->isVisible());
        QCOMPARE(failure->property("text").toString(), u"Not available"_s);
        // The tile keeps at least the message's height, so the message is not clipped.
        QVERIFY(item(u"tile"_s)->height() >= failure->height());
        if (tile == u"PdfWidget"_s) {
            QVERIFY(host->waitForLog(u"warn"_s, u"PDF pic error: "_s));
            // A failed load leaves no pages.
            QCOMPARE(stateOf<PdfWidgetState>(u"tile"_s, "pdfState")->pageCount(), 0);
        }
        // The screenshot is named after the extension, e.g. `broken.pdf` gives `failure_pdf`.
        shot(u"failure_"_s + name.section(u'.', 1));
    }

    // Every state update asks again; the same unchanged file keeps its document (the page
    // and zoom on view stay), a new file opens a new one.
    void refreshKeepsAnUnchangedDocument()
    {
        // Uses the demo house, whose "docs.guide" is a three-page PDF; the `QPointer` set below
        // becomes null once that document object is deleted.
        startDemo(u"C-DEMO-VELT-R001"_s);
        QVERIFY(openWindow(u"PdfWidget { objectName: \"tile\"; itemId: \"docs.guide\"; width: 420 }"_s));
        auto *state = stateOf<PdfWidgetState>(u"tile"_s, "pdfState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        QCOMPARE(state->pageCount(), 3);
        QPointer<QPdfDocument> first = state->document();
        QSignalSpy changes(state, &PdfWidgetState::documentChanged);
        QSignalSpy rebuilds(state, &AbstractWidgetState::rebuilt);
        // The state update for the tile's id makes it rebuild once, yet with the file unchanged
        // `documentChanged` stays silent and the same document object remains.
        waitTask(Listeners::notifyStateUpdated(u"docs.guide__:__CHANGE"_s));
        QTRY_COMPARE(rebuilds.size(), 1);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(state->document(), first.data());

        // The same path with other contents (another document's) is another document.
        const QString path = state->file().toLocalFile();
        // The licence document's file, two pages long, used to overwrite the guide at the same
        // path, so only the contents differ.
        const QString other = waitTask(MC::call(u"resources::getFile"_s, u"eula"_s));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(other, path));
        waitTask(Listeners::notifyStateUpdated(u"docs.guide__:__CHANGE"_s));
        // Now the document is replaced: one change signal, the old document deleted, and the new
        // page count read.
        QTRY_COMPARE(changes.size(), 1);
        QVERIFY(first.isNull());
        QCOMPARE(state->pageCount(), 2);
    }

    // The demo houses: every document tile drawn with the host's own files.
    void demoDarkHouse()
    {
        // The window is 1800 px high so all four tiles fit below one another.
        startDemo(u"C-DEMO-VELT-R001"_s);
        QVERIFY(openWindow(u"HtmlWidget { objectName: \"html\"; itemId: \"vent.tips\"; width: 420 }\n"_s
                           u"ImageWidget { objectName: \"flow\"; itemId: \"energy.flow\"; width: 420 }\n"_s
                           u"PdfWidget { objectName: \"pdf\"; itemId: \"docs.guide\"; width: 420 }\n"_s
                           u"ImageWidget { objectName: \"plan\"; itemId: \"docs.plan\"; width: 420 }"_s,
                           1800));
        auto *html = stateOf<HtmlWidgetState>(u"html"_s, "htmlState");
        auto *flow = stateOf<ImageWidgetState>(u"flow"_s, "imageState");
        auto *pdf = stateOf<PdfWidgetState>(u"pdf"_s, "pdfState");
        auto *plan = stateOf<ImageWidgetState>(u"plan"_s, "imageState");
        QVERIFY(html && flow && pdf && plan);
        QTRY_VERIFY(html->initialised() && flow->initialised() && pdf->initialised() && plan->initialised());

        QVERIFY(html->source().contains(u"<p class=\"spacer\">&nbsp;</p>"_s));
        QQuickItem *text = item(u"htmlText"_s);
        const QString href = u"https://www.example.org/filters?unit=comfort 350?size=M#types"_s;
        // This click goes through the real demo host and ends at `QDesktopServices`, so `catcher`
        // receives the escaped URL that the desktop would open.
        const auto at = linkPoint(text, href);
        QVERIFY2(at, "the demo's link is not drawn");
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, at->toPoint());
        QTRY_COMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(), QUrl(u"https://www.example.org/filters?unit=comfort%20350%3Fsize=M%23types"_s));

        QVERIFY(flow->vector());
        QVERIFY(flow->padded());
        // `item` searches the whole window; the plan tile below holds an `imageVector` too, which
        // is why the plan is looked up inside its own tile.
        QTRY_VERIFY(qobject_cast<SvgPicture *>(item(u"imageVector"_s))->ready());

        QCOMPARE(pdf->resource(), u"heat_pump_guide"_s);
        QCOMPARE(pdf->pageCount(), 3);
        QQuickItem *page = item(u"pdfPage"_s);
        QVERIFY(page);
        QTRY_COMPARE(page->property("status").toInt(), 1); // Image.Ready
        // The page is actually drawn, not just loaded: more than 100 px of painted height.
        QVERIFY(page->property("paintedHeight").toDouble() > 100);
        QCOMPARE(item(u"pdfPageNumber"_s)->property("text").toString(), u"1 / 3"_s);

        // The floor plan, a drawing fitted to the width.
        QVERIFY(plan->vector());
        QCOMPARE(plan->size(), u"FIT_TO_WIDTH"_s);
        // Searched within the plan tile, because the flow tile holds an item with the same name.
        auto *planPicture = qobject_cast<SvgPicture *>(view::findItem(item(u"plan"_s), u"imageVector"_s));
        QVERIFY(planPicture);
        QTRY_VERIFY(planPicture->ready());
        shot(u"dark"_s);
    }

    void demoLightHouse()
    {
        // A window 1000 px high for the photo and the house rules.
        startDemo(u"C-DEMO-VELT-R002"_s);
        QVERIFY(openWindow(u"ImageWidget { objectName: \"photo\"; itemId: \"building.photo\"; width: 420 }\n"_s
                           u"HtmlWidget { objectName: \"rules\"; itemId: \"building.rules\"; width: 420 }"_s,
                           1000));
        auto *photo = stateOf<ImageWidgetState>(u"photo"_s, "imageState");
        auto *rules = stateOf<HtmlWidgetState>(u"rules"_s, "htmlState");
        QVERIFY(photo && rules);
        QTRY_VERIFY(photo->initialised() && rules->initialised());
        QVERIFY(!photo->vector());
        QCOMPARE(photo->size(), u"FIT_TO_WIDTH"_s);
        QQuickItem *raster = item(u"imageRaster"_s);
        QTRY_COMPARE(raster->property("status").toInt(), 1); // Image.Ready
        // Fitted to the width, keeping the picture's aspect.
        const double aspect = raster->property("implicitHeight").toDouble() / raster->property("implicitWidth").toDouble();
        QVERIFY(qAbs(item(u"photo"_s)->height() - 420 * aspect) < 1.5);

        // The mail link from the escaping rows, now clicked in a real tile: the blanks, the loose
        // `&` and the `=` inside the body come out escaped.
        const QString href = u"mailto:caretaker@example.org?subject=Bikes & bins&body=Flat=3B"_s;
        const auto at = linkPoint(item(u"htmlText"_s), href);
        QVERIFY2(at, "the demo's mail link is not drawn");
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, at->toPoint());
        QTRY_COMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(), QUrl(u"mailto:caretaker@example.org?subject=Bikes%20%26%20bins&body=Flat%3d3B"_s));
        shot(u"light"_s);
    }

    // The licence agreement: the configuration's document for the item "eula".
    void licenceDocument()
    {
        // The licence is the configuration's document for the item "eula" and has two pages.
        startDemo(u"C-DEMO-VELT-R002"_s);
        QVERIFY(openWindow(u"PdfWidget { objectName: \"pdf\"; itemId: \"eula\"; width: 420 }"_s));
        auto *pdf = stateOf<PdfWidgetState>(u"pdf"_s, "pdfState");
        QVERIFY(pdf);
        QTRY_VERIFY(pdf->initialised());
        QCOMPARE(pdf->resource(), u"eula"_s);
        QCOMPARE(pdf->pageCount(), 2);
        QTRY_COMPARE(item(u"pdfPage"_s)->property("status").toInt(), 1);
    }

    // A double tap zooms about the tapped point: 1 → 2 → 3 → 1.
    void doubleTapsStepTheZoom()
    {
        startDemo(u"C-DEMO-VELT-R001"_s);
        QVERIFY(openWindow(u"PdfWidget { objectName: \"pdf\"; itemId: \"docs.guide\"; width: 420 }"_s));
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = item(u"pdfPageView"_s)) != nullptr);
        QTRY_COMPARE(item(u"pdfPage"_s)->property("status").toInt(), 1);
        // Taps a point centred across and a third of the way down the page view, so the zoom is
        // about a point inside the page.
        const QPoint at = view->mapToScene(QPointF(view->width() / 2, view->height() / 3)).toPoint();
        for (double expected : {2.0, 3.0, 1.0}) {
            QTest::mouseDClick(window.get(), Qt::LeftButton, {}, at);
            // `zoom` takes the new step at once, while `animatedZoom` reaches it only when the
            // animation ends, so both are retried.
            QTRY_COMPARE(view->property("zoom").toDouble(), expected);
            QTRY_COMPARE(view->property("animatedZoom").toDouble(), expected);
        }
    }
};

// `QTEST_MAIN` creates the application object and runs every test slot; the `.moc` include is
// needed because the `Q_OBJECT` classes are declared in this `.cpp`.
QTEST_MAIN(TestDocumentTiles)
#include "test_document_tiles.moc"
