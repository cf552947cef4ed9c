/*
 * Keeps the demo host's settings in one SQLite file inside m_folder, through a named Qt SQL
 * connection owned by this Store. open() runs lazily on first use, and its outcome is fixed for
 * the object's lifetime. On that first use it creates the folder and opens the file, checks that
 * the file is readable, intact and not of a newer schema, and migrates it if it is older. If the
 * file fails, it is renamed aside together with its journal files and a fresh file replaces it,
 * and the reason is kept for takeProblem(). Reads return empty results or nullopt when the store
 * is unusable. Writes go through write(), which runs a callback inside a transaction and throws
 * MethodError on any failure. Column names from callers are checked against fixed lists before
 * being spliced into SQL; all values are bound.
 */
#include "store.h"

#include "demo_log.h"
#include "house.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace demo {

namespace {
// databasePath() joins this name onto m_folder.
const QString kFileName = QStringLiteral("demo-host.sqlite");

// Columns that callers may name; anything else is refused before it reaches SQL.
bool isFlagColumn(const QString &c) { return c == QLatin1String("initialized") || c == QLatin1String("eula_accepted"); }
bool isValueColumn(const QString &c) { return c == QLatin1String("language") || c == QLatin1String("location"); }
bool isListColumn(const QString &c) { return c == QLatin1String("favorites") || c == QLatin1String("disabled"); }
bool isTrendChoiceColumn(const QString &c) { return c == QLatin1String("trends") || c == QLatin1String("interval"); }

// These are the schema-1 tables, created only when migrating from version 0. The ON DELETE CASCADE
// references act only while foreign_keys is on, which openFile() sets for each connection.
const char *const kSchema[] = {
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE configurations(id TEXT PRIMARY KEY, position INTEGER NOT NULL, label TEXT NOT NULL DEFAULT '',"
    " initialized INTEGER NOT NULL DEFAULT 0, eula_accepted INTEGER NOT NULL DEFAULT 0,"
    " language TEXT, location TEXT, favorites TEXT, disabled TEXT)",
    "CREATE TABLE controllers(config TEXT NOT NULL REFERENCES configurations(id) ON DELETE CASCADE,"
    " controller TEXT NOT NULL, host TEXT, port TEXT, hub_id TEXT, selection TEXT NOT NULL DEFAULT '',"
    " cloud_type TEXT NOT NULL DEFAULT '', automatic INTEGER NOT NULL DEFAULT 0, skipped INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(config, controller))",
    "CREATE TABLE secrets(key TEXT PRIMARY KEY, sealed BLOB NOT NULL)",
    "CREATE TABLE accounts(user TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL)",
};

// SQL NULL becomes nullopt, while an empty string stays an empty string, so "unset" and "empty"
// remain distinct.
std::optional<QString> optionalText(const QVariant &v)
{
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// nullopt becomes a null QVariant typed as a string, which binds as SQL NULL.
QVariant toVariant(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString)); }
} // namespace

