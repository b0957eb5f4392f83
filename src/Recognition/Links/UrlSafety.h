#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Text-only checks that decide whether a link preview may fetch a URL. They
// resolve no host name and open no connection; the address a name resolves
// to is checked again when the connection is made (HttpClient).

// False for anything that could reach this machine or the local network, or
// that carries credentials: schemes other than http/https, a user or
// password, local host names, IPv6 literals, private IPv4 addresses and
// numeric hosts in any form but a plain dotted quad.
bool isSafeURL(const QUrl& url);

// True for links that look as if they carry a secret or act once when
// opened (sign-in tokens, signed downloads, reset/confirm/unsubscribe/invite
// links). Such a page is never requested.
bool isSensitiveURL(const QUrl& url);

bool isPrivateIPv4(std::span<const std::uint8_t> octets);
bool isNumericHost(const QString& host);
std::optional<std::array<std::uint8_t, 4>> parseIPv4Octets(const QString& host);
bool isTokenLikeValue(const QString& value);
