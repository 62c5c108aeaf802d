#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cvd::net {

// The number work of the key exchange: raw RSA with the server's public key, the checks of the
// server's Diffie-Hellman values, the client half and the shared key, and the temporary AES key
// and IV made from the two nonces. The server side of the loopback back end uses the same checks
// and derivations.
class DhExchange
{
public:
    static constexpr qsizetype PrimeSize = 256;
    static constexpr qsizetype RsaSize = 256;

    enum class RsaStatus
    {
        Ok,
        Init,
        Modulus,
        Exponent,
        SetKey,
        Encrypt,
    };

    // Raw RSA (no padding) of exactly 256 bytes with the key given as hexadecimal text.
    static RsaStatus rsaEncrypt(const QString& modulusHex, const QString& exponentHex, QByteArrayView plain,
                                QByteArray* encrypted);

    // The 64-bit fingerprint of a public key: the last 8 bytes of SHA-1 over the modulus and the
    // exponent in the byte-string form, read as a little-endian number.
    static quint64 keyFingerprint(const QString& modulusHex, const QString& exponentHex);
    // The fingerprint of the deployment's server key as 16 lower-case hexadecimal digits.
    static QString serverKeyFingerprint();

    // A prime of 256 bytes whose top bit is set.
    static bool isAcceptablePrime(QByteArrayView prime);
    static bool isAcceptableGenerator(qint32 g) { return g >= 2 && g <= 7; }
    // 1 < value < prime - 1, both big-endian.
    static bool isAcceptablePublicValue(QByteArrayView value, QByteArrayView prime);

    struct Shared
    {
        QByteArray publicValue; // g^b mod p, in the fewest bytes
        QByteArray key;         // A^b mod p, in exactly 256 bytes
        const char* error = nullptr;
    };

    // Draws the secret exponent b (2048 bits, top bit set) until g^b mod p passes the check.
    static Shared compute(qint32 g, QByteArrayView prime, QByteArrayView otherPublic);
    // The same with a given exponent: the server side keeps its own.
    static Shared computeWithExponent(qint32 g, QByteArrayView prime, QByteArrayView otherPublic,
                                      QByteArrayView exponent);

    struct TemporaryKey
    {
        QByteArray key; // 32 bytes
        QByteArray iv;  // 32 bytes
    };
    static TemporaryKey temporaryKey(QByteArrayView newNonce, QByteArrayView serverNonce);
};

} // namespace cvd::net