// A UUID makes the connection name unique, so two Stores never share an entry in Qt's global
// connection list. Nothing is opened here.
Store::Store(QString folder)
    : m_folder(std::move(folder)), m_connection(QStringLiteral("demo-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// Passing false to database() fetches the connection without opening it just to close it.
Store::~Store()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// For example, config "a" gives "controller/a/". removeConfiguration() deletes every secret key
// that starts with this prefix.
QString Store::controllerSecretPrefix(const QString &config) { return QStringLiteral("controller/") + config + u'/'; }

QString Store::databasePath() const { return QDir(m_folder).filePath(kFileName); }

// Calls open() first, so a problem found on first use is reported even if nothing else has touched
// the store. The text is cleared, so a second call returns empty.
QString Store::takeProblem()
{
    open();
    return std::exchange(m_problem, QString());
}

bool Store::isOpen() { return open(); }

bool Store::open()
{
    // Only the first call decides. A store that failed once reports failure until it is destroyed.
    if (m_opened) return m_usable;
    m_opened = true;
    if (!QDir().mkpath(m_folder)) {
        m_problem = QStringLiteral("The demo host cannot create its data folder %1; nothing will be kept.").arg(m_folder);
        qCWarning(lcDemoHost).noquote() << m_problem;
        return false;
    }
    QString problem;
    if (openFile(&problem)) {
        m_usable = true;
        return true;
    }
    // Not ours to read: keep it for the user, start a new one.
    moveAside(problem);
    m_usable = openFile(&problem);
    if (!m_usable) {
        m_problem += QStringLiteral(" The new database cannot be opened either (%1); nothing will be kept.").arg(problem);
        qCWarning(lcDemoHost).noquote() << m_problem;
    }
    return m_usable;
}

bool Store::openFile(QString *problem)
{
    // On the retry after moveAside() the existing connection is reused and pointed at the path
    // again.
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        *problem = QStringLiteral("cannot be opened: ") + db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // A file that is not SQLite fails on its first read.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *problem = QStringLiteral("is not a readable database: ") + q.lastError().text();
        db.close();
        return false;
    }
    const int version = q.value(0).toInt();
    // quick_check returns a single row "ok" when the file is intact; otherwise its rows describe
    // the damage, and only the first is read here.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")) {
        *problem = QStringLiteral("is damaged: ") + (q.lastError().isValid() ? q.lastError().text() : q.value(0).toString());
        db.close();
        return false;
    }
    // moveAside() recognises this text by its opening words and names the moved file "newer"
    // instead of "corrupt".
    if (version > kSchemaVersion) {
        *problem = QStringLiteral("was written by a newer version (schema %1, this one knows %2)").arg(version).arg(kSchemaVersion);
        db.close();
        return false;
    }
    // Foreign keys are per connection and must be on before migration and every later write, or
    // the cascades and references are not enforced.
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A new, empty file reports version 0 and so receives the whole schema here.
    if (version < kSchemaVersion && !migrate(version)) {
        *problem = QStringLiteral("cannot be brought to schema %1").arg(kSchemaVersion);
        db.close();
        return false;
    }
    return true;
}

// The steps add up: each runs when from is below its version, so from 2 runs only steps 3 and 4.
// Everything shares one transaction, and ok short-circuits the rest after the first failure. A
// rollback also undoes user_version, so the file stays at its old version.
bool Store::migrate(int from)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) return false;
    QSqlQuery q(db);
    bool ok = true;
    if (from < 1) {
        for (const char *sql : kSchema) ok = ok && q.exec(QLatin1String(sql));
    }
    if (from < 2) {
        ok = ok && q.exec(QStringLiteral(
                 "CREATE TABLE schedules(config TEXT NOT NULL REFERENCES configurations(id) ON DELETE CASCADE,"
                 " scheduler TEXT NOT NULL, program TEXT NOT NULL, PRIMARY KEY(config, scheduler))"));
    }
    if (from < 3) {
        // Samples keyed by time, without a row id: the history is read by ranges of time.
        ok = ok && q.exec(QStringLiteral(
                 "CREATE TABLE trend_samples(config TEXT NOT NULL, address TEXT NOT NULL, t INTEGER NOT NULL,"
                 " value REAL NOT NULL, PRIMARY KEY(config, address, t)) WITHOUT ROWID"));
        ok = ok && q.exec(QStringLiteral(
                 "CREATE TABLE trend_choices(config TEXT NOT NULL, widget TEXT NOT NULL, trends TEXT, interval TEXT,"
                 " PRIMARY KEY(config, widget))"));
    }
    if (from < 4) {
        // Hubs are devices of the house's network, not of a configuration: no reference.
        ok = ok && q.exec(QStringLiteral("CREATE TABLE hubs(id TEXT PRIMARY KEY, state TEXT NOT NULL)"));
    }
    // Later versions add their steps here: if (from < 5) { ... }
    ok = ok && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    if (!ok) {
        qCWarning(lcDemoHost) << "Store migration failed:" << q.lastError().text();
        db.rollback();
        return false;
    }
    return db.commit();
}

