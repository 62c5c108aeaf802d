#include "core/crypto.h"

#include "core/aesige.h"

#include <QThreadPool>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

namespace cvd::crypto {

namespace {

constexpr qsizetype AuthKeySize = 256;
constexpr qsizetype MessageKeySize = 16;

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once: an implicit fetch on every digest costs more than hashing a short input.
const EVP_MD* sha1Digest()
{
    static const EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return digest;
}

} // namespace

void prepareInBackground()
{
    // No pool between two applications of one process: the first use then sets up alone.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) {
        return;
    }
    pool->start([] {
        unsigned char byte = 0;
        RAND_bytes(&byte, 1);
        OPENSSL_cleanse(&byte, 1);
        sha1Digest();
        EVP_KDF_free(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
    });
}

namespace {

QByteArray sha1Of(std::initializer_list<QByteArrayView> parts)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || !sha1Digest() || EVP_DigestInit_ex(ctx.get(), sha1Digest(), nullptr) != 1) {
        return {};
    }
    for (const QByteArrayView part : parts) {
        if (EVP_DigestUpdate(ctx.get(), part.data(), size_t(part.size())) != 1) {
            return {};
        }
    }
    QByteArray digest(Sha1Size, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1 ||
        length != Sha1Size) {
        return {};
    }
    return digest;
}

} // namespace

QByteArray sha1(QByteArrayView data)
{
    return sha1Of({data});
}

QByteArray pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
    if (iterations < 1 || length < 1) {
        return {};
    }
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()), iterations,
                          EVP_sha1(), length, reinterpret_cast<unsigned char*>(out.data())) != 1) {
        return {};
    }
    return out;
}

std::optional<QByteArray> aesIgeEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data)
{
    return aesIge(preferredAesEngine(), true, key, iv, data);
}

std::optional<QByteArray> aesIgeDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data)
{
    return aesIge(preferredAesEngine(), false, key, iv, data);
}

AesKeyIv deriveAesKeyIv(QByteArrayView authKey, QByteArrayView messageKey, qsizetype offset)
{
    if (authKey.size() != AuthKeySize || messageKey.size() != MessageKeySize || offset < 0 ||
        offset + 128 > AuthKeySize) {
        return {};
    }
    const QByteArrayView k = authKey.sliced(offset);
    const QByteArray a = sha1Of({messageKey, k.sliced(0, 32)});
    const QByteArray b = sha1Of({k.sliced(32, 16), messageKey, k.sliced(48, 16)});
    const QByteArray c = sha1Of({k.sliced(64, 32), messageKey});
    const QByteArray d = sha1Of({messageKey, k.sliced(96, 32)});
    if (a.isEmpty() || b.isEmpty() || c.isEmpty() || d.isEmpty()) {
        return {};
    }
    AesKeyIv result;
    result.key = a.left(8) + b.mid(8, 12) + c.mid(4, 12);
    result.iv = a.mid(8, 12) + b.left(8) + c.mid(16, 4) + d.left(8);
    return result;
}

} // namespace cvd::crypto
