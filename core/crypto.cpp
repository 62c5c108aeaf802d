#include "core/crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace cvd::crypto {

namespace {

constexpr qsizetype AuthKeySize = 256;
constexpr qsizetype MessageKeySize = 16;
constexpr qsizetype IgeIvSize = 32;

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

const EVP_CIPHER* ecbCipher(qsizetype keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

void xorBlock(unsigned char* out, const unsigned char* a, const unsigned char* b)
{
    for (qsizetype i = 0; i < AesBlockSize; ++i) {
        out[i] = a[i] ^ b[i];
    }
}

// IGE over single-block ECB calls: out_i = F(in_i ^ prevOut) ^ prevIn, where F is the block cipher in
// the chosen direction. For encryption prevOut starts at the first IV half, for decryption the halves
// swap roles.
std::optional<QByteArray> aesIge(bool encrypt, QByteArrayView key, QByteArrayView iv, QByteArrayView data)
{
    const EVP_CIPHER* cipher = ecbCipher(key.size());
    if (!cipher || iv.size() != IgeIvSize || data.size() % AesBlockSize != 0) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return std::nullopt;
    }

    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    unsigned char prevOut[AesBlockSize];
    unsigned char prevIn[AesBlockSize];
    std::copy_n(encrypt ? ivBytes : ivBytes + AesBlockSize, AesBlockSize, prevOut);
    std::copy_n(encrypt ? ivBytes + AesBlockSize : ivBytes, AesBlockSize, prevIn);

    QByteArray result(data.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    unsigned char block[AesBlockSize];
    for (qsizetype pos = 0; pos < data.size(); pos += AesBlockSize) {
        xorBlock(block, in + pos, prevOut);
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), out + pos, &written, block, AesBlockSize) != 1 ||
            written != AesBlockSize) {
            return std::nullopt;
        }
        xorBlock(out + pos, out + pos, prevIn);
        std::copy_n(in + pos, AesBlockSize, prevIn);
        std::copy_n(out + pos, AesBlockSize, prevOut);
    }
    return result;
}

QByteArray sha1Of(std::initializer_list<QByteArrayView> parts)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) {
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
    return aesIge(true, key, iv, data);
}

std::optional<QByteArray> aesIgeDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data)
{
    return aesIge(false, key, iv, data);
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
