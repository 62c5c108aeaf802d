/*
 * Runs AES-IGE through one checked entry point with a choice of two engines. aesIge validates the
 * sizes and the engine, allocates the result and passes it to the AES-NI code or to evpIge, which
 * relies on those checks and does the chaining by hand around an ECB context.
 */
#include "core/aesige.h"

#include "core/aesniige.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace cvd::crypto {

namespace {

constexpr qsizetype BlockSize = 16;
constexpr qsizetype IgeIvSize = 32;

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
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
    for (qsizetype i = 0; i < BlockSize; ++i) {
        out[i] = a[i] ^ b[i];
    }
}

// IGE over single-block ECB calls: out_i = F(in_i ^ prevOut) ^ prevIn, where F is the block cipher in
// the chosen direction. For encryption prevOut starts at the first IV half, for decryption the halves
// swap roles.
bool evpIge(const EVP_CIPHER* cipher, bool encrypt, QByteArrayView key, QByteArrayView iv,
            QByteArrayView data, unsigned char* out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    // Padding must be off: a decrypting context would otherwise hold back its latest full block,
    // and the loop's test for 16 written bytes would fail at the first one.
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return false;
    }

    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    unsigned char prevOut[BlockSize];
    unsigned char prevIn[BlockSize];
    // The first encrypted block is E(in ^ iv[0..15]) ^ iv[16..31]; decryption undoes it as D(in ^
    // iv[16..31]) ^ iv[0..15].
    std::copy_n(encrypt ? ivBytes : ivBytes + BlockSize, BlockSize, prevOut);
    std::copy_n(encrypt ? ivBytes + BlockSize : ivBytes, BlockSize, prevIn);

    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    unsigned char block[BlockSize];
    for (qsizetype pos = 0; pos < data.size(); pos += BlockSize) {
        xorBlock(block, in + pos, prevOut);
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), out + pos, &written, block, BlockSize) != 1 || written != BlockSize) {
            return false;
        }
        // prevIn must still hold the block before this one, so both copies come last. The input is
        // read again after the output is written, so the two buffers must not overlap.
        xorBlock(out + pos, out + pos, prevIn);
        std::copy_n(in + pos, BlockSize, prevIn);
        std::copy_n(out + pos, BlockSize, prevOut);
    }
    return true;
}

} // namespace

bool aesNiAvailable()
{
    static const bool available = aesni::supported();
    return available;
}

AesEngine preferredAesEngine()
{
    return aesNiAvailable() ? AesEngine::AesNi : AesEngine::Evp;
}

std::optional<QByteArray> aesIge(AesEngine engine, bool encrypt, QByteArrayView key, QByteArrayView iv,
                                 QByteArrayView data)
{
    const EVP_CIPHER* cipher = ecbCipher(key.size());
    // The cipher lookup checks the key length for both engines. Empty data passes and gives an
    // empty array, not nullopt; 48 bytes make three blocks, 50 are refused.
    if (!cipher || iv.size() != IgeIvSize || data.size() % BlockSize != 0 ||
        (engine == AesEngine::AesNi && !aesNiAvailable())) {
        return std::nullopt;
    }
    QByteArray result(data.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    if (engine == AesEngine::AesNi) {
        aesni::ige(encrypt, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                   reinterpret_cast<const unsigned char*>(iv.data()),
                   reinterpret_cast<const unsigned char*>(data.data()), out, data.size() / BlockSize);
    } else if (!evpIge(cipher, encrypt, key, iv, data, out)) {
        return std::nullopt;
    }
    return result;
}

} // namespace cvd::crypto
