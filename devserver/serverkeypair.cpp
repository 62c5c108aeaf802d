#include "devserver/serverkeypair.h"

#include "net/dhexchange.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace cvd::devserver {

namespace {

QString hexParam(EVP_PKEY* key, const char* name)
{
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) {
        return {};
    }
    char* text = BN_bn2hex(bn);
    QString result = text ? QString::fromLatin1(text) : QString();
    OPENSSL_free(text);
    BN_free(bn);
    // Whole bytes: the deployment settings refuse an odd number of digits.
    if (result.size() % 2 != 0) {
        result.prepend(QLatin1Char('0'));
    }
    return result;
}

} // namespace

void ServerKeyPair::KeyDeleter::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

ServerKeyPair::ServerKeyPair()
{
    EVP_PKEY* key = EVP_RSA_gen(Bits);
    if (key == nullptr) {
        return;
    }
    m_key.reset(key);
    m_modulusHex = hexParam(key, OSSL_PKEY_PARAM_RSA_N);
    m_exponentHex = hexParam(key, OSSL_PKEY_PARAM_RSA_E);
    if (m_modulusHex.isEmpty() || m_exponentHex.isEmpty()) {
        m_key.reset();
        return;
    }
    m_fingerprint = net::DhExchange::keyFingerprint(m_modulusHex, m_exponentHex);
}

ServerKeyPair::~ServerKeyPair() = default;

const ServerKeyPair& ServerKeyPair::shared()
{
    static const ServerKeyPair pair;
    return pair;
}

QByteArray ServerKeyPair::decrypt(QByteArrayView block) const
{
    if (!m_key || block.size() != Bits / 8) {
        return {};
    }
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr);
    QByteArray out(Bits / 8, '\0');
    size_t length = size_t(out.size());
    const bool ok =
        ctx != nullptr && EVP_PKEY_decrypt_init(ctx) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1 &&
        EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                         reinterpret_cast<const unsigned char*>(block.data()), size_t(block.size())) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) {
        return {};
    }
    // Raw RSA gives the number without its leading zero bytes.
    out.truncate(qsizetype(length));
    if (out.size() < Bits / 8) {
        out.prepend(QByteArray(Bits / 8 - out.size(), '\0'));
    }
    return out;
}

} // namespace cvd::devserver
