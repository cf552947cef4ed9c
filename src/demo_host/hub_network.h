#pragma once

// The hubs of the demo: a simulated network of the maker's hubs with a cable
// uplink, a Wi-Fi uplink and an access point each, and the Wi-Fi networks
// around the house. What it starts from is demo data (:/demo_host/hubs.json,
// passwords only as salted hashes); what the user changes is kept in the store,
// so it is the same after a restart on the same data folder.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace demo {

class Store;

// The answer of every hub operation, sent as {"success", "message", "error", "result"}.
struct HubAnswer {
    bool success = false;
    QString message; // null: none
    QString error;   // null: none
    QJsonValue result = QJsonValue::Null;

    [[nodiscard]] QString toJson() const;
    [[nodiscard]] static HubAnswer done(const QString &message, const QJsonValue &result = QJsonValue::Null);
    // The text serves as `error` and, for callers that show the message, as `message` too.
    [[nodiscard]] static HubAnswer failed(const QString &error, const QString &message = {});
};

// How a call names its hub: the arguments every hub operation ends with.
struct HubLogin {
    QString address;
    QString id;       // null: a hub entered by address, not identified yet
    QString password; // null: none known
};

enum class Uplink { Ethernet, Wifi };

class HubNetwork {
public:
    explicit HubNetwork(Store &store);

    // The hubs that answer discovery, as {id, name, address, port}.
    [[nodiscard]] QJsonArray listed();

    [[nodiscard]] HubAnswer checkAuth(const HubLogin &login);
    [[nodiscard]] HubAnswer ethWanStatus(const HubLogin &login);
    [[nodiscard]] HubAnswer wifiWanStatus(const HubLogin &login);
    [[nodiscard]] HubAnswer wifiScan(const HubLogin &login);
    // `request`: JSON object text {"ssid", "password", "encryption"}.
    [[nodiscard]] HubAnswer connectToWifi(const QString &request, const HubLogin &login);
    [[nodiscard]] HubAnswer disconnectFromWifi(const HubLogin &login);
    [[nodiscard]] HubAnswer activateDhcp(Uplink uplink, const HubLogin &login);
    // `request`: JSON object text {"ipaddr", "netmask" (dotted), "gateway", "dns" (space separated)}.
    [[nodiscard]] HubAnswer activateStaticIp(Uplink uplink, const QString &request, const HubLogin &login);
    // `login.password` is the current password.
    [[nodiscard]] HubAnswer changeWifiPassword(const QString &newPassword, const HubLogin &login);

    // An access-point password the hubs take: 8 to 63 printable ASCII characters
    // with at least one letter and one digit.
    [[nodiscard]] static bool isValidPassword(const QString &candidate);

private:
    struct IpConfig {
        QString proto = QStringLiteral("dhcp");
        QString ipaddr; // empty: no address (DHCP without a link)
        int prefix = 0;
        QString gateway;
        QStringList dns;
    };
    struct Network {
        QString ssid;
        bool hidden = false;   // scans show an empty ssid; joining by name still works
        int signal = 0;        // dBm
        bool byQuality = false; // reported as quality / quality_max
        int channel = 0;
        QJsonArray wpa, authentication, ciphers;
        quint32 subnet = 0;
        int prefix = 24;
        QByteArray salt, hash; // empty hash: an open network
    };
    struct Hub {
        QString id, name, address, firmware;
        int port = 80;
        int index = 0;          // picks its DHCP leases
        bool listed = false;
        bool reportsQuality = false; // its Wi-Fi status gives quality instead of dBm
        QByteArray salt, hash;  // empty hash: no password needed
        IpConfig ethernet;
        bool wifiEnabled = false;
        QString ssid;           // joined network, empty when none
        IpConfig wifi;
    };

    void load();
    // The hub the login names when it is let in; otherwise null and `refusal` says why.
    Hub *authorised(const HubLogin &login, HubAnswer *refusal);
    const Network *network(const QString &ssid) const;
    [[nodiscard]] IpConfig ethernetLease(const Hub &hub) const;
    [[nodiscard]] IpConfig wifiLease(const Hub &hub) const;
    [[nodiscard]] static QJsonObject ipJson(const IpConfig &config);
    // Keeps the hub's changeable state; throws MethodError when the store cannot.
    void save(const Hub &hub);

    Store &m_store;
    bool m_loaded = false;
    QList<Hub> m_hubs;
    QList<Network> m_networks;
};

} // namespace demo
