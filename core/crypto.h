#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Block cipher, digest and key-derivation primitives over OpenSSL's EVP interfaces.
namespace cvd::crypto {

constexpr qsizetype Sha1Size = 20;
constexpr qsizetype AesBlockSize = 16;

// Readies OpenSSL on a pool worker: its configuration, providers, random generator and the
// digests used here. A first use meanwhile waits for what is still being set up.
void prepareInBackground();

// SHA-1 digest (20 bytes); empty when the digest cannot be computed.
QByteArray sha1(QByteArrayView data);

// PBKDF2 with HMAC-SHA1; empty on failure.
QByteArray pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int iterations, int length);

// AES in IGE mode. The key is 16, 24 or 32 bytes; the 32-byte IV is the previous cipher block
// followed by the previous plain block. The data must be a multiple of 16 bytes.
std::optional<QByteArray> aesIgeEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data);
std::optional<QByteArray> aesIgeDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data);

struct AesKeyIv
{
    QByteArray key; // 32 bytes
    QByteArray iv;  // 32 bytes
};

// The AES-256 key and IV derived by SHA-1 from a 16-byte message key and a 256-byte key, reading the
// key from the given offset (0 or 8 depending on the direction). Empty members on bad input.
AesKeyIv deriveAesKeyIv(QByteArrayView authKey, QByteArrayView messageKey, qsizetype offset);

} // namespace cvd::crypto
