#pragma once

#include "tl/core/tlint128.h"
#include "tl/core/tlint256.h"

#include <QByteArray>
#include <QString>

namespace tl::core {
class TLstream;
}

namespace cvd::devserver {

class DevServer;
class DevServerConnection;

// The server's side of one key exchange on a connection: it answers the client's three plain
// requests and, on demand of the server's script, breaks the answers in the ways a hostile server
// would (wrong nonces and hashes, unsafe group parameters).
class ServerKeyExchange
{
public:
    ServerKeyExchange(DevServer* server, DevServerConnection* connection);

    void handleReqPq(tl::core::TLstream& message);
    void handleReqDHParams(tl::core::TLstream& message);
    void handleSetClientDHParams(tl::core::TLstream& message);

private:
    template <typename Answer> void sendDhGen(Answer& answer);

    DevServer* m_server;
    DevServerConnection* m_connection;
    tl::core::TLint128 m_nonce;
    tl::core::TLint128 m_serverNonce;
    tl::core::TLint256 m_newNonce;
    quint64 m_pq = 0;
    quint32 m_p = 0;
    quint32 m_q = 0;
    QByteArray m_prime;
    qint32 m_g = 0;
    QByteArray m_exponent;
    QByteArray m_tmpKey;
    QByteArray m_tmpIv;
    int m_retriesLeft = 0;
};

} // namespace cvd::devserver