void Store::moveAside(const QString &why)
{
    if (QSqlDatabase::contains(m_connection)) QSqlDatabase::database(m_connection, false).close();
    const QString path = databasePath();
    // The kind comes from the prefix of the problem text that openFile() produced.
    const QString kind = why.startsWith(QLatin1String("was written by a newer")) ? QStringLiteral("newer") : QStringLiteral("corrupt");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + u'.' + kind + u'-' + stamp;
    // A clash with an earlier moved file adds -2, -3 and so on after the stamp.
    for (int n = 2; QFile::exists(aside); ++n) aside = path + u'.' + kind + u'-' + stamp + u'-' + QString::number(n);
    if (QFile::rename(path, aside)) {
        // SQLite side files are moved with the database, so they cannot attach themselves to the
        // fresh file created at the old path.
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            if (QFile::exists(path + QLatin1String(suffix))) QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
        // why comes from openFile() and completes the sentence, as in "The settings file is
        // damaged: …".
        m_problem = QStringLiteral("The settings file %1 and was moved to %2; the demo host starts with new settings.").arg(why, aside);
    } else {
        m_problem = QStringLiteral("The settings file %1 and cannot be moved aside (%2).").arg(why, path);
    }
    qCWarning(lcDemoHost).noquote() << m_problem;
}

// Failure is reported only by throwing MethodError, after rolling back. The callback signals
// failure by returning false, and it runs inside the transaction, so several statements succeed or
// fail together.
void Store::write(const std::function<bool(QSqlDatabase &)> &work)
{
    // A change that is not kept must not be answered as done.
    const QString failed = QStringLiteral("The change cannot be stored");
    if (!open()) throw MethodError(failed + QStringLiteral(": the store is not available"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        qCWarning(lcDemoHost) << "Store: cannot begin a transaction:" << db.lastError().text();
        throw MethodError(failed);
    }
    if (!work(db)) {
        qCWarning(lcDemoHost) << "Store: write failed, rolled back";
        db.rollback();
        throw MethodError(failed);
    }
    if (!db.commit()) {
        qCWarning(lcDemoHost) << "Store: commit failed:" << db.lastError().text();
        db.rollback();
        throw MethodError(failed);
    }
}

namespace {
// A prepared query with its values bound in order; exec() warns on failure.
struct Sql {
    QSqlQuery q;
    // Values are bound by position, in list order, so they must match the order of the ?
    // placeholders.
    Sql(const QSqlDatabase &db, const QString &text, const QVariantList &values = {}) : q(db)
    {
        q.prepare(text);
        for (const QVariant &v : values) q.addBindValue(v);
    }
    bool exec()
    {
        if (q.exec()) return true;
        qCWarning(lcDemoHost) << "Store query failed:" << q.lastError().text();
        return false;
    }
};
} // namespace

// Returns nullopt for an unusable store, a missing key, or a stored NULL.
std::optional<QString> Store::setting(const QString &key)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return optionalText(s.q.value(0));
}

