/*
 * Parses, formats and checks IPv4 addresses and netmasks held as 32-bit numbers, most significant
 * octet first. checkStatic builds on parse, prefixOf and maskBits to vet a static configuration
 * field by field.
 */
#include "ipv4.h"

#include <QRegularExpression>

namespace demo::ipv4 {

std::optional<quint32> parse(const QString &text)
{
    // "1.2.3" and "1.2.3.4.5" fail here; an empty part such as "1..3.4" fails below.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return std::nullopt;
    quint32 out = 0;
    for (const QString &p : parts) {
        // Digits only: toUInt would take "+1" or " 1"; a leading zero reads as octal elsewhere.
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p.startsWith(u'0'))) return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return std::nullopt;
        const uint n = p.toUInt();
        if (n > 255) return std::nullopt;
        out = (out << 8) | n;
    }
    return out;
}

QString format(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

// Prefix 24 gives 0xFFFFFF00. The two guards keep the shift below 32, since shifting a 32-bit
// value by 32 is undefined.
quint32 maskBits(int prefix) { return prefix <= 0 ? 0 : prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix); }

QString netmaskOf(int prefix) { return format(maskBits(prefix)); }

std::optional<int> prefixOf(const QString &netmask)
{
    const std::optional<quint32> m = parse(netmask);
    if (!m) return std::nullopt;
    for (int prefix = 0; prefix <= 32; ++prefix)
        if (maskBits(prefix) == *m) return prefix;
    return std::nullopt;
}

StaticSettings checkStatic(const QString &ipaddr, const QString &netmask, const QString &gateway, const QString &dns)
{
    StaticSettings s;
    s.ipaddr = ipaddr.trimmed();
    s.gateway = gateway.trimmed();
    const std::optional<quint32> ip = parse(s.ipaddr);
    if (!ip || *ip == 0) {
        s.error = QStringLiteral("Invalid IP address: ") + s.ipaddr;
        return s;
    }
    const std::optional<int> prefix = prefixOf(netmask.trimmed());
    // A host needs room for itself and a gateway beside the network and broadcast addresses.
    if (!prefix || *prefix < 1 || *prefix > 30) {
        s.error = QStringLiteral("Invalid netmask: ") + netmask.trimmed();
        return s;
    }
    s.prefix = *prefix;
    const quint32 mask = maskBits(s.prefix);
    if ((*ip & ~mask) == 0 || (*ip | mask) == 0xFFFFFFFFu) {
        s.error = QStringLiteral("IP address %1 is the network or broadcast address of its subnet").arg(s.ipaddr);
        return s;
    }
    const std::optional<quint32> gw = parse(s.gateway);
    if (!gw) {
        s.error = QStringLiteral("Invalid gateway: ") + s.gateway;
        return s;
    }
    if (*gw == *ip) {
        s.error = QStringLiteral("Gateway %1 is the hub's own address").arg(s.gateway);
        return s;
    }
    if ((*gw & mask) != (*ip & mask) || (*gw & ~mask) == 0 || (*gw | mask) == 0xFFFFFFFFu) {
        s.error = QStringLiteral("Gateway %1 is not a host of the subnet %2/%3").arg(s.gateway, format(*ip & mask)).arg(s.prefix);
        return s;
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Blank or white-space-only input gives no servers, which is accepted. An error leaves s.dns
    // holding the servers accepted before it.
    for (const QString &server : dns.split(space, Qt::SkipEmptyParts)) {
        const std::optional<quint32> d = parse(server);
        if (!d || *d == 0 || *d == 0xFFFFFFFFu) {
            s.error = QStringLiteral("Invalid DNS server: ") + server;
            return s;
        }
        s.dns.append(server);
    }
    return s;
}

} // namespace demo::ipv4
