#include "core/dcendpoints.h"

#include "core/applog.h"

namespace cvd::config {

bool DcEndpoints::addPublished(const QString& host, qint32 port, quint8 kind)
{
    if (host.isEmpty() || port < 1 || port > 65535) {
        log(nullptr, LogLevel::Error, 0, "DcEndpoints()", "invalid endpoint");
        return false;
    }
    if (kind != ServerAddress::Plain) {
        return false;
    }
    append(ServerAddress(host, port, kind));
    return true;
}

} // namespace cvd::config