void Store::setSetting(const QString &key, const std::optional<QString> &value)
{
    write([&](QSqlDatabase &db) {
        // Passing nullopt removes the key instead of storing NULL.
        if (!value) return Sql(db, QStringLiteral("DELETE FROM settings WHERE key = ?"), {key}).exec();
        return Sql(db, QStringLiteral("INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                   {key, *value}).exec();
    });
}

QList<std::pair<QString, QString>> Store::configurations()
{
    QList<std::pair<QString, QString>> out;
    if (!open()) return out;
    // position is assigned by ensureConfiguration(), so this lists configurations in the order
    // they were first created.
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT id, label FROM configurations ORDER BY position"));
    if (!s.exec()) return out;
    while (s.q.next()) out.append({s.q.value(0).toString(), s.q.value(1).toString()});
    return out;
}

bool Store::hasConfiguration(const QString &id)
{
    if (!open()) return false;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT 1 FROM configurations WHERE id = ?"), {id});
    return s.exec() && s.q.next();
}

// Runs inside the caller's transaction. OR IGNORE keeps an existing row with its position and
// columns. A new row goes after the last one: with positions 1 and 2 it gets 3, and in an empty
// table it gets 1 through COALESCE.
bool Store::ensureConfiguration(QSqlDatabase &db, const QString &id)
{
    return Sql(db, QStringLiteral("INSERT OR IGNORE INTO configurations(id, position)"
                                  " VALUES(?, (SELECT COALESCE(MAX(position), 0) + 1 FROM configurations))"),
               {id}).exec();
}

void Store::addConfiguration(const QString &id, const QString &label)
{
    write([&](QSqlDatabase &db) {
        // An id that already exists keeps its label; only a new configuration takes the given one.
        if (hasConfiguration(id)) return true;
        return ensureConfiguration(db, id)
            && Sql(db, QStringLiteral("UPDATE configurations SET label = ? WHERE id = ?"), {label, id}).exec();
    });
}

void Store::removeConfiguration(const QString &id)
{
    const QString prefix = controllerSecretPrefix(id);
    write([&](QSqlDatabase &db) {
        // Dependent rows are deleted explicitly, since the trend tables carry no reference for a
        // cascade to follow. The secrets match compares the literal prefix with substr, so
        // characters in the id act as plain text. Hub rows are not touched.
        return Sql(db, QStringLiteral("DELETE FROM controllers WHERE config = ?"), {id}).exec()
            && Sql(db, QStringLiteral("DELETE FROM schedules WHERE config = ?"), {id}).exec()
            && Sql(db, QStringLiteral("DELETE FROM trend_samples WHERE config = ?"), {id}).exec()
            && Sql(db, QStringLiteral("DELETE FROM trend_choices WHERE config = ?"), {id}).exec()
            && Sql(db, QStringLiteral("DELETE FROM secrets WHERE substr(key, 1, ?) = ?"),
                   {prefix.size(), prefix}).exec()
            && Sql(db, QStringLiteral("DELETE FROM configurations WHERE id = ?"), {id}).exec();
    });
}

std::optional<QString> Store::schedule(const QString &config, const QString &scheduler)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT program FROM schedules WHERE config = ? AND scheduler = ?"),
          {config, scheduler});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return s.q.value(0).toString();
}

void Store::setSchedule(const QString &config, const QString &scheduler, const QString &program)
{
    write([&](QSqlDatabase &db) {
        // The configuration row must exist first, because schedules references it while foreign
        // keys are on.
        return ensureConfiguration(db, config)
            && Sql(db, QStringLiteral("INSERT INTO schedules(config, scheduler, program) VALUES(?, ?, ?)"
                                      " ON CONFLICT(config, scheduler) DO UPDATE SET program = excluded.program"),
                   {config, scheduler, program}).exec();
    });
}

std::optional<QString> Store::hubState(const QString &hub)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT state FROM hubs WHERE id = ?"), {hub});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return s.q.value(0).toString();
}

void Store::setHubState(const QString &hub, const QString &state)
{
    write([&](QSqlDatabase &db) {
        // Hubs are keyed by id alone, with no configuration, so the state is shared across all
        // configurations.
        return Sql(db, QStringLiteral("INSERT INTO hubs(id, state) VALUES(?, ?) ON CONFLICT(id) DO UPDATE SET state = excluded.state"),
                   {hub, state}).exec();
    });
}

std::optional<qint64> Store::lastTrendSample(const QString &config, const QString &address)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT MAX(t) FROM trend_samples WHERE config = ? AND address = ?"),
          {config, address});
    // MAX over no rows still yields one row, holding NULL, which is why that case needs its own
    // check.
    if (!s.exec() || !s.q.next() || s.q.value(0).isNull()) return std::nullopt;
    return s.q.value(0).toLongLong();
}

QList<TrendSample> Store::trendSamples(const QString &config, const QString &address, qint64 from, qint64 to)
{
    QList<TrendSample> out;
    if (!open()) return out;
    Sql s(QSqlDatabase::database(m_connection, false),
          QStringLiteral("SELECT t, value FROM trend_samples WHERE config = ? AND address = ? AND t BETWEEN ? AND ? ORDER BY t"),
          {config, address, from, to});
    s.q.setForwardOnly(true);
    if (!s.exec()) return out;
    while (s.q.next()) out.append({s.q.value(0).toLongLong(), s.q.value(1).toDouble()});
    return out;
}

