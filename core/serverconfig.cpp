#include "core/serverconfig.h"

#include <limits>

namespace cvd::config {

namespace {

constexpr qint64 RefreshDelayMs = 10000;

} // namespace

// The sums are taken in 64 bits: a server can send any 32-bit date and expiry.
bool ServerConfig::isExpired(qint32 now) const
{
    if (date == 0 || expires == 0) {
        return true;
    }
    return qint64(date) + expires < now;
}

qint32 ServerConfig::secondsUntilExpiry(qint32 now) const
{
    if (date == 0 || expires == 0) {
        return 0;
    }
    const qint64 left = qint64(date) + expires - now;
    if (left < 0) {
        return 0;
    }
    return qint32(std::min<qint64>(left, std::numeric_limits<qint32>::max()));
}

int ServerConfig::refreshIntervalMs(qint32 now) const
{
    const qint64 ms = qint64(secondsUntilExpiry(now)) * 1000 + RefreshDelayMs;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

QString ServerConfig::productConfigValue(const QString& key) const
{
    return productConfig.value(key);
}

} // namespace cvd::config
