/*
 * Answers DNS questions over UDP by building the reply packets by hand. start() binds the socket,
 * after which each waiting datagram goes through answer(), which checks it, notes the name and
 * encodes the records stored by setRecords(). onReadyRead() then sends the reply at once, sends it
 * after the delay, or drops it. An empty reply stands for a datagram that is ignored.
 */
#include "devserver/discovery/dnsstandin.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTimer>
#include <QtEndian>

namespace cvd::devserver {

namespace {

constexpr qsizetype HeaderSize = 12;
constexpr quint16 DnsPort = 53;
constexpr int BindAttempts = 20;
constexpr quint16 TypeA = 1;
constexpr quint16 ClassIn = 1;
constexpr quint16 NameNotFound = 3;

void appendU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void appendU32(QByteArray& out, quint32 value)
{
    appendU16(out, quint16(value >> 16));
    appendU16(out, quint16(value & 0xffff));
}

quint16 readU16(const QByteArray& in, qsizetype at)
{
    return qFromBigEndian<quint16>(in.constData() + at);
}

} // namespace

DnsStandIn::DnsStandIn(QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DnsStandIn::onReadyRead);
}

bool DnsStandIn::start()
{
    for (int attempt = 0; attempt < BindAttempts; ++attempt) {
        const quint32 host = QRandomGenerator::global()->bounded(1u, 0xfffffeu);
        if (m_socket.bind(QHostAddress((127u << 24) | host), DnsPort)) {
            return true;
        }
    }
    return false;
}

void DnsStandIn::setRecords(const QString& name, const QList<Record>& records)
{
    // Lower case here matches the lower-casing in answer(), as DNS names compare without case. A
    // second call for a name replaces its records.
    m_records.insert(name.toLower(), records);
}

void DnsStandIn::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // Runs even when the server is silent, because answer() is what writes the queried name
        // down.
        const QByteArray reply = answer(datagram.data());
        if (reply.isEmpty() || m_silent) {
            continue;
        }
        const QHostAddress peer = datagram.senderAddress();
        const quint16 peerPort = quint16(datagram.senderPort());
        if (m_replyDelayMs > 0) {
            // Reply and peer are captured by value, since the datagram is gone when the timer
            // fires.
            QTimer::singleShot(m_replyDelayMs, this, [this, reply, peer, peerPort] {
                m_socket.writeDatagram(reply, peer, peerPort);
            });
        } else {
            m_socket.writeDatagram(reply, peer, peerPort);
        }
    }
}

// The reply to one query of one question; empty for a datagram that is not such a query.
QByteArray DnsStandIn::answer(const QByteArray& query)
{
    // Bytes 4 and 5 of the header hold the number of questions.
    if (query.size() < HeaderSize || readU16(query, 4) != 1) {
        return {};
    }
    QStringList labels;
    qsizetype at = HeaderSize;
    while (at < query.size() && query.at(at) != 0) {
        const int length = quint8(query.at(at));
        // A label is a length byte followed by that many characters, at most 63. The second test
        // demands one more byte behind the label, for the next length or the closing zero.
        if (length > 63 || at + 1 + length >= query.size()) {
            return {};
        }
        labels.append(QString::fromLatin1(query.mid(at + 1, length)));
        at += 1 + length;
    }
    // Five bytes must remain: the closing zero, two of type and two of class. A name that ran to
    // the end of the datagram fails here as well.
    if (at + 5 > query.size()) {
        return {};
    }
    const qsizetype questionEnd = at + 5;
    const quint16 type = readU16(query, at + 1);
    const QString name = labels.join(u'.').toLower();
    m_queries.append(name);

    const auto found = m_records.constFind(name);
    // A known name asked for with another type gets a reply without records and without an error;
    // only an unknown name gets the error code.
    const QList<Record> records = found != m_records.cend() && type == TypeA ? *found : QList<Record>();
    QByteArray reply;
    // The client matches replies to queries by these two identifier bytes.
    reply.append(query.left(2));
    appendU16(reply, quint16(0x8180 | (found == m_records.cend() ? NameNotFound : 0)));
    appendU16(reply, 1);
    appendU16(reply, quint16(records.size()));
    appendU16(reply, 0);
    appendU16(reply, 0);
    reply.append(query.mid(HeaderSize, questionEnd - HeaderSize));
    for (const Record& record : records) {
        // A compression pointer to offset 12, where the copied question starts with the name, so
        // the name is not written again.
        appendU16(reply, 0xc000 | HeaderSize);
        appendU16(reply, TypeA);
        appendU16(reply, ClassIn);
        appendU32(reply, record.ttl);
        appendU16(reply, 4);
        appendU32(reply, record.address.toIPv4Address());
    }
    return reply;
}

} // namespace cvd::devserver
