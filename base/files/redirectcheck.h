#pragma once

class QUrl;

namespace cvd::net {

// Whether the host of the address is this machine or a local network: a loopback, link-local,
// private, shared or unspecified address (also one written as an IPv4-mapped IPv6 address), or a
// localhost name. Other names are not resolved.
bool isLocalNetworkHost(const QUrl& url);

// Whether a load that began at first may follow a redirect to target: the same scheme, and a local
// host only when the first one was local too.
bool isRedirectAllowed(const QUrl& first, const QUrl& target);

// Whether the host of the address is one of the deployment's GIF service hosts.
bool isGifServiceHost(const QUrl& url);

// Whether a GIF load that began at first may follow a redirect to target: as isRedirectAllowed,
// and only to a GIF service host.
bool isGifRedirectAllowed(const QUrl& first, const QUrl& target);

} // namespace cvd::net
