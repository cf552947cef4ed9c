// Every text key the user interface passes to TS/TSU (C++) or AppStyle.ts/tsu
// (QML) has a German text in the tables the demo host core serves. Keys held
// in variables cannot be found this way; literal keys are nearly all of them.

#include "demo_harness.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The scan root is src/ui under the folder named by VELTRANO_SOURCE_DIR. If the variable is unset,
// the path becomes /src/ui, and the scanned-count check in everyKeyHasAGermanText then fails with
// this path in its message.
QString sourceRoot() { return QDir(qEnvironmentVariable("VELTRANO_SOURCE_DIR") + QStringLiteral("/src/ui")).absolutePath(); }

// Turns the escapes a captured literal may contain back into the characters of the key. For
// example, Say \"hi\" in the source is looked up as Say "hi".
QString unescape(QString s)
{
    s.replace(QLatin1String("\\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\\\""), QLatin1String("\""));
    s.replace(QLatin1String("\\'"), QLatin1String("'"));
    s.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return s;
}

// Literal keys of one source text, by the patterns the code base uses.
QStringList keysIn(const QString &text, bool qml)
{
    // C++ form: TS or TSU, an opening parenthesis, then a string literal that may be wrapped in
    // QStringLiteral( or prefixed with u or u8. Group 1 takes the literal's body and steps over
    // each backslash escape, so an escaped quote does not end it. A first argument that is a
    // variable has no quote there and matches nothing.
    static const QRegularExpression cpp(
        QStringLiteral("\\bTSU?\\(\\s*(?:QStringLiteral\\(\\s*|u8?)?\"((?:[^\"\\\\]|\\\\.)*)\""));
    // QML form: a member call .ts( or .tsu( with a double-quoted literal in group 1 or a
    // single-quoted one in group 2. Because ( must follow ts or tsu directly and a dot must come
    // before, foo.tsx( and qsTr( do not match.
    static const QRegularExpression js(
        QStringLiteral("\\.tsu?\\(\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|'((?:[^'\\\\]|\\\\.)*)')"));
    QStringList keys;
    // A .qml file is scanned only with the QML pattern, and any other file only with the C++ one.
    auto it = (qml ? js : cpp).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Only one of the two groups took part in the match. captured() returns a null string for
        // the group that did not, which shows which quote style was used.
        keys.append(unescape(m.captured(1).isNull() ? m.captured(2) : m.captured(1)));
    }
    return keys;
}

} // namespace

// Two checks: a table test pins what keysIn accepts and rejects, and the real check walks every
// source and looks up each key in the German table the demo host serves.
class TestUiTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The scanner itself: the call forms it must see, and what it must not take for a key.
    void scannerFindsEveryCallForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("qml");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("literal macro") << u"x = TS(QStringLiteral(\"Delete\"));"_s << false << QStringList{"Delete"};
        // The escaped quotes must stay inside the key and lose their backslashes. The second
        // argument after the literal does not affect the match.
        QTest::newRow("u-string and TSU") << u"TSU(u\"Cancel\"_s); TS(u\"Say \\\"hi\\\"\", p)"_s << false
                                          << QStringList{"Cancel", "Say \"hi\""};
        QTest::newRow("variable is not a key") << u"TS(caption); TSU(key, p)"_s << false << QStringList{};
        QTest::newRow("qml both quotes") << u"text: AppStyle.ts(\"Rename\"); t: AppStyle.tsu('OK')"_s << true
                                         << QStringList{"Rename", "OK"};
        QTest::newRow("qml other calls") << u"text: foo.tsx(\"A\"); qsTr(\"B\")"_s << true << QStringList{};
    }
    void scannerFindsEveryCallForm()
    {
        QFETCH(QString, source);
        QFETCH(bool, qml);
        QFETCH(QStringList, keys);
        QCOMPARE(keysIn(source, qml), keys);
    }

    void everyKeyHasAGermanText()
    {
        // QMap keeps keys sorted, so missing keys are reported in a stable order. A file is listed
        // once per key, however often it uses that key.
        QMap<QString, QStringList> uses; // key -> files using it
        QDirIterator files(sourceRoot(), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")},
                           QDir::Files, QDirIterator::Subdirectories);
        int scanned = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++scanned;
            // Relative paths keep the failure message short enough to read.
            const QString rel = QDir(sourceRoot()).relativeFilePath(path);
            for (const QString &key : keysIn(QString::fromUtf8(file.readAll()), path.endsWith(QLatin1String(".qml"))))
                if (!uses[key].contains(rel)) uses[key].append(rel);
        }
        // Guards against a wrong source root. With no files found, no keys would be collected and
        // the German check below would pass with nothing to check.
        QVERIFY2(scanned > 20, qPrintable(QStringLiteral("no sources under ") + sourceRoot()));
        // Requires at least one expected key, so a scanner that matches nothing fails here instead
        // of passing below.
        QVERIFY(uses.contains(QStringLiteral("Cancel")));

        DemoHarness host;
        // Setting the language must answer with an empty string. The translations are then fetched
        // as a JSON object that maps each key to its text.
        QCOMPARE(host.call(QStringLiteral("translations::setSystemLanguage"), {QStringLiteral("de")}), QString());
        const QJsonObject german =
            QJsonDocument::fromJson(host.call(QStringLiteral("translations::systemTranslations")).toUtf8()).object();
        QVERIFY(!german.isEmpty());

        QStringList missing;
        // A key counts as missing when the table has no entry for it, the entry is not a string,
        // or the text is empty. Each is reported with the files that use it.
        for (auto it = uses.cbegin(); it != uses.cend(); ++it)
            if (!german.value(it.key()).isString() || german.value(it.key()).toString().isEmpty())
                missing.append(QStringLiteral("\"%1\" (%2)").arg(it.key(), it.value().join(QStringLiteral(", "))));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no German text for:\n  ") + missing.join(QStringLiteral("\n  "))));
    }
};

// Only a core application is created, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestUiTexts)
#include "test_ui_texts.moc"
