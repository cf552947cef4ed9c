// "gc::stableUpdate" of the demo host core: answered from the versions file
// of the data folder, read at every call.
#include "demo_harness.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

// Each test builds a DemoHarness, writes versions.json into its data folder and asks
// gc::stableUpdate, so the answer depends only on what that row wrote.
class TestUpdateMethods : public QObject {
    Q_OBJECT

    static void write(const QString &path, const QByteArray &content)
    {
        // Truncate replaces any earlier content, so each write leaves exactly the given bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QString versionsFile(DemoHarness &h) { return h.dataDir() + u"/versions.json"_s; }

private Q_SLOTS:
    void answersFromTheVersionsFile_data()
    {
        QTest::addColumn<int>("step"); // added to the running version's minor number
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer") << 1 << true;
        QTest::newRow("same") << 0 << false;
        QTest::newRow("older") << -1 << false;
    }
    void answersFromTheVersionsFile()
    {
        QFETCH(int, step);
        QFETCH(bool, offered);
        DemoHarness h;
        QCOMPARE(h.call(u"gc::stableUpdate"_s), u"false"_s); // no file yet
        const QVersionNumber running = QVersionNumber::fromString(h.call(u"gc::version"_s));
        QVERIFY(!running.isNull());
        // The older row writes 0.0.1, so the running version must be above it for that row to
        // count as older.
        QVERIFY(running > QVersionNumber(0, 0, 1));
        // Newer bumps the minor number and drops the patch, so a running 1.4.2 gives 1.5, which
        // compares greater. Same reuses the running version, which is not offered.
        const QVersionNumber stable = step > 0   ? QVersionNumber(running.majorVersion(), running.minorVersion() + 1)
                                      : step < 0 ? QVersionNumber(0, 0, 1)
                                                 : running;
        // When an update is offered, the whole object comes back, not just the stable entry.
        const QJsonObject status{
            {u"success"_s, true},
            {u"message"_s, u"Published"_s},
            {u"stable"_s, QJsonObject{{u"id"_s, 7}, {u"name"_s, stable.toString()}, {u"info"_s, u"Faster"_s},
                                      {u"link"_s, u"https://example.com/dl"_s}, {u"storeLink"_s, u""_s}, {u"date"_s, 1}}}};
        write(versionsFile(h), QJsonDocument(status).toJson());
        const QString answer = h.call(u"gc::stableUpdate"_s);
        if (!offered) {
            QCOMPARE(answer, u"false"_s);
            return;
        }
        // The answer is the file's JSON as text. Comparing parsed objects ignores key order and
        // whitespace.
        QCOMPARE(QJsonDocument::fromJson(answer.toUtf8()).object(), status);
        // Read at every call: removing the file ends the offer.
        QVERIFY(QFile::remove(versionsFile(h)));
        QCOMPARE(h.call(u"gc::stableUpdate"_s), u"false"_s);
    }

    void aDamagedFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("answer"); // null: an error answer
        // Unparsable JSON, or a top level that is not an object, gives an error answer. An object
        // without a usable stable name just means no update.
        QTest::newRow("not JSON") << QByteArray("{stable") << QString();
        QTest::newRow("an array") << QByteArray("[]") << QString();
        QTest::newRow("no stable version") << QByteArray(R"({"success": true})") << u"false"_s;
        QTest::newRow("stable without a name") << QByteArray(R"({"stable": {"id": 1}})") << u"false"_s;
        // A name that does not read as a version number is answered with false, not with an error.
        QTest::newRow("name no version") << QByteArray(R"({"stable": {"name": "soon"}})") << u"false"_s;
    }
    void aDamagedFileIsAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, answer);
        DemoHarness h;
        write(versionsFile(h), content);
        const QString reply = h.call(u"gc::stableUpdate"_s);
        if (answer.isNull())
            QVERIFY2(reply.startsWith(u"__MC_Error__"_s) && reply.contains(u"versions.json"_s), qPrintable(reply));
        else
            QCOMPARE(reply, answer);
    }
};

QTEST_MAIN(TestUpdateMethods)
#include "test_update_methods.moc"
