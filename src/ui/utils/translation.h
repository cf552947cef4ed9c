#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

// Tells views that the application language or its table was (re)loaded.
class TranslationSignals : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void loaded();
};

// The application's texts: English keys looked up in the table of the
// application language, which the host core supplies; and the formatting of
// dates and numbers in that language.
class Translation {
public:
    static inline QString systemLanguage = QStringLiteral("en");
    static inline QHash<QString, QString> systemTranslations;

    // Loads the language, then its table, then the language's date and number
    // formats. A table that is not a JSON object of texts fails with an error
    // and the old table stays.
    static QCoro::Task<void> init();

    // A configuration text in the configuration's language (cached on the host link).
    static QCoro::Task<QString> of(QString text, std::optional<QString> parameter = std::nullopt);
    // The same for a text (and parameter) still on its way, typically a host answer.
    static QCoro::Task<QString> of(QCoro::Task<QString> text);
    static QCoro::Task<QString> of(QCoro::Task<QString> text, QCoro::Task<QString> parameter);

    // Formatting in the application language.
    [[nodiscard]] static QLocale locale() { return QLocale(systemLanguage); }
    // A pattern as QLocale takes it, for example "EEEE" style names: "dddd d. MMMM".
    [[nodiscard]] static QString formatDate(const QDate &date, const QString &pattern);
    [[nodiscard]] static QString formatDate(const QDate &date, QLocale::FormatType format = QLocale::ShortFormat);
    [[nodiscard]] static QString formatTime(const QTime &time, const QString &pattern);
    [[nodiscard]] static QString formatDateTime(const QDateTime &dateTime, const QString &pattern);
    [[nodiscard]] static QString formatNumber(double value, int decimals);
    // Day 1 is Monday.
    [[nodiscard]] static QString dayName(int day, QLocale::FormatType format = QLocale::LongFormat);
    [[nodiscard]] static QString monthName(int month, QLocale::FormatType format = QLocale::LongFormat);

    [[nodiscard]] static TranslationSignals *notifier();
};

// The translated key; with `p`, the first "[[name]]" placeholder replaced by
// p taken literally, or " " + p appended when there is none. Null gives null.
[[nodiscard]] QString TS(const QString &key, const std::optional<QString> &p = std::nullopt);
// TS in upper case, for buttons and headings.
[[nodiscard]] QString TSU(const QString &key, const std::optional<QString> &p = std::nullopt);

// The labels the toolkit's own controls show (dialog buttons, time pickers,
// the drawer button) in the application language; views read them through
// AppStyle. Every other toolkit label keeps its English default.
class SystemLanguageMaterialLocalizations {
public:
    [[nodiscard]] static QString okButtonLabel() { return TSU(QStringLiteral("OK")); }
    [[nodiscard]] static QString cancelButtonLabel() { return TSU(QStringLiteral("Cancel")); }
    [[nodiscard]] static QString openAppDrawerTooltip() { return TS(QStringLiteral("Menu")); }
    [[nodiscard]] static QString anteMeridiemAbbreviation() { return TSU(QStringLiteral("AM")); }
    [[nodiscard]] static QString postMeridiemAbbreviation() { return TSU(QStringLiteral("PM")); }
};
