#pragma once

#include "settings/settings_screen.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QQuickItem>
#include <QString>

#include <optional>

// A hub of the maker's cloud connection, as the host core found it or as the
// user entered it by address.
struct Hub {
    std::optional<QString> id;      // "H-XXXX-XXXX-XXXX" (or R-); none until a hub entered by address is identified
    std::optional<QString> name;
    std::optional<QString> address;
    std::optional<int> port;        // 80 for a hub entered by address

    // The password typed for this hub in this process (null when none).
    [[nodiscard]] QString password() const;
    void setPassword(const QString &password) const;

    [[nodiscard]] static Hub fromJson(const QJsonObject &object);
    friend bool operator==(const Hub &, const Hub &) = default;
};
size_t qHash(const Hub &hub, size_t seed = 0);

// The answer of every hub operation.
struct HubResponse {
    bool success = false;
    QString message;   // null when none
    QString error;     // null when none
    QJsonValue result; // a status map, a scan list, or null

    [[nodiscard]] static HubResponse fromJson(const QJsonObject &object);
    // A host answer: a JSON object text; anything else is a failure without text.
    [[nodiscard]] static HubResponse fromAnswer(const QString &answer);
    // What is answered without asking when no hub is known.
    [[nodiscard]] static HubResponse failure() { return {}; }
};

enum class HubNetwork { WAN, WWAN };
// The part of the method names: "Eth" or "Wifi".
[[nodiscard]] QString hubNetworkPart(HubNetwork network);

// The hubs the host core finds, the passwords typed for them (in memory only,
// never written anywhere) and the hub pages and dialogs of the settings.
class HubSettings {
public:
    // Reads "hubs::list"; true when it differs from the list read before.
    [[nodiscard]] static QCoro::Task<bool> init();
    // The hub entered by address first (when identified), then the listed ones, without repeats.
    [[nodiscard]] static QList<Hub> hubs();
    [[nodiscard]] static std::optional<Hub> getHub(const QString &id);
    [[nodiscard]] static const std::optional<Hub> &manualHub() { return s_manualHub; }

    static void setHubPassword(const QString &id, const QString &password);
    [[nodiscard]] static QString getHubPassword(const QString &id);
    static void clearHubPasswords();

    // Asks the hub whether the password is right. A hub without id is
    // identified by the answer's description (its id and name are filled in).
    [[nodiscard]] static QCoro::Task<HubResponse> checkAuth(Hub *hub, QString password);
    [[nodiscard]] static QCoro::Task<bool> requiresAuth(Hub *hub);
    [[nodiscard]] static QCoro::Task<bool> hasCorrectPassword(std::optional<Hub> hub);

    [[nodiscard]] static QCoro::Task<HubResponse> ethWanStatus(QString id);
    [[nodiscard]] static QCoro::Task<HubResponse> wifiWanStatus(QString id);
    [[nodiscard]] static QCoro::Task<HubResponse> wifiScan(QString id);
    // The status map's netmask (a prefix length) in dotted form.
    [[nodiscard]] static QCoro::Task<QString> getNetmask(QJsonObject map);
    [[nodiscard]] static QCoro::Task<HubResponse> activateWanDhcp(QString id, HubNetwork network);
    [[nodiscard]] static QCoro::Task<HubResponse> activateWanStaticIP(QString id, HubNetwork network, QString ip,
                                                                      QString netmask, QString gateway, QString dns);
    [[nodiscard]] static QCoro::Task<HubResponse> connectToWifi(QString id, QString ssid, QString password,
                                                                QString encryption);
    [[nodiscard]] static QCoro::Task<HubResponse> disconnectFromWifi(QString id);

    // Signal strength of a status map or scan entry, in dBm; null when it tells none.
    [[nodiscard]] static std::optional<int> getSignalDBm(const QJsonObject &map);
    // The "Material Design Icons" glyph for the signal (no signal counts as 0 dBm).
    [[nodiscard]] static char32_t getSignalIcon(const QJsonObject &map);
    // "WPA2, PSK, CCMP" from a scan entry's encryption.
    [[nodiscard]] static QString getSecurity(const QJsonObject &entry);
    // The scan entries worth offering, strongest first.
    [[nodiscard]] static QList<QJsonObject> offeredNetworks(const QJsonValue &scan);
    // "psk2" for a network that speaks WPA2, else "psk".
    [[nodiscard]] static QString encryptionFor(const QJsonObject &entry);

    [[nodiscard]] static QCoro::Task<std::optional<Hub>> showEnterHubIPAddressDialog(QQuickItem *context);
    [[nodiscard]] static QCoro::Task<std::optional<Hub>> showEnterHubIdAndPasswordDialog(QQuickItem *context, Hub hub,
                                                                                        bool askForHubId);
    [[nodiscard]] static QCoro::Task<QString> showEnterWifiPasswordDialog(QQuickItem *context, QString ssid);
    [[nodiscard]] static QCoro::Task<void> showDisconnectDialog(QQuickItem *context, QString id, QString ssid);
    [[nodiscard]] static QCoro::Task<void> showStaticIpDialog(QQuickItem *context, QString id, HubNetwork network,
                                                             QJsonObject map);
    [[nodiscard]] static QCoro::Task<void> showChangePasswordDialog(QQuickItem *context, QString id);

    // The hub list page and every page under it ("/settings/hub/ID/...").
    [[nodiscard]] static QCoro::Task<SettingsPage> listPage(SettingsScreenState *page);
    [[nodiscard]] static QCoro::Task<SettingsPage> hubPage(SettingsScreenState *page, QString route);

    // Forgets the lists, the entered hub and the passwords (a new host core, tests).
    static void reset();

private:
    [[nodiscard]] static QCoro::Task<HubResponse> hubCall(QString method, QString id, QString leading = {});
    [[nodiscard]] static QCoro::Task<bool> authenticate(QPointer<SettingsScreenState> page, Hub *hub, bool byAddress);
    [[nodiscard]] static QCoro::Task<void> openHub(QPointer<SettingsScreenState> page, Hub hub, bool byAddress);
    [[nodiscard]] static QCoro::Task<void> selectHub(QPointer<SettingsScreenState> page, Hub hub);
    [[nodiscard]] static QCoro::Task<void> enterHubByAddress(QPointer<SettingsScreenState> page);
    [[nodiscard]] static QCoro::Task<SettingsPage> statusPage(SettingsScreenState *page, QString id, HubNetwork network);
    [[nodiscard]] static QCoro::Task<SettingsPage> scanPage(SettingsScreenState *page, QString id);

    static inline std::optional<QList<Hub>> s_hubList;
    static inline std::optional<Hub> s_manualHub;
    static inline QHash<QString, QString> s_hubPasswords;
};