std::optional<TrendSample> Store::trendSampleBefore(const QString &config, const QString &address, qint64 t)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false),
          QStringLiteral("SELECT t, value FROM trend_samples WHERE config = ? AND address = ? AND t < ? ORDER BY t DESC LIMIT 1"),
          {config, address, t});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return TrendSample{s.q.value(0).toLongLong(), s.q.value(1).toDouble()};
}

// Returns the earliest and latest t across the given addresses within [from, to]. For example, A
// spanning 10–50 and B spanning 30–80 give {10, 80}. Addresses without samples are skipped, and
// nullopt means none had any.
std::optional<std::pair<qint64, qint64>> Store::trendBounds(const QString &config, const QStringList &addresses, qint64 from, qint64 to)
{
    if (!open() || addresses.isEmpty()) return std::nullopt;
    qint64 first = 0, last = 0;
    bool any = false;
    // Per trend, so that each look-up walks the primary key.
    for (const QString &address : addresses) {
        Sql s(QSqlDatabase::database(m_connection, false),
              QStringLiteral("SELECT MIN(t), MAX(t) FROM trend_samples WHERE config = ? AND address = ? AND t BETWEEN ? AND ?"),
              {config, address, from, to});
        if (!s.exec() || !s.q.next() || s.q.value(0).isNull()) continue;
        const qint64 a = s.q.value(0).toLongLong(), b = s.q.value(1).toLongLong();
        first = any ? std::min(first, a) : a;
        last = any ? std::max(last, b) : b;
        any = true;
    }
    if (!any) return std::nullopt;
    return std::pair{first, last};
}

// OR IGNORE skips samples whose (config, address, t) already exists, so writing the same seed
// twice does not fail the transaction.
void Store::addTrendSamples(const QString &config, const QList<std::pair<QString, QList<TrendSample>>> &series)
{
    // Many rows per statement: a seed is tens of thousands of rows, and each
    // statement run costs more than its rows.
    constexpr int kRowsPerStatement = 100;
    auto statement = [](int rows) {
        QString sql = QStringLiteral("INSERT OR IGNORE INTO trend_samples(config, address, t, value) VALUES");
        // For example, rows = 2 gives "… VALUES(?,?,?,?),(?,?,?,?)".
        for (int i = 0; i < rows; ++i) sql += i ? QStringLiteral(",(?,?,?,?)") : QStringLiteral("(?,?,?,?)");
        return sql;
    };
    write([&](QSqlDatabase &db) {
        QSqlQuery full(db);
        // The full-size statement is prepared once and rebound for each chunk. Row r, field k,
        // binds at index r*4+k.
        if (!full.prepare(statement(kRowsPerStatement))) return false;
        for (const auto &[address, samples] : series) {
            qsizetype i = 0;
            // 250 samples give two full statements, for samples 0–99 and 100–199, and the
            // remaining 50 go into one 50-row statement below.
            for (; i + kRowsPerStatement <= samples.size(); i += kRowsPerStatement) {
                for (int r = 0; r < kRowsPerStatement; ++r) {
                    const TrendSample &s = samples[i + r];
                    full.bindValue(r * 4, config);
                    full.bindValue(r * 4 + 1, address);
                    full.bindValue(r * 4 + 2, s.t);
                    full.bindValue(r * 4 + 3, s.value);
                }
                if (!full.exec()) {
                    qCWarning(lcDemoHost) << "Store query failed:" << full.lastError().text();
                    return false;
                }
            }
            const int rest = int(samples.size() - i);
            if (rest == 0) continue;
            QVariantList values;
            for (; i < samples.size(); ++i) values << config << address << samples[i].t << samples[i].value;
            // The remainder size differs between series, so its statement is built and prepared
            // each time.
            if (!Sql(db, statement(rest), values).exec()) return false;
        }
        return true;
    });
}

std::optional<QString> Store::trendChoice(const QString &config, const QString &widget, const QString &column)
{
    Q_ASSERT(isTrendChoiceColumn(column));
    // The column is spliced into SQL only after this check. Q_ASSERT stops debug builds, while
    // release builds return nullopt.
    if (!isTrendChoiceColumn(column) || !open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false),
          QStringLiteral("SELECT %1 FROM trend_choices WHERE config = ? AND widget = ?").arg(column), {config, widget});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return optionalText(s.q.value(0));
}

