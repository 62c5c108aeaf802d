#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <memory>

// What the crypto benchmarks share: their random inputs and OpenSSL's CBC encryption, the limit that
// the IGE encryption is measured against.
namespace cvd::bench {

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// AES-256-CBC encryption without padding of in into out (of in's size), key and IV set up anew.
inline bool cbcEncrypt(EVP_CIPHER_CTX* ctx, const char* key, const char* iv, QByteArrayView in, char* out)
{
    int written = 0;
    return EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key),
                              reinterpret_cast<const unsigned char*>(iv)) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
           EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out), &written,
                             reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) == 1;
}

} // namespace cvd::bench
