/*
 * Builds trend export files: an OpenDocument spreadsheet and a tab-separated text. hourlyRows and
 * minuteRows turn each ExportTrend's time-ordered samples into rows with one optional cell per
 * trend, and stateAt carries enumeration states forward. writeSheet renders such rows as a table,
 * contentXml puts the hourly and per-minute sheets into one content.xml, and writeOds zips that
 * with a fixed mimetype and manifest. writeCsv merges every sample and event into one time-ordered
 * list instead. Both writers go through writeAtomically and report every failure as MethodError
 * through cannotWrite; exportFileName and freePath choose the name beforehand.
 */
#include "trend_export.h"

#include "demo_host/house.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <map>

namespace demo::items {

namespace {
constexpr qint64 kHour = 3'600'000;

// Formats in UTC, so the dates and hours in both files are UTC readings, not local time.
QString dateText(qint64 t, const char *format) { return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(QLatin1String(format)); }

// The state label of an enumeration at time t (the last sample at or before t).
std::optional<QString> stateAt(const ExportTrend &trend, qint64 t, qsizetype &cursor)
{
    while (cursor < trend.samples.size() && trend.samples[cursor].t <= t) ++cursor;
    // The last sample at or before t is the state. When there is none, trend.before, the state
    // when the range begins, stands in.
    std::optional<TrendSample> s = cursor > 0 ? std::optional(trend.samples[cursor - 1]) : trend.before;
    // With neither, or with a before sample that is later than t, the cell has no value.
    if (!s || s->t > t) return std::nullopt;
    const qint64 v = qint64(s->value);
    // The value is cut to an integer to look up its label. A value with no label is shown as its
    // number, so 3 becomes "3".
    return trend.stateLabels.value(v, QString::number(v));
}

[[noreturn]] void cannotWrite(const QString &path, const QString &why)
{
    throw MethodError(QStringLiteral("The export cannot be written to %1: %2").arg(QDir::toNativeSeparators(path), why));
}

// Writes `data` beside `path` and moves it there; nothing stays behind on failure.
template <typename Write>
void writeAtomically(const QString &path, Write write)
{
    // The ".part" file sits beside the target. A leftover from an earlier attempt is removed
    // first, so it cannot mix with this write.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    try {
        write(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename fails when the new name exists, so the old file is removed first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        cannotWrite(path, QStringLiteral("the file cannot be put in place"));
    }
}
} // namespace

QString exportFileName(const QString &title, qint64 from, qint64 to, const QString &suffix)
{
    QString safe;
    for (const QChar c : title) safe += (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? u'_' : c;
    safe = safe.trimmed();
    while (safe.startsWith(u'.')) safe.remove(0, 1);
    if (safe.isEmpty()) safe = QStringLiteral("Trends");
    return QStringLiteral("%1 %2 - %3.%4").arg(safe, dateText(from, "yyyy-MM-dd"), dateText(to, "yyyy-MM-dd"), suffix);
}

QString freePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    const QFileInfo info(fileName);
    // Tries the name as it is, then "(2)", "(3)" and so on before the suffix, until no file exists
    // at the path. completeBaseName keeps everything before the last dot.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    return path;
}

QList<SheetRow> hourlyRows(const QList<ExportTrend> &trends, qint64 from, qint64 to)
{
    QList<SheetRow> rows;
    if (to < from) return rows;
    // next serves number trends and cursor serves enumerations. Both only advance as the hours
    // rise, so each sample is passed over once for the whole loop.
    QList<qsizetype> next(trends.size(), 0), cursor(trends.size(), 0);
    // Hours are whole multiples of kHour since the epoch. A from of 5 400 000 (1.5 h) starts at
    // hour 3 600 000, and that hour's samples before from count as well.
    for (qint64 hour = from - from % kHour; hour <= to; hour += kHour) {
        SheetRow row{hour, {}};
        bool any = false;
        for (qsizetype i = 0; i < trends.size(); ++i) {
            const ExportTrend &trend = trends[i];
            std::optional<QString> cell;
            if (trend.isEnum) {
                // An enumeration takes the state at the hour's last millisecond, or at to when to
                // is earlier, so the last row shows the state at the range's end.
                cell = stateAt(trend, std::min(hour + kHour - 1, to), cursor[i]);
            } else {
                double sum = 0;
                int n = 0;
                qsizetype &k = next[i];
                while (k < trend.samples.size() && trend.samples[k].t < hour) ++k;
                // The average of the samples in [hour, hour + kHour), rounded to three decimals:
                // samples 1, 2 and 2 give 1.667. An hour with no sample leaves the cell null.
                for (; k < trend.samples.size() && trend.samples[k].t < hour + kHour; ++k, ++n) sum += trend.samples[k].value;
                if (n > 0) {
                    cell = numberText(std::round(sum / n * 1000) / 1000);
                    any = true;
                }
            }
            row.cells.append(cell);
        }
        // Only a number sample marks a row as worth keeping. Enumeration cells alone keep no row,
        // so trends that are all enumerations give no hourly rows.
        if (any) rows.append(row);
    }
    return rows;
}

QList<SheetRow> minuteRows(const QList<ExportTrend> &trends)
{
    // Every time any trend has a sample, with each trend's value at that time.
    std::map<qint64, QList<std::optional<QString>>> byTime;
    for (qsizetype i = 0; i < trends.size(); ++i)
        for (const TrendSample &s : trends[i].samples) byTime.try_emplace(s.t, QList<std::optional<QString>>(trends.size()));
    for (qsizetype i = 0; i < trends.size(); ++i) {
        const ExportTrend &trend = trends[i];
        if (trend.isEnum) {
            qsizetype cursor = 0;
            // Enumerations are filled at every row time, other trends' times included, with their
            // state carried forward. The map runs in ascending time, which keeps stateAt's cursor
            // valid.
            for (auto &[t, cells] : byTime) cells[i] = stateAt(trend, t, cursor);
        } else {
            // Numbers fill only their own sample times and stay null elsewhere. If one trend has
            // two samples at the same time, the later one wins.
            for (const TrendSample &s : trend.samples) byTime[s.t][i] = numberText(s.value);
        }
    }
    QList<SheetRow> rows;
    rows.reserve(qsizetype(byTime.size()));
    for (auto &[t, cells] : byTime) rows.append({t, std::move(cells)});
    return rows;
}

namespace {
// Writes a header row of the time label and trend labels, then a row per SheetRow. row.cells must
// follow the order of trends, because cell i is typed by trends[i]. A null cell becomes an empty
// cell, an enumeration a string cell, and a number a float cell whose value and shown text are the
// same decimal text.
void writeSheet(QXmlStreamWriter &x, const QString &name, const QList<ExportTrend> &trends, const QList<SheetRow> &rows,
                const ExportTexts &texts)
{
    auto textCell = [&](const QString &text) {
        x.writeStartElement(QStringLiteral("table:table-cell"));
        x.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        x.writeTextElement(QStringLiteral("text:p"), text);
        x.writeEndElement();
    };
    x.writeStartElement(QStringLiteral("table:table"));
    x.writeAttribute(QStringLiteral("table:name"), name);
    x.writeStartElement(QStringLiteral("table:table-row"));
    textCell(texts.time);
    for (const ExportTrend &t : trends) textCell(t.label);
    x.writeEndElement();
    for (const SheetRow &row : rows) {
        x.writeStartElement(QStringLiteral("table:table-row"));
        x.writeStartElement(QStringLiteral("table:table-cell"));
        // office:date-value carries the machine-readable time, and the text:p carries the
        // minute-precision text that is shown.
        x.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("date"));
        x.writeAttribute(QStringLiteral("office:date-value"), dateText(row.t, "yyyy-MM-ddTHH:mm:ss"));
        x.writeTextElement(QStringLiteral("text:p"), dateText(row.t, "yyyy-MM-dd HH:mm"));
        x.writeEndElement();
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const std::optional<QString> &cell = row.cells[i];
            if (!cell) {
                x.writeEmptyElement(QStringLiteral("table:table-cell"));
            } else if (trends[i].isEnum) {
                textCell(*cell);
            } else {
                x.writeStartElement(QStringLiteral("table:table-cell"));
                x.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
                x.writeAttribute(QStringLiteral("office:value"), *cell);
                x.writeTextElement(QStringLiteral("text:p"), *cell);
                x.writeEndElement();
            }
        }
        x.writeEndElement();
    }
    x.writeEndElement();
}