void Store::setTrendChoice(const QString &config, const QString &widget, const QString &column, const QString &value)
{
    Q_ASSERT(isTrendChoiceColumn(column));
    if (!isTrendChoiceColumn(column)) return;
    write([&](QSqlDatabase &db) {
        // An update changes only the named column. A first insert leaves the other choice column
        // NULL.
        return Sql(db, QStringLiteral("INSERT INTO trend_choices(config, widget, %1) VALUES(?, ?, ?)"
                                      " ON CONFLICT(config, widget) DO UPDATE SET %1 = excluded.%1").arg(column),
                   {config, widget, value}).exec();
    });
}

QString Store::label(const QString &id)
{
    if (!open()) return {};
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT label FROM configurations WHERE id = ?"), {id});
    // An unknown id and an unusable store both give an empty string, just like an empty label.
    return s.exec() && s.q.next() ? s.q.value(0).toString() : QString();
}

void Store::setLabel(const QString &id, const QString &label)
{
    write([&](QSqlDatabase &db) {
        return ensureConfiguration(db, id)
            && Sql(db, QStringLiteral("UPDATE configurations SET label = ? WHERE id = ?"), {label, id}).exec();
    });
}

bool Store::flag(const QString &id, const QString &column)
{
    Q_ASSERT(isFlagColumn(column));
    if (!isFlagColumn(column) || !open()) return false;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT %1 FROM configurations WHERE id = ?").arg(column), {id});
    // A missing configuration reads as false.
    return s.exec() && s.q.next() && s.q.value(0).toInt() != 0;
}

void Store::setFlag(const QString &id, const QString &column, bool value)
{
    Q_ASSERT(isFlagColumn(column));
    if (!isFlagColumn(column)) return;
    write([&](QSqlDatabase &db) {
        return ensureConfiguration(db, id)
            && Sql(db, QStringLiteral("UPDATE configurations SET %1 = ? WHERE id = ?").arg(column), {int(value), id}).exec();
    });
}

std::optional<QString> Store::value(const QString &id, const QString &column)
{
    Q_ASSERT(isValueColumn(column));
    if (!isValueColumn(column) || !open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT %1 FROM configurations WHERE id = ?").arg(column), {id});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return optionalText(s.q.value(0));
}

void Store::setValue(const QString &id, const QString &column, const std::optional<QString> &value)
{
    Q_ASSERT(isValueColumn(column));
    if (!isValueColumn(column)) return;
    write([&](QSqlDatabase &db) {
        return ensureConfiguration(db, id)
            && Sql(db, QStringLiteral("UPDATE configurations SET %1 = ? WHERE id = ?").arg(column), {toVariant(value), id}).exec();
    });
}

// Lists are stored as compact JSON arrays of strings. NULL or unreadable text gives nullopt, while
// non-string entries are dropped, so an empty list stays distinct from an unset one.
std::optional<QStringList> Store::list(const QString &id, const QString &column)
{
    Q_ASSERT(isListColumn(column));
    if (!isListColumn(column) || !open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT %1 FROM configurations WHERE id = ?").arg(column), {id});
    if (!s.exec() || !s.q.next() || s.q.value(0).isNull()) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(s.q.value(0).toString().toUtf8());
    if (!doc.isArray()) {
        qCWarning(lcDemoHost) << "Store: unreadable list" << column << "of" << id << "ignored";
        return std::nullopt;
    }
    QStringList out;
    for (const QJsonValue &v : doc.array())
        if (v.isString()) out.append(v.toString());
    return out;
}

void Store::setList(const QString &id, const QString &column, const std::optional<QStringList> &ids)
{
    Q_ASSERT(isListColumn(column));
    if (!isListColumn(column)) return;
    QVariant text(QMetaType(QMetaType::QString));
    // nullopt leaves text as a null string, which clears the column to NULL.
    if (ids) text = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*ids)).toJson(QJsonDocument::Compact));
    write([&](QSqlDatabase &db) {
        return ensureConfiguration(db, id)
            && Sql(db, QStringLiteral("UPDATE configurations SET %1 = ? WHERE id = ?").arg(column), {text, id}).exec();
    });
}

