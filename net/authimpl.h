#pragma once

#include "core/authkey.h"
#include "tl/core/tlint.h"
#include "tl/core/tlint128.h"
#include "tl/core/tlint256.h"
#include "tl/core/tlstring.h"

#include <QByteArray>
#include <QSharedPointer>

#include <memory>

namespace tl {
class MTResPQ;
class MTServerDHParams;
class MTDhGen;
} // namespace tl

namespace tl::core {
class TLstream;
}

namespace cvd::net {

class ConnectionImpl;
class SafePrimeProof;

// One agreement of an authorization key with the server in plain messages: the product pq is
// split, the inner data goes to the server under its RSA key, and the Diffie-Hellman halves are
// exchanged under a temporary AES key made from the nonces. A server prime not yet proven safe by
// this installation is proven beside the rest of the exchange, which finishes only with the proof.
class AuthImpl
{
public:
    enum Stage : qint32
    {
        None = 0,
        InitDH = 1,
        WaitServerDH = 2,
        WaitResponseToClientDH = 3,
        Finished = 4,
        Failed = 5,
    };

    static constexpr qint32 MaxClientDHSendings = 3;

    explicit AuthImpl(ConnectionImpl* owner);
    ~AuthImpl();

    // False when the exchange cannot start (no random bytes for the nonces).
    bool initDH();
    // False when the exchange has failed. A decoding failure of the answer throws.
    bool handleMsg(tl::core::TLstream& packet);

    qint32 stage() const { return m_stage; }
    const base::AuthKeyPtr& authKey() const { return m_authKey; }

private:
    bool processInitDH(tl::MTResPQ& resPQ);
    bool processServerDH(tl::MTServerDHParams& params);
    bool sendClientDH();
    // The verdict of the prime's proof, which may end the exchange either way.
    void onPrimeProof(bool safe);
    bool processResponseToClientDH(tl::MTDhGen& answer);
    void setStage(Stage stage);

    ConnectionImpl* m_owner;
    qint32 m_stage = None;
    tl::core::TLint128 m_nonce;
    tl::core::TLint128 m_serverNonce;
    tl::core::TLint256 m_newNonce;
    base::AuthKeyPtr m_authKey;
    tl::core::TLint m_g;
    tl::core::TLstring m_dhPrime;
    tl::core::TLstring m_gA;
    QByteArray m_tmpAesKey;
    QByteArray m_tmpAesIv;
    qint32 m_retries = 0;
    bool m_randomOk = false;
    std::unique_ptr<SafePrimeProof> m_proof;
    bool m_primeProven = false;
    // The server's final answer came and was accepted; the key waits for the proof.
    bool m_answered = false;
};

} // namespace cvd::net
