#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>

namespace cvd::devserver {

// A DNS server on a loopback address that answers A queries from a table the test fills:
// a known name gets its records, any other name NXDOMAIN; answers may be held back a while, or
// never given (a server the network does not reach).
class DnsStandIn : public QObject
{
    Q_OBJECT

public:
    struct Record
    {
        QHostAddress address;
        quint32 ttl = 0;
    };

    explicit DnsStandIn(QObject* parent = nullptr);

    // Port 53 on a loopback address picked at random (127.x.y.z), so that runs in parallel,
    // even from other build trees, do not meet: the client's lookups cannot choose the port.
    bool start();
    QHostAddress address() const { return m_socket.localAddress(); }
    // After a failed start: the system does not let this user serve port 53.
    bool accessDenied() const { return m_socket.error() == QAbstractSocket::SocketAccessError; }

    void setRecords(const QString& name, const QList<Record>& records);
    void setReplyDelayMs(int delayMs) { m_replyDelayMs = delayMs; }
    // Queries are still written down.
    void setSilent(bool silent) { m_silent = silent; }

    // The names asked for, in order.
    const QStringList& queries() const { return m_queries; }

private:
    void onReadyRead();
    QByteArray answer(const QByteArray& query);

    QUdpSocket m_socket;
    QHash<QString, QList<Record>> m_records;
    QStringList m_queries;
    int m_replyDelayMs = 0;
    bool m_silent = false;
};

} // namespace cvd::devserver
