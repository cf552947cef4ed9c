/*
 * Reads a JSON catalogue that maps configuration IDs to house documents or to fixed failure texts,
 * and builds a House from an entry on request. The constructor parses and validates every entry up
 * front, so a malformed catalogue fails at once with a HouseError. load() then reads the entry's
 * house file relative to the catalogue's directory, overlays the entry's override members and
 * hands the result to House::fromJson. find() is a linear search by ID, used both for lookups and
 * for rejecting duplicates while the catalogue is read.
 */
#include "catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {
QJsonObject readObject(const QString &path)
{
    QFile file(path);
    // An unreadable file, a JSON syntax error (reported with its byte offset) and a top-level
    // value that is not an object are the three ways this can fail.
    if (!file.open(QIODevice::ReadOnly)) throw HouseError("cannot read " + path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw HouseError(QFileInfo(path).fileName() + ": " + error.errorString() + " at offset " + QString::number(error.offset));
    if (!doc.isObject()) throw HouseError(QFileInfo(path).fileName() + ": the document must be an object");
    return doc.object();
}

QString textOf(const QJsonObject &o, const char *key, const QString &at)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing or null member gives a null QString, so every text member is optional here;
    // callers decide which ones are required.
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isString()) throw HouseError(at + ": " + key + " must be a text");
    return v.toString();
}
} // namespace

// m_dir is the catalogue's own directory, against which each entry's house path is resolved later.
Catalogue::Catalogue(const QString &path) : m_dir(QFileInfo(path).path())
{
    const QJsonObject doc = readObject(path);
    const QJsonValue configs = doc.value(QLatin1String("configurations"));
    if (!configs.isArray()) throw HouseError("catalogue: configurations must be an array");
    for (const QJsonValue &v : configs.toArray()) {
        if (!v.isObject()) throw HouseError("catalogue: configurations must be objects");
        const QJsonObject o = v.toObject();
        CatalogueEntry e;
        e.id = textOf(o, "id", "catalogue");
        // The context text is built before the ID is checked, so an entry without an ID still gets
        // a plain "catalogue" message below.
        const QString at = "catalogue " + e.id;
        if (e.id.isEmpty()) throw HouseError("catalogue: an entry without id");
        // find() only sees the entries appended so far, so the second occurrence of an ID is the
        // one reported.
        if (find(e.id)) throw HouseError(at + ": listed twice");
        e.label = textOf(o, "label", at);
        e.house = textOf(o, "house", at);
        e.error = textOf(o, "error", at);
        const QJsonValue ov = o.value(QLatin1String("override"));
        // A missing override becomes an empty object, since toObject() on an undefined value
        // returns one.
        if (!ov.isUndefined() && !ov.isObject()) throw HouseError(at + ": override must be an object");
        e.override = ov.toObject();
        const QJsonValue up = o.value(QLatin1String("updateAvailable"));
        if (!up.isUndefined() && !up.isBool()) throw HouseError(at + ": updateAvailable must be true or false");
        e.updateAvailable = up.toBool();
        // Exactly one of house and error must be set: both empty or both set is rejected, because
        // the two isEmpty() results are then equal.
        if (e.house.isEmpty() == e.error.isEmpty()) throw HouseError(at + ": needs either a house or an error");
        m_entries.append(e);
    }
    // The portal section is optional: a missing section or array yields an empty list, and
    // elements that are not strings are skipped without an error.
    const QJsonValue portal = doc.value(QLatin1String("portal")).toObject().value(QLatin1String("configurations"));
    for (const QJsonValue &v : portal.toArray())
        if (v.isString()) m_portal.append(v.toString());
}

const CatalogueEntry *Catalogue::find(const QString &id) const
{
    for (const CatalogueEntry &e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

std::unique_ptr<House> Catalogue::load(const CatalogueEntry &entry) const
{
    // An entry that carries an error never touches the file system; its text is thrown as is.
    if (!entry.error.isEmpty()) throw HouseError(entry.error);
    const QString path = QDir(m_dir).filePath(entry.house);
    QJsonObject doc = readObject(path);
    // Overrides replace whole top-level members. For example, an override {"eula": {}} replaces
    // the document's entire eula object instead of merging into it.
    for (auto it = entry.override.begin(); it != entry.override.end(); ++it) doc.insert(it.key(), it.value());
    try {
        // The house is given its file's own directory, which differs from m_dir when entry.house
        // contains a subdirectory.
        return House::fromJson(doc, QFileInfo(path).path());
    } catch (const HouseError &e) {
        // The house file name is prefixed, so a failure reads as "<house file>: <reason>".
        throw HouseError(entry.house + ": " + e.text());
    }
}

std::unique_ptr<House> Catalogue::load(const QString &id) const
{
    const CatalogueEntry *entry = find(id);
    if (!entry) throw HouseError("Configuration " + id + " not found");
    return load(*entry);
}

} // namespace demo
