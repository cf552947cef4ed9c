#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// The application's texts: English keys looked up in the table of the
// application language, which the host core supplies.
class Translation {
public:
    static inline QString systemLanguage = QStringLiteral("en");
    static inline QHash<QString, QString> systemTranslations;

    // Loads the language and its table; a table that is not a JSON object of
    // texts fails with an error.
    static QCoro::Task<void> init();

    // A configuration text in the configuration's language (cached on the host link).
    static QCoro::Task<QString> of(QString text, std::optional<QString> parameter = std::nullopt);
};

// The translated key; with `p`, the first "[[name]]" placeholder replaced by
// p taken literally, or " " + p appended when there is none. Null gives null.
[[nodiscard]] QString TS(const QString &key, const std::optional<QString> &p = std::nullopt);
// TS in upper case, for buttons and headings.
[[nodiscard]] QString TSU(const QString &key, const std::optional<QString> &p = std::nullopt);
