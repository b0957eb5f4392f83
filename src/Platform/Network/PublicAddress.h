#pragma once

class QHostAddress;

// Whether a connection to address may leave for the public internet: false
// for unspecified, loopback, private, carrier-grade, link-local, benchmark,
// documentation, multicast and reserved ranges of IPv4 and IPv6. IPv6 forms
// that carry an IPv4 address (mapped, compatible, NAT64, 6to4) are judged by
// that IPv4 address.
bool isPublicAddress(const QHostAddress& address);
