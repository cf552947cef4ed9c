#pragma once

// The configurations the demo "cloud" serves: configuration ID -> house
// document (with optional overrides), or a clear failure text. Read from a
// catalogue document (docs/demo-host.md); the compiled-in one is
// :/demo_host/houses/catalogue.json.

#include "house.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace demo {

struct CatalogueEntry {
    QString id;
    QString label;
    QString house;          // document file, relative to the catalogue
    QJsonObject override;   // members that replace those of the house document
    QString error;          // non-empty: "config::loadFromCloud" answers this text
    bool updateAvailable = false;
};

class Catalogue {
public:
    // Throws HouseError when the catalogue itself cannot be read.
    explicit Catalogue(const QString &path);

    [[nodiscard]] const CatalogueEntry *find(const QString &id) const;
    [[nodiscard]] const QList<CatalogueEntry> &entries() const { return m_entries; }
    // Configurations a brand portal account owns.
    [[nodiscard]] const QStringList &portalConfigurations() const { return m_portal; }
    // Builds the house of an entry; throws HouseError.
    [[nodiscard]] std::unique_ptr<House> load(const CatalogueEntry &entry) const;
    [[nodiscard]] std::unique_ptr<House> load(const QString &id) const;

private:
    QString m_dir;
    QList<CatalogueEntry> m_entries;
    QStringList m_portal;
};

} // namespace demo
