#pragma once

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One alarm as the alarm lists show it; equal when all five fields are.
class AlarmState {
public:
    AlarmState(bool isActive, QString title, QString subtitle, QString description, QString icon);

    [[nodiscard]] bool isActive() const { return m_isActive; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }
    [[nodiscard]] const QString &description() const { return m_description; }
    // An icon name.
    [[nodiscard]] const QString &icon() const { return m_icon; }

    // From one object of an alarm list: "isActive" a JSON truth value, the
    // others texts. Any other shape throws a VeltranoError.
    [[nodiscard]] static AlarmState fromJson(const QJsonValue &json);
    // Every object of a JSON array of alarms, in order; throws for anything
    // but an array of well-formed alarms (null included).
    [[nodiscard]] static QList<AlarmState> listFromJson(const QString &json);

    friend bool operator==(const AlarmState &a, const AlarmState &b);

private:
    bool m_isActive;
    QString m_title;
    QString m_subtitle;
    QString m_description;
    QString m_icon;
};

// Alarm counts of the house and of single alarm managers, and the two
// house-wide totals the menus show.
class Alarms {
public:
    // As of the last refresh; nullopt before it, or when the answer was not a number.
    static inline std::optional<int> count;
    static inline std::optional<int> countHistory;

    // Current alarms of item X (manager X + "-AlarmManager"); nullopt when
    // the answer is not a whole number. Host errors are thrown.
    [[nodiscard]] static QCoro::Task<std::optional<int>> countOf(QString id);
    // Its history entries (manager X + "-AlarmHistoryManager").
    [[nodiscard]] static QCoro::Task<std::optional<int>> countHistoryOf(QString id);
    // House-wide; never fails: any failure gives nullopt.
    [[nodiscard]] static QCoro::Task<std::optional<int>> countTotal();
    [[nodiscard]] static QCoro::Task<std::optional<int>> countHistoryTotal();
    // count, then countHistory.
    [[nodiscard]] static QCoro::Task<void> refresh();

    static void reset();
    static void resetForTest() { reset(); }

private:
    [[nodiscard]] static QCoro::Task<std::optional<int>> countOfManager(QString manager);
    [[nodiscard]] static QCoro::Task<std::optional<int>> total(QString manager);
};
