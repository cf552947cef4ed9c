#pragma once

// IPv4 addresses and netmasks as a hub's network settings take them.

#include <QString>
#include <QStringList>

#include <optional>

namespace demo::ipv4 {

// A dotted quad of four numbers 0..255 without leading zeros ("192.168.1.20").
[[nodiscard]] std::optional<quint32> parse(const QString &text);
[[nodiscard]] QString format(quint32 address);
// The prefix length of a dotted netmask whose ones are contiguous ("255.255.255.0" -> 24).
[[nodiscard]] std::optional<int> prefixOf(const QString &netmask);
[[nodiscard]] QString netmaskOf(int prefix); // 0..32
[[nodiscard]] quint32 maskBits(int prefix);

// Static settings as typed; `error` tells the first fault in words, empty when they are sound.
struct StaticSettings {
    QString ipaddr;
    int prefix = 0;
    QString gateway;
    QStringList dns;
    QString error;
};
// `dns`: name servers separated by white space (none is allowed).
[[nodiscard]] StaticSettings checkStatic(const QString &ipaddr, const QString &netmask, const QString &gateway,
                                         const QString &dns);

} // namespace demo::ipv4
