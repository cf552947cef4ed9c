#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Settings of a brand edition that the host core does not tell us: the brand
// portal's addresses, the hosts of identity links and the cloud domains. They
// live in one settings file (data/edition.json, compiled in) whose "default"
// section documents every default; an edition overrides what it names.
struct Edition {
    QString portalBaseUrl;  // empty: the edition has no brand portal
    QString portalLoginUrl; // a link that asks for the portal login
    // Identity hosts of the default edition, one per brand family, in this
    // order: default, quenlor, dravo, brisko.
    QStringList identityHosts;
    QString makerCloudDomain;
    QString siemensCloudDomain;
    friend bool operator==(const Edition &, const Edition &) = default;
};

class EditionSettings {
public:
    static inline const QString kFile = QStringLiteral(":/veltrano/edition.json");
    static inline const QStringList kFamilies = {QStringLiteral("default"), QStringLiteral("quenlor"),
                                                 QStringLiteral("dravo"), QStringLiteral("brisko")};

    // The settings of the brand in AppBrand, read from the file once per brand.
    [[nodiscard]] static const Edition &current();

    [[nodiscard]] static QString portalBaseUrl();
    [[nodiscard]] static QString portalLoginUrl() { return current().portalLoginUrl; }
    // A page of the portal: the base address and a fixed path ("/PWDforgotten/").
    [[nodiscard]] static QString portalPage(const QString &path);
    [[nodiscard]] static QStringList identityHosts() { return current().identityHosts; }
    // The identity host of the default brand family (the first one).
    [[nodiscard]] static QString defaultIdentityHost();
    // "https://" + host + "/id/": what an identity link starts with, before the ID.
    [[nodiscard]] static QString identityLinkPrefix(const QString &host);
    // The address holds the domain of the maker's cloud / of the Siemens cloud.
    [[nodiscard]] static bool isMakerCloud(const QString &address);
    [[nodiscard]] static bool isSiemensCloud(const QString &address);

    // The settings of `brand` in a settings document. A setting that is
    // missing or not a text keeps the default (and is named in `problems`);
    // a document that is no JSON object gives empty settings.
    [[nodiscard]] static Edition read(const QByteArray &json, const QString &brand, QStringList *problems = nullptr);

    // Forgets what was read, so the next use reads the file again (tests).
    static void resetForTest();
    // Points the brand portal elsewhere (a local test server); nullopt: the edition's own.
    static void setPortalBaseForTest(std::optional<QString> base);
};
