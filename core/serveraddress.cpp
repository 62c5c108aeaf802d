#include "core/serveraddress.h"

namespace cvd::config {

ServerAddress::ServerAddress(const QString& host, qint32 port, quint8 kind)
    : m_host(host)
    , m_port(port)
    , m_kind(kind)
{}

} // namespace cvd::config
