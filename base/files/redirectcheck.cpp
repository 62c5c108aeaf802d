#include "base/files/redirectcheck.h"

#include "core/deploymentsettings.h"

#include <QHostAddress>
#include <QUrl>

#include <array>
#include <utility>

namespace cvd::net {

namespace {

bool isLocalAddress(QHostAddress address)
{
    bool mapped = false;
    const quint32 ip4 = address.toIPv4Address(&mapped);
    if (mapped) {
        address = QHostAddress(ip4);
    }
    if (address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() ||
        address.isUniqueLocalUnicast() || address.isMulticast() || address.isBroadcast() ||
        address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6) {
        return true;
    }
    static const std::array<std::pair<QHostAddress, int>, 5> LocalIp4 = {{
        {QHostAddress(QStringLiteral("0.0.0.0")), 8},
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("100.64.0.0")), 10},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
    }};
    for (const auto& [subnet, length] : LocalIp4) {
        if (address.isInSubnet(subnet, length)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isLocalNetworkHost(const QUrl& url)
{
    QString host = url.host().toLower();
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (host.isEmpty() || host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && isLocalAddress(address);
}

bool isRedirectAllowed(const QUrl& first, const QUrl& target)
{
    if (!target.isValid() || target.scheme().compare(first.scheme(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    return !isLocalNetworkHost(target) || isLocalNetworkHost(first);
}

bool isGifServiceHost(const QUrl& url)
{
    const QString host = url.host();
    return !host.isEmpty() &&
           config::DeploymentSettings::current().gifServiceHosts.contains(host, Qt::CaseInsensitive);
}

bool isGifRedirectAllowed(const QUrl& first, const QUrl& target)
{
    return isRedirectAllowed(first, target) && isGifServiceHost(target);
}

} // namespace cvd::net
