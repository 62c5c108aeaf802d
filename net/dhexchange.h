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
    // The fingerprint computed from the deployment's server key, as 16 lower-case hexadecimal digits.
    static QString serverKeyFingerprint();

    // 256 bytes with the top bit set: the size of the primes accepted.
    static bool hasPrimeShape(QByteArrayView prime);
    // A prime of that shape already proven safe in the data folder (SafePrimes).
    static bool isKnownSafePrime(QByteArrayView prime);
    // Keeps a prime proven safe for later starts.
    static void rememberSafePrime(QByteArrayView prime);
    // A 2048-bit safe prime: of that shape, p and (p - 1) / 2 both prime, known or proven here
    // (SafePrimeProof) and then remembered.
    static bool isAcceptablePrime(QByteArrayView prime);
    // g in 2..7 with the residue of p that makes g a quadratic residue, so that it generates the
    // subgroup of order (p - 1) / 2.
    static bool isAcceptableGenerator(qint32 g, QByteArrayView prime);
    // 2^(2048 - 64) <= value <= prime - 2^(2048 - 64), both big-endian.
    static bool isAcceptablePublicValue(QByteArrayView value, QByteArrayView prime);

    // The hash a final answer of the exchange carries: the last 16 bytes of SHA-1 over the new
    // nonce, the answer's number (1 ok, 2 retry, 3 fail) and the first 8 bytes of SHA-1 of the key.
    static QByteArray newNonceHash(QByteArrayView newNonce, quint8 number, QByteArrayView authKey);

    struct Half
    {
        QByteArray exponent;    // b, secret
        QByteArray publicValue; // g^b mod p, in the fewest bytes
        const char* error = nullptr;
    };
    // Draws the secret exponent b (2048 bits, top bit set) until g^b mod p passes the check.
    static Half drawHalf(qint32 g, QByteArrayView prime);
    // The same with a given exponent: the server side keeps its own.
    static Half halfWithExponent(qint32 g, QByteArrayView prime, QByteArrayView exponent);

    struct Key
    {
        QByteArray key; // other^b mod p, in exactly 256 bytes
        const char* error = nullptr;
    };
    static Key sharedKey(QByteArrayView prime, QByteArrayView otherPublic, QByteArrayView exponent);

    struct TemporaryKey
    {
        QByteArray key; // 32 bytes
        QByteArray iv;  // 32 bytes
    };
    static TemporaryKey temporaryKey(QByteArrayView newNonce, QByteArrayView serverNonce);
};

} // namespace cvd::net
