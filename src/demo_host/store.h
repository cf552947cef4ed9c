#pragma once

// What the user changes, kept in SQLite in the data folder: stored
// configurations and their labels, the last configuration, set-up and EULA
// flags, controllers' connection settings, disabled devices, favourites,
// languages, location, the brand portal account, the schedulers' committed
// weekly programs, the recorded trend samples and each trend tile's choices,
// and the simulated hubs' network settings. Opened on first use, on the host thread only. Every write
// is one transaction.
//
// A file that is not a database of ours (corrupt, or written by a newer
// version) is moved aside beside it, never deleted, and a fresh one is made;
// takeProblem() then says what happened, for the user to be told. A write
// that fails throws MethodError, so the caller answers with an error rather
// than report a change that was not kept.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace demo {

// Connection settings of one controller in one configuration, as the user set them.
// One recorded sample of a trend: ms since the epoch and its value
// (a number, or the state value of an enumeration).
struct TrendSample {
    qint64 t = 0;
    double value = 0;
    friend bool operator==(const TrendSample &, const TrendSample &) = default;
};

struct ControllerSettings {
    std::optional<QString> host;
    std::optional<QString> port;     // text as typed; null: not set
    std::optional<QString> hubId;
    QString selection;               // "BOTH", "DIRECT", "CLOUD" or empty
    QString cloudType;               // "SIEMENS", "VELTRANO" or empty
    bool automatic = false;
    bool skipped = false;
    bool saved = false;              // a row exists
};

class Store {
public:
    static constexpr int kSchemaVersion = 4;

    // `folder`: where the database lives (created when missing).
    explicit Store(QString folder);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    [[nodiscard]] const QString &folder() const { return m_folder; }
    [[nodiscard]] QString databasePath() const;
    // What went wrong while opening (file moved aside ...), empty when nothing. Read once.
    [[nodiscard]] QString takeProblem();
    [[nodiscard]] bool isOpen();

    // Plain key/value settings (last configuration, application language ...).
    [[nodiscard]] std::optional<QString> setting(const QString &key);
    void setSetting(const QString &key, const std::optional<QString> &value);

    // Stored configurations, in the order they were added.
    [[nodiscard]] QList<std::pair<QString, QString>> configurations(); // id, label
    [[nodiscard]] bool hasConfiguration(const QString &id);
    // Adds it (label only when new) or leaves it as it is.
    void addConfiguration(const QString &id, const QString &label);
    void removeConfiguration(const QString &id); // with everything stored for it
    [[nodiscard]] QString label(const QString &id);
    void setLabel(const QString &id, const QString &label);

    // Flags and values of a stored configuration (false / empty for unknown ids).
    [[nodiscard]] bool flag(const QString &id, const QString &column);
    void setFlag(const QString &id, const QString &column, bool value); // "initialized", "eula_accepted"
    [[nodiscard]] std::optional<QString> value(const QString &id, const QString &column);
    void setValue(const QString &id, const QString &column, const std::optional<QString> &value);
    // Lists kept as JSON arrays of ids ("favorites", "disabled"); null when none stored.
    [[nodiscard]] std::optional<QStringList> list(const QString &id, const QString &column);
    void setList(const QString &id, const QString &column, const std::optional<QStringList> &ids);

    // A scheduler's committed weekly program (JSON text), per configuration; null when none stored.
    [[nodiscard]] std::optional<QString> schedule(const QString &config, const QString &scheduler);
    void setSchedule(const QString &config, const QString &scheduler, const QString &program);

    // Trend history per configuration and trend address, in time order.
    // The newest sample's time, or null when the trend has none.
    [[nodiscard]] std::optional<qint64> lastTrendSample(const QString &config, const QString &address);
    // Samples with from <= t <= to.
    [[nodiscard]] QList<TrendSample> trendSamples(const QString &config, const QString &address, qint64 from, qint64 to);
    // The last sample before `t`, or null.
    [[nodiscard]] std::optional<TrendSample> trendSampleBefore(const QString &config, const QString &address, qint64 t);
    // Times of the first and last sample of any of the trends within [from, to]; null when none.
    [[nodiscard]] std::optional<std::pair<qint64, qint64>> trendBounds(const QString &config, const QStringList &addresses,
                                                                        qint64 from, qint64 to);
    // Adds samples of several trends in one transaction (a time already stored is kept).
    void addTrendSamples(const QString &config, const QList<std::pair<QString, QList<TrendSample>>> &series);
    // A trend tile's stored choice: column "trends" (JSON array of addresses) or "interval".
    [[nodiscard]] std::optional<QString> trendChoice(const QString &config, const QString &widget, const QString &column);
    void setTrendChoice(const QString &config, const QString &widget, const QString &column, const QString &value);

    // What the user changed on a simulated hub (its network settings, a new access-point
    // password as a salted hash), as JSON; null while nothing was changed.
    [[nodiscard]] std::optional<QString> hubState(const QString &hub);
    void setHubState(const QString &hub, const QString &state);

    [[nodiscard]] ControllerSettings controller(const QString &config, const QString &controller);
    [[nodiscard]] QStringList controllerIds(const QString &config); // those with stored settings
    void saveController(const QString &config, const QString &controller, const ControllerSettings &settings);

    // Secrets, already sealed by the caller (SecretBox); never plain text here.
    // Controller passwords use the key controllerSecretPrefix(config) + controller id,
    // so removing a configuration removes them too.
    [[nodiscard]] static QString controllerSecretPrefix(const QString &config);
    [[nodiscard]] std::optional<QByteArray> secret(const QString &key);
    void setSecret(const QString &key, const std::optional<QByteArray> &sealed);

    // Brand portal accounts: salted password hashes only.
    struct Account {
        QString user;
        QByteArray salt;
        QByteArray hash;
    };
    [[nodiscard]] std::optional<Account> account(const QString &user);
    void saveAccount(const Account &account);

private:
    bool open();
    bool openFile(QString *problem);
    bool migrate(int from);
    void moveAside(const QString &why);
    // Runs `work` in a transaction; rolls back and throws MethodError when it fails.
    void write(const std::function<bool(QSqlDatabase &)> &work);
    [[nodiscard]] bool ensureConfiguration(QSqlDatabase &db, const QString &id);

    QString m_folder;
    QString m_connection;
    bool m_opened = false;
    bool m_usable = false;
    QString m_problem;
};

} // namespace demo