// Without a stored row, the default ControllerSettings is returned with saved left unset; saved =
// true marks values that were read from a row.
ControllerSettings Store::controller(const QString &config, const QString &controller)
{
    ControllerSettings c;
    if (!open()) return c;
    Sql s(QSqlDatabase::database(m_connection, false),
          QStringLiteral("SELECT host, port, hub_id, selection, cloud_type, automatic, skipped FROM controllers"
                         " WHERE config = ? AND controller = ?"),
          {config, controller});
    if (!s.exec() || !s.q.next()) return c;
    c.host = optionalText(s.q.value(0));
    c.port = optionalText(s.q.value(1));
    c.hubId = optionalText(s.q.value(2));
    c.selection = s.q.value(3).toString();
    c.cloudType = s.q.value(4).toString();
    c.automatic = s.q.value(5).toInt() != 0;
    c.skipped = s.q.value(6).toInt() != 0;
    c.saved = true;
    return c;
}

QStringList Store::controllerIds(const QString &config)
{
    QStringList out;
    if (!open()) return out;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT controller FROM controllers WHERE config = ?"), {config});
    if (!s.exec()) return out;
    while (s.q.next()) out.append(s.q.value(0).toString());
    return out;
}

// selection and cloud_type are NOT NULL columns, so null strings are stored as empty strings.
// host, port and hubId may be stored as NULL.
void Store::saveController(const QString &config, const QString &controller, const ControllerSettings &c)
{
    write([&](QSqlDatabase &db) {
        return ensureConfiguration(db, config)
            && Sql(db,
                   QStringLiteral("INSERT INTO controllers(config, controller, host, port, hub_id, selection, cloud_type, automatic, skipped)"
                                  " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(config, controller) DO UPDATE SET"
                                  " host = excluded.host, port = excluded.port, hub_id = excluded.hub_id,"
                                  " selection = excluded.selection, cloud_type = excluded.cloud_type,"
                                  " automatic = excluded.automatic, skipped = excluded.skipped"),
                   {config, controller, toVariant(c.host), toVariant(c.port), toVariant(c.hubId),
                    c.selection.isNull() ? QStringLiteral("") : c.selection, c.cloudType.isNull() ? QStringLiteral("") : c.cloudType,
                    int(c.automatic), int(c.skipped)})
                   .exec();
    });
}

// Returns the bytes as stored; nothing here seals or unseals them.
std::optional<QByteArray> Store::secret(const QString &key)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT sealed FROM secrets WHERE key = ?"), {key});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return s.q.value(0).toByteArray();
}

void Store::setSecret(const QString &key, const std::optional<QByteArray> &sealed)
{
    write([&](QSqlDatabase &db) {
        if (!sealed) return Sql(db, QStringLiteral("DELETE FROM secrets WHERE key = ?"), {key}).exec();
        return Sql(db, QStringLiteral("INSERT INTO secrets(key, sealed) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET sealed = excluded.sealed"),
                   {key, *sealed}).exec();
    });
}

std::optional<Store::Account> Store::account(const QString &user)
{
    if (!open()) return std::nullopt;
    Sql s(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT user, salt, hash FROM accounts WHERE user = ?"), {user});
    if (!s.exec() || !s.q.next()) return std::nullopt;
    return Account{s.q.value(0).toString(), s.q.value(1).toByteArray(), s.q.value(2).toByteArray()};
}

void Store::saveAccount(const Account &a)
{
    write([&](QSqlDatabase &db) {
        // A second save for the same user replaces both salt and hash.
        return Sql(db, QStringLiteral("INSERT INTO accounts(user, salt, hash) VALUES(?, ?, ?) ON CONFLICT(user) DO UPDATE SET"
                                      " salt = excluded.salt, hash = excluded.hash"),
                   {a.user, a.salt, a.hash}).exec();
    });
}

} // namespace demo
