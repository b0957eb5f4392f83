/*
 * Feeds textual IPv4 and IPv6 addresses to isPublicAddress() and compares each answer with the one
 * stated beside it. The cases cover reserved ranges and, for some of them, the first neighbour
 * outside. IPv6 forms that embed an IPv4 address are mostly judged by the embedded address.
 */
#include "Platform/Network/PublicAddress.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace {

TEST(PublicAddress, RangesTable)
{
    struct AddressCase {
        const char* address;
        bool isPublic;
    };
    const AddressCase cases[] = {
        {"8.8.8.8", true},
        {"93.184.216.34", true},
        {"0.0.0.0", false},
        {"0.1.2.3", false},
        {"10.0.0.5", false},
        {"100.64.0.1", false},
        {"100.127.255.255", false},
        {"100.128.0.1", true},
        {"127.0.0.1", false},
        {"127.45.6.7", false},
        {"169.254.169.254", false},
        {"172.16.0.1", false},
        {"172.32.0.1", true},
        {"192.0.0.8", false},
        {"192.0.2.1", false},
        {"192.168.1.1", false},
        {"198.18.0.1", false},
        {"198.19.255.255", false},
        {"198.20.0.1", true},
        {"198.51.100.7", false},
        {"203.0.113.9", false},
        {"224.0.0.251", false},
        {"239.255.255.250", false},
        {"240.0.0.1", false},
        {"255.255.255.255", false},
        {"2606:4700:4700::1111", true},
        {"::", false},
        {"::1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:10.1.2.3", false},
        {"::ffff:8.8.8.8", true},
        {"::127.0.0.1", false},
        {"64:ff9b::a00:1", false}, // NAT64 of 10.0.0.1
        {"64:ff9b::808:808", true}, // NAT64 of 8.8.8.8
        // The local-use NAT64 prefix, whatever its last 32 bits hold.
        {"64:ff9b:1::808:808", false},
        {"64:ff9b:1:808:8:800::", false},
        {"64:ff9b:1:ffff:ffff:ffff:ffff:ffff", false},
        {"2002:c0a8:101::1", false}, // 6to4 of 192.168.1.1
        {"2002:808:808::1", true},
        {"fc00::1", false},
        {"fd12:3456::1", false},
        {"fe80::1", false},
        {"fec0::1", false},
        {"ff02::1", false},
        {"2001:db8::1", false},
        {"2001::1", false},
        {"100::1", false},
    };
    for (const AddressCase& c : cases) {
        QHostAddress address;
        // A row that does not parse ends the test here, so a typing error in the table cannot pass
        // as a "not public" answer.
        ASSERT_TRUE(address.setAddress(QString::fromLatin1(c.address))) << c.address;
        EXPECT_EQ(isPublicAddress(address), c.isPublic) << c.address;
    }
    // A default-constructed address is null, and it must count as not public.
    EXPECT_FALSE(isPublicAddress(QHostAddress()));
}

} // namespace
