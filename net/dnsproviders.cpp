/*
 * Turns the deployment's DNS settings into one provider list, HTTPS services first and plain DNS
 * servers after them, skipping bad entries with a warning. The list is built on first use and kept
 * in a single table, unless setDnsProviders() has filled it before. dnsProviders() returns a
 * reference into that table, so a later replacement changes what its holders see.
 */
#include "net/dnsproviders.h"

#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "net/logcategories.h"

#include <QHostAddress>
#include <QUrl>

#include <array>

namespace cvd::net {

namespace {

// Matched to the configured services by position. Raising the limit without adding a path would
// leave a null entry.
constexpr std::array<const char*, config::DeploymentSettings::MaxDnsOverHttpsServers> DnsOverHttpsPaths = {
    "/resolve?name=%0&type=A",
    "/dns-query?name=%0&type=A",
    "/A/%0",
};

struct Table
{
    QList<config::ServerAddress> providers;
    // Tells a list not yet built from one that is empty on purpose.
    bool filled = false;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

QList<config::ServerAddress> dnsProvidersFromSettings(const config::DeploymentSettings& settings)
{
    QList<config::ServerAddress> providers;
    const qsizetype services =
        std::min<qsizetype>(settings.dnsOverHttpsServers.size(), DnsOverHttpsPaths.size());
    for (qsizetype i = 0; i < services; ++i) {
        QString base = settings.dnsOverHttpsServers.at(i);
        // The paths begin with a slash, so a base that kept its own would give two.
        while (base.endsWith(u'/')) {
            base.chop(1);
        }
        const QUrl url(base);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
            log(logcat::NetIpResolver, LogLevel::Warn, 0, "invalid dns-over-https service:", base);
            // A skipped service still uses up its position: if the first is invalid, the second
            // keeps "/dns-query".
            continue;
        }
        providers.append(config::ServerAddress(base + QLatin1String(DnsOverHttpsPaths.at(std::size_t(i))),
                                               DnsOverHttpsProvider, 0));
    }
    for (const QString& server : settings.publicDnsServers) {
        const QHostAddress address(server);
        // Host names and IPv6 addresses are refused here.
        if (address.protocol() != QAbstractSocket::IPv4Protocol) {
            log(logcat::NetIpResolver, LogLevel::Warn, 0, "invalid dns server address:", server);
            continue;
        }
        providers.append(config::ServerAddress(address.toString(), DnsServerProvider, 0));
    }
    return providers;
}

const QList<config::ServerAddress>& dnsProviders()
{
    Table& t = table();
    if (!t.filled) {
        t.providers = dnsProvidersFromSettings(config::DeploymentSettings::current());
        t.filled = true;
    }
    return t.providers;
}

void setDnsProviders(const QList<config::ServerAddress>& providers)
{
    table() = {providers, true};
}

} // namespace cvd::net
