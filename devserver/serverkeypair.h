#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace cvd::devserver {

// The back end's RSA key pair, made fresh for each process and never stored: the client gets the
// public half through the deployment settings, the private half decrypts the key-exchange inner
// data.
class ServerKeyPair
{
public:
    static constexpr int Bits = 2048;

    ServerKeyPair();
    ~ServerKeyPair();
    ServerKeyPair(const ServerKeyPair&) = delete;
    ServerKeyPair& operator=(const ServerKeyPair&) = delete;

    // The pair every back end of this process uses, made at its first use: making one costs more
    // than all the key exchanges a test runs.
    static const ServerKeyPair& shared();

    bool isValid() const { return m_key != nullptr; }
    // Upper-case hexadecimal text, as the deployment settings take it.
    const QString& modulusHex() const { return m_modulusHex; }
    const QString& exponentHex() const { return m_exponentHex; }
    quint64 fingerprint() const { return m_fingerprint; }

    // Raw RSA without padding; empty when the input is not one 256-byte block below the modulus.
    QByteArray decrypt(QByteArrayView block) const;

private:
    struct KeyDeleter
    {
        void operator()(EVP_PKEY* key) const;
    };

    std::unique_ptr<EVP_PKEY, KeyDeleter> m_key;
    QString m_modulusHex;
    QString m_exponentHex;
    quint64 m_fingerprint = 0;
};

} // namespace cvd::devserver
