#pragma once

#include <QString>

namespace cvd::config {

// One back-end endpoint: host, TCP port and transport kind.
class ServerAddress
{
public:
    enum Kind : quint8
    {
        Plain = 0,
        Tls = 1,
        WebSocket = 2,
    };

    ServerAddress() = default;
    ServerAddress(const QString& host, qint32 port, quint8 kind);

    const QString& host() const { return m_host; }
    qint32 port() const { return m_port; }
    quint8 kind() const { return m_kind; }

    bool isValid() const { return !m_host.isEmpty() && m_port > 0; }

    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;

private:
    QString m_host;
    qint32 m_port = 0;
    quint8 m_kind = Plain;
};

} // namespace cvd::config
