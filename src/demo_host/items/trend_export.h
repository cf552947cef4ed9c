#pragma once

// Trend exports: an OpenDocument spreadsheet (hourly averages and per-minute
// values, a column per trend) and a tab-separated file with every sample and
// the controller's events. A file is written beside its final name and moved
// there when complete, so a failure leaves no partial file; it throws
// MethodError saying what could not be written.

#include "trend_history.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace demo::items {

// One trend's samples over the export's range.
struct ExportTrend {
    QString label;
    QString address;
    bool isEnum = false;
    QList<TrendSample> samples;        // in time order
    std::optional<TrendSample> before; // enumerations: the state in force when the range begins
    QHash<qint64, QString> stateLabels; // enumerations: value -> label
};

// A controller event (an alarm raised or cleared) for the tab-separated file.
struct ExportEvent {
    qint64 t = 0;
    QString kind;
    QString text;
};

// Texts of the files, in the user's language.
struct ExportTexts {
    QString time = QStringLiteral("Time");
    QString hourly = QStringLiteral("Hourly values");
    QString perMinute = QStringLiteral("Per-minute values");
};

// "Title 2026-12-01 - 2026-12-15.ods": no path separators or characters a file
// system refuses, whatever the title holds; dates of the UTC reading.
[[nodiscard]] QString exportFileName(const QString &title, qint64 from, qint64 to, const QString &suffix);
// A free path in `folder` for `fileName`: "Name (2).ods" when "Name.ods" exists.
[[nodiscard]] QString freePath(const QString &folder, const QString &fileName);

void writeOds(const QString &path, const QList<ExportTrend> &trends, qint64 from, qint64 to, const ExportTexts &texts);
void writeCsv(const QString &path, const QList<ExportTrend> &trends, const QList<ExportEvent> &events, const ExportTexts &texts);

// The sheets' rows, also what the tests compare with: an hour's average of a
// number, or the state in force at the end of the hour; null: no value.
struct SheetRow {
    qint64 t = 0;
    QList<std::optional<QString>> cells; // a text for enumerations, a decimal text for numbers
};
[[nodiscard]] QList<SheetRow> hourlyRows(const QList<ExportTrend> &trends, qint64 from, qint64 to);
[[nodiscard]] QList<SheetRow> minuteRows(const QList<ExportTrend> &trends);

} // namespace demo::items
