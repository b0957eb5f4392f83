#include "Platform/Network/PublicAddress.h"

#include <QHostAddress>
#include <QList>
#include <QPair>

#include <optional>

namespace {

using Subnet = QPair<QHostAddress, int>;

QList<Subnet> parseSubnets(std::initializer_list<const char*> texts)
{
    QList<Subnet> subnets;
    for (const char* text : texts)
        subnets.append(QHostAddress::parseSubnet(QString::fromLatin1(text)));
    return subnets;
}

const QList<Subnet>& nonPublicIPv4()
{
    static const QList<Subnet> subnets = parseSubnets({
        "0.0.0.0/8", // "this network", unspecified
        "10.0.0.0/8", // private
        "100.64.0.0/10", // carrier-grade NAT
        "127.0.0.0/8", // loopback
        "169.254.0.0/16", // link-local
        "172.16.0.0/12", // private
        "192.0.0.0/24", // protocol assignments
        "192.0.2.0/24", // documentation
        "192.88.99.0/24", // 6to4 relay anycast
        "192.168.0.0/16", // private
        "198.18.0.0/15", // benchmarking
        "198.51.100.0/24", // documentation
        "203.0.113.0/24", // documentation
        "224.0.0.0/4", // multicast
        "240.0.0.0/4", // reserved, broadcast included
    });
    return subnets;
}

const QList<Subnet>& nonPublicIPv6()
{
    static const QList<Subnet> subnets = parseSubnets({
        "::/128", // unspecified
        "::1/128", // loopback
        "100::/64", // discard-only
        "2001::/23", // protocol assignments (Teredo, benchmarking, ...)
        "2001:db8::/32", // documentation
        "64:ff9b:1::/48", // local-use NAT64: the IPv4 part may sit at any of its prefix lengths
        "fc00::/7", // unique local
        "fe80::/10", // link-local
        "fec0::/10", // site-local
        "ff00::/8", // multicast
    });
    return subnets;
}

bool inAny(const QHostAddress& address, const QList<Subnet>& subnets)
{
    for (const Subnet& subnet : subnets) {
        if (address.isInSubnet(subnet))
            return true;
    }
    return false;
}

// The IPv4 address an IPv6 address stands for, when it is one of the forms
// that embed one.
std::optional<QHostAddress> embeddedIPv4(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    auto fromBytes = [&](int at) {
        return QHostAddress(
            quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8 | quint32(bytes[at + 3]));
    };
    static const QList<Subnet> embedding96 = parseSubnets({"::/96", "64:ff9b::/96"});
    if (inAny(address, embedding96))
        return fromBytes(12);
    static const Subnet sixToFour = QHostAddress::parseSubnet(QStringLiteral("2002::/16"));
    if (address.isInSubnet(sixToFour))
        return fromBytes(2);
    return std::nullopt;
}

} // namespace

bool isPublicAddress(const QHostAddress& address)
{
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        return !inAny(address, nonPublicIPv4());
    case QAbstractSocket::IPv6Protocol:
        if (const auto v4 = embeddedIPv4(address))
            return !inAny(*v4, nonPublicIPv4());
        return !inAny(address, nonPublicIPv6());
    default:
        return false;
    }
}
