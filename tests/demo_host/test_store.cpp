// The store: what the user changed survives a restart; a corrupt or newer
// database is moved aside (never deleted) and reported; secrets are sealed
// with a private key file and refuse to open when changed.
#include "demo_harness.h"

#include "demo_host/secrets.h"
#include "demo_host/store.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Taken from the test catalogue; once loaded, its label shows as "Test house" in "config::list".
const QString kTest = u"C-TEST-0000-0001"_s;

// Returns only plain files, sorted by name; it is used to find the database that was moved aside.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// Returns an empty array when the file cannot be opened, so a byte comparison fails instead of
// aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    // The first harness lives in its own block, so it is destroyed before the second one opens the
    // same folder. Every change made through calls or the engine must then read back from the
    // store alone.
    void survivesARestart()
    {
        QTemporaryDir dir;
        {
            DemoHarness h(DemoHarness::testOptions(dir.path()));
            QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
            QVERIFY(h.call(u"config::setLabel"_s, {kTest, u"Grandma's flat"_s}).isNull());
            QVERIFY(h.call(u"config::setLastConfigId"_s, {kTest}).isNull());
            QVERIFY(h.call(u"config::setInitialized"_s, {kTest, u"true"_s}).isNull());
            QVERIFY(h.call(u"config::setEulaAccepted"_s).isNull());
            QVERIFY(h.call(u"controller::setHost"_s, {u"vent"_s, u"vent.local"_s}).isNull());
            QVERIFY(h.call(u"controller::skip"_s, {u"boiler"_s}).isNull());
            QVERIFY(h.call(u"translations::setConfigLanguage"_s, {u"de"_s}).isNull());
            QVERIFY(h.call(u"translations::setSystemLanguage"_s, {u"de"_s}).isNull());
            QVERIFY(h.call(u"config::setLocation"_s, {u"Graz, AT"_s}).isNull());
            h.engine().setFavorites({u"fan"_s, u"temp"_s});
            QCOMPARE(h.call(u"pollers::disableDevices"_s), u"true"_s);
        }
        DemoHarness h(DemoHarness::testOptions(dir.path()));
        // "config::list" maps each ID to its label, so the label set before the restart shows
        // here.
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0001\":\"Grandma's flat\"}"_s);
        QCOMPARE(h.call(u"config::lastConfigId"_s), kTest);
        QCOMPARE(h.call(u"config::initialized"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"translations::systemLanguage"_s), u"de"_s);
        QCOMPARE(h.call(u"config::loadCached"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"config::needsEulaAccepted"_s), u"false"_s);
        QCOMPARE(h.call(u"controller::host"_s, {u"vent"_s}), u"vent.local"_s);
        QCOMPARE(h.call(u"controller::enabled"_s, {u"boiler"_s}), u"false"_s);
        QCOMPARE(h.call(u"translations::configLanguage"_s), u"de"_s);
        QCOMPARE(h.call(u"config::location"_s), u"Graz, AT"_s);
        QCOMPARE(h.engine().favorites(), (QStringList{u"fan"_s, u"temp"_s}));
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"true"_s);
        // The skipped boiler's devices stay out after the restart.
        QCOMPARE(h.call(u"pollers::disableDevices"_s), u"true"_s);
        QVERIFY(h.engine().house().item(u"temp"_s).disabled);
        QVERIFY(!h.engine().house().item(u"fan"_s).disabled);
        // Removing forgets everything of it.
        QVERIFY(h.call(u"config::remove"_s, {kTest}).isNull());
        // After removal the list is empty, and the initialized flag and the stored disabled
        // devices fall back to false.
        QCOMPARE(h.call(u"config::list"_s), u"{}"_s);
        QCOMPARE(h.call(u"config::initialized"_s, {kTest}), u"false"_s);
        QCOMPARE(h.call(u"pollers::hasStoredDisabledDevices"_s, {kTest}), u"false"_s);
    }

    // kind is the part of the moved file's name between "demo-host.sqlite." and "-". An empty
    // content marks the newer-schema row: the test builds that database itself.
    void unreadableDatabaseIsMovedAsideAndReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << QByteArray("this is not SQLite at all, but someone's notes\n").repeated(200) << u"corrupt"_s;
        // The 16-byte SQLite header string comes first, followed by 8 KiB of filler. The file
        // starts like a database, but its pages are not usable.
        QTest::newRow("damaged header") << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a') << u"corrupt"_s;
        QTest::newRow("newer schema") << QByteArray() << u"newer"_s;
    }
    void unreadableDatabaseIsMovedAsideAndReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(u"demo-host.sqlite"_s);
        // Empty content selects the newer-schema case, which needs a real database first.
        if (content.isEmpty()) {
            // A database of a later version of the demo host.
            {
                // A Store creates a database in its own schema. Its block ends before the raw
                // connection opens the same file.
                demo::Store store(dir.path());
                store.setSetting(u"lastConfigId"_s, kTest);
            }
            const QString name = u"newer-check"_s;
            {
                // A connection with its own name, so it does not share the default one. It raises
                // user_version above what the store created.
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(u"PRAGMA user_version = 99"_s));
                db.close();
            }
            // This is called only after db has left its block; removing a connection that is still
            // referenced makes Qt warn.
            QSqlDatabase::removeDatabase(name);
            // The expected content becomes the file as written, so the later comparison checks
            // that the moved file is unchanged.
            content = readAll(path);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        DemoHarness h(DemoHarness::testOptions(dir.path()));
        // Finishing the UI start-up is what delivers the report, and settle lets the call reach
        // the test before inbound calls are read.
        QVERIFY(h.call(u"gc::setUiStartupFinished"_s).isNull());
        h.settle();
        // Reported to the user...
        const QStringList errors = h.inboundOf(u"messages::error"_s);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(u"moved to"_s), qPrintable(errors.first()));
        // ...kept beside, byte for byte...
        const QStringList aside = filesIn(dir.path()).filter(u"demo-host.sqlite."_s + kind + u'-');
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(QDir(dir.path()).filePath(aside.first())), content);
        // ...and a new store works.
        QVERIFY(h.call(u"config::lastConfigId"_s).isNull());
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"config::list"_s), u"{\"C-TEST-0000-0001\":\"Test house\"}"_s);
        // Told once only.
        QVERIFY(h.call(u"gc::setUiStartupFinished"_s).isNull());
        h.settle();
        QCOMPARE(h.inboundOf(u"messages::error"_s).size(), 1);
    }

    // The data folder would be a subfolder of a regular file, so it can never be created.
    void unwritableFolderFailsWritesInsteadOfPretending()
    {
        QTemporaryDir dir;
        const QString blocked = QDir(dir.path()).filePath(u"file"_s);
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The data folder is a file: nothing can be stored.
        DemoHarness h(DemoHarness::testOptions(blocked + u"/sub"_s));
        // Reading with no store answers as if nothing were stored. Writing returns an error text
        // instead of appearing to succeed.
        QVERIFY(h.call(u"config::lastConfigId"_s).isNull());
        QCOMPARE(h.call(u"config::setLastConfigId"_s, {kTest}), u"__MC_Error__The change cannot be stored: the store is not available"_s);
    }

    // Round trip through a SecretBox whose key lives in a file of its own folder.
    void secretsAreSealed()
    {
        QTemporaryDir dir;
        const QString keyFile = QDir(dir.path()).filePath(u"demo-host.key"_s);
        demo::SecretBox box(keyFile);
        const QByteArray sealed = box.seal(u"Heizung-2024"_s);
        QVERIFY(!sealed.contains("Heizung"));
        QCOMPARE(box.open(sealed), std::optional<QString>(u"Heizung-2024"_s));
        // Two seals of one text differ (fresh nonce), and both open.
        const QByteArray again = box.seal(u"Heizung-2024"_s);
        QVERIFY(again != sealed);
        QCOMPARE(box.open(again), std::optional<QString>(u"Heizung-2024"_s));
        // The key file is the owner's alone.
        QCOMPARE(QFile::permissions(keyFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The key file holds exactly 32 bytes.
        QCOMPARE(QFileInfo(keyFile).size(), 32);
        // Any changed byte, a cut, or another key: no plain text.
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            QByteArray bad = sealed;
            bad[i] = char(bad[i] ^ 0x01);
            QVERIFY2(!box.open(bad).has_value(), qPrintable(QString::number(i)));
        }
        // Losing one byte at the end, or getting empty input, also gives no value rather than
        // partial text.
        QVERIFY(!box.open(sealed.left(sealed.size() - 1)).has_value());
        QVERIFY(!box.open(QByteArray()).has_value());
        QTemporaryDir other;
        // A box on a new key file in another folder uses a different key and cannot open the seal.
        demo::SecretBox stranger(QDir(other.path()).filePath(u"demo-host.key"_s));
        QVERIFY(!stranger.open(sealed).has_value());
        // The same key file opens it after a restart.
        demo::SecretBox reopened(keyFile);
        QCOMPARE(reopened.open(sealed), std::optional<QString>(u"Heizung-2024"_s));
    }

    // The key file is made readable by group and others. A new SecretBox must still use the same
    // key, so the old seal opens, and it must remove those read bits.
    void keyFileOpenToOthersIsRestricted()
    {
        QTemporaryDir dir;
        const QString keyFile = QDir(dir.path()).filePath(u"demo-host.key"_s);
        QByteArray sealed;
        {
            demo::SecretBox box(keyFile);
            sealed = box.seal(u"abc"_s);
        }
        QVERIFY(QFile::setPermissions(keyFile, QFile::permissions(keyFile) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        demo::SecretBox box(keyFile);
        QCOMPARE(box.open(sealed), std::optional<QString>(u"abc"_s));
        QVERIFY(!(QFile::permissions(keyFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    // A 5-byte key file cannot serve as the key, so seal returns an empty array.
    void damagedKeyFileRefusesToSeal()
    {
        QTemporaryDir dir;
        const QString keyFile = QDir(dir.path()).filePath(u"demo-host.key"_s);
        QFile f(keyFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("short");
        f.close();
        demo::SecretBox box(keyFile);
        // Rather no password kept than one kept in the clear.
        QVERIFY(box.seal(u"abc"_s).isEmpty());
        // The harness works in the same folder and meets the same damaged key file. Loading a
        // configuration still succeeds, but storing a controller password is refused with an
        // error.
        DemoHarness h(DemoHarness::testOptions(dir.path()));
        QCOMPARE(h.call(u"config::loadFromCloud"_s, {kTest}), u"true"_s);
        QCOMPARE(h.call(u"controller::setPassword"_s, {u"boiler"_s, u"Secret-123"_s}),
                 u"__MC_Error__The password cannot be kept safely"_s);
    }

    // An unset list is nullopt, an empty list is stored as distinct from unset, and setList with
    // nullopt clears it again.
    void listColumnsAreValidated()
    {
        QTemporaryDir dir;
        demo::Store store(dir.path());
        QVERIFY(!store.list(kTest, u"favorites"_s).has_value());
        store.setList(kTest, u"favorites"_s, QStringList{});
        QCOMPARE(store.list(kTest, u"favorites"_s), std::optional<QStringList>(QStringList{}));
        store.setList(kTest, u"favorites"_s, std::nullopt);
        QVERIFY(!store.list(kTest, u"favorites"_s).has_value());
        // Configurations keep the order they were added in, whatever their IDs.
        store.addConfiguration(u"C-ZZZZ-0000-0001"_s, u"Z"_s);
        store.addConfiguration(u"C-AAAA-0000-0001"_s, u"A"_s);
        store.addConfiguration(u"C-ZZZZ-0000-0001"_s, u"changed?"_s); // already there: left as it is
        const auto configs = store.configurations();
        // The count includes one entry that was there before these additions. The two new IDs
        // follow it in the order they were added, and the repeated add kept the label "Z".
        QCOMPARE(configs.size(), 3);
        QCOMPARE(configs[1].first, u"C-ZZZZ-0000-0001"_s);
        QCOMPARE(configs[1].second, u"Z"_s);
        QCOMPARE(configs[2].first, u"C-AAAA-0000-0001"_s);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