QByteArray contentXml(const QList<ExportTrend> &trends, qint64 from, qint64 to, const ExportTexts &texts)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument();
    // The namespace prefixes are declared as plain attributes on the root, because every element
    // and attribute is written with its prefix already in its name.
    x.writeStartElement(QStringLiteral("office:document-content"));
    x.writeAttribute(QStringLiteral("xmlns:office"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0"));
    x.writeAttribute(QStringLiteral("xmlns:table"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0"));
    x.writeAttribute(QStringLiteral("xmlns:text"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"));
    x.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
    x.writeStartElement(QStringLiteral("office:body"));
    x.writeStartElement(QStringLiteral("office:spreadsheet"));
    // The hourly sheet comes first and is limited to from..to. The per-minute sheet takes every
    // sample as given.
    writeSheet(x, texts.hourly, trends, hourlyRows(trends, from, to), texts);
    writeSheet(x, texts.perMinute, trends, minuteRows(trends), texts);
    // These close office:spreadsheet, office:body and office:document-content, in that order.
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// The same media type as the manifest's root entry. The two have to agree.
const QByteArray kMimeType = QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet");
const QByteArray kManifest = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n");
} // namespace

void writeOds(const QString &path, const QList<ExportTrend> &trends, qint64 from, qint64 to, const ExportTexts &texts)
{
    const QByteArray content = contentXml(trends, from, to, texts);
    // content lives in this frame and the two constants are file-level, because libzip reads the
    // buffers only when zip_close writes the archive.
    writeAtomically(path, [&](const QString &part) {
        int error = 0;
        // ZIP_CREATE with ZIP_TRUNCATE creates the part file or empties it. On failure only a
        // libzip error code exists, and it is turned into a message here.
        zip_t *zip = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            cannotWrite(path, why);
        }
        // The mimetype entry comes first and uncompressed, so that the type can be read at a fixed offset.
        const std::pair<const char *, const QByteArray *> entries[] = {
            {"mimetype", &kMimeType}, {"META-INF/manifest.xml", &kManifest}, {"content.xml", &content}};
        // The entries are written in array order, which puts mimetype first.
        for (const auto &[name, data] : entries) {
            zip_source_t *source = zip_source_buffer(zip, data->constData(), zip_uint64_t(data->size()), 0);
            const zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                // When zip_file_add fails, the source still belongs to the caller, so it is freed
                // here.
                if (source) zip_source_free(source);
                const QString why = QString::fromUtf8(zip_strerror(zip));
                // zip_discard gives up the archive without writing. The throw from cannotWrite
                // then makes writeAtomically remove the part file.
                zip_discard(zip);
                cannotWrite(path, why);
            }
            // Only the mimetype entry is stored uncompressed. The others keep libzip's default
            // method.
            if (data == &kMimeType) zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        // zip_close is where the archive is actually written. When it fails, the handle is still
        // open, so it is discarded.
        if (zip_close(zip) != 0) {
            const QString why = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            cannotWrite(path, why);
        }
    });
}

void writeCsv(const QString &path, const QList<ExportTrend> &trends, const QList<ExportEvent> &events, const ExportTexts &texts)
{
    // Tabs and line breaks become spaces, so each record stays one line of exactly six
    // tab-separated fields.
    auto clean = [](QString s) { return s.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' '); };
    // Rows by time; within a time, samples before events, trends in their order.
    std::multimap<qint64, QString> rows;
    for (const ExportTrend &trend : trends)
        for (const TrendSample &s : trend.samples) {
            const QString kind = trend.isEnum ? QStringLiteral("Mode change") : QStringLiteral("Sample");
            // An enumeration's text is the label of its value, or empty for a value with no label.
            // Number rows have no text.
            const QString text = trend.isEnum ? trend.stateLabels.value(qint64(s.value)) : QString();
            rows.emplace(s.t, QStringList{dateText(s.t, "yyyy-MM-dd HH:mm:ss"), kind, clean(trend.label), clean(trend.address),
                                          numberText(s.value), clean(text)}
                                  .join(u'\t'));
        }
    for (const ExportEvent &e : events)
        rows.emplace(e.t, QStringList{dateText(e.t, "yyyy-MM-dd HH:mm:ss"), e.kind, QString(), QString(), QString(), clean(e.text)}
                              .join(u'\t'));
    writeAtomically(path, [&](const QString &part) {
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) cannotWrite(path, file.errorString());
        QByteArray out = QStringList{texts.time, QStringLiteral("Kind"), QStringLiteral("Trend"), QStringLiteral("Address"),
                                     QStringLiteral("Value"), QStringLiteral("Text")}
                             .join(u'\t')
                             .toUtf8()
                         + '\n';
        for (const auto &[t, line] : rows) out += line.toUtf8() + '\n';
        // A short write or a failed flush reports the file's error text.
        if (file.write(out) != out.size() || !file.flush()) cannotWrite(path, file.errorString());
        file.close();
        // The error is checked again after close, because closing can still fail to write what was
        // buffered.
        if (file.error() != QFileDevice::NoError) cannotWrite(path, file.errorString());
    });
}

} // namespace demo::items
