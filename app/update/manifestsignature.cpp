/*
 * Checks an Ed25519 signature with OpenSSL in one call over the whole manifest; any failure on the
 * way counts as not signed.
 */
#include "app/update/manifestsignature.h"

#include <openssl/evp.h>

#include <memory>

namespace cvd::autoupdate {

namespace {

constexpr int KeySize = 32;
constexpr int SignatureSize = 64;

} // namespace

bool isManifestSigned(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey)
{
    // OpenSSL takes raw buffers, so wrong lengths are refused before it sees them.
    if (publicKey.size() != KeySize || signature.size() != SignatureSize) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing and OpenSSL accepts no
    // separate digest for it.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Only 1 means valid; a mismatch gives 0 and other errors may be negative, so the result must
    // not be used as a plain bool.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(manifest.constData()),
                            std::size_t(manifest.size())) == 1;
}

} // namespace cvd::autoupdate
