#pragma once

#include "core/serveraddress.h"

#include <QList>

namespace cvd::config {
class DeploymentSettings;
}

// The providers the address resolver asks, in order. The host field holds a URL template (with
// %0 for the name) or a DNS server's IPv4 address; the port field holds the provider kind.
namespace cvd::net {

enum DnsProviderKind : qint32
{
    DnsServerProvider = 0,
    DnsOverHttpsProvider = 1,
};

// The deployment's DNS-over-HTTPS services, each with the path of its position, then its DNS
// servers. Entries that are not HTTPS URLs or IPv4 addresses are logged and left out, so that the
// system's own resolver is never asked in their place.
QList<config::ServerAddress> dnsProvidersFromSettings(const config::DeploymentSettings& settings);

// The process-wide table; GUI thread only. Unless set before, the first use makes it from the
// deployment settings in force, which the start-up has loaded by then.
const QList<config::ServerAddress>& dnsProviders();
void setDnsProviders(const QList<config::ServerAddress>& providers);

} // namespace cvd::net
