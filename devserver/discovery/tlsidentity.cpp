/*
 * Makes a P-256 key and a certificate signed with that same key through OpenSSL, then carries both
 * into Qt's types as PEM text held in memory buffers. TlsIdentity::create() does this in one pass
 * and returns a null identity when a step fails, so isNull() is the failure test. keyPin() works
 * later from the stored certificate alone.
 */
#include "devserver/discovery/tlsidentity.h"

#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace cvd::devserver {

namespace {

// Carries the free function in the type, so the smart pointers below store no deleter and release
// their OpenSSL object on early returns too.
template <auto Free> struct Deleter
{
    template <typename T> void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

constexpr long ValiditySeconds = 7L * 24 * 3600;

QByteArray bioBytes(BIO* bio)
{
    // The BIO keeps owning this memory; QByteArray copies it, so the result outlives the BIO.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

bool addExtension(X509* cert, int nid, const QByteArray& value)
{
    // The certificate stands as both issuer and subject because it is self-signed. X509_add_ext
    // stores a copy, so the extension made here is still freed on return.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    ExtPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

} // namespace

TlsIdentity TlsIdentity::create(const QStringList& dnsNames, const QList<QHostAddress>& addresses)
{
    TlsIdentity identity;
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert) {
        return identity;
    }
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof(serial)) != 1) {
        return identity;
    }
    // Clearing the top bit keeps the number below 2^63, so it encodes as a positive integer in at
    // most eight bytes.
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, Deleter<BN_free>> serialNumber(BN_bin2bn(serial, sizeof(serial), nullptr));
    QStringList altNames;
    for (const QString& name : dnsNames) {
        altNames.append(QLatin1String("DNS:") + name);
    }
    for (const QHostAddress& address : addresses) {
        altNames.append(QLatin1String("IP:") + address.toString());
    }
    X509_NAME* subject = X509_get_subject_name(cert.get());
    const QByteArray commonName =
        dnsNames.isEmpty() ? QByteArrayLiteral("devserver") : dnsNames.first().toUtf8();
    // The subject must have its name before it is copied as the issuer, and signing comes last
    // because the signature covers the fields set before it. Version value 2 means X.509 v3, which
    // extensions need. Validity starts an hour back, so a client clock slightly behind still
    // accepts the certificate.
    const bool built = serialNumber && X509_set_version(cert.get(), 2) == 1 &&
                       BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(cert.get())) != nullptr &&
                       X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr &&
                       X509_gmtime_adj(X509_getm_notAfter(cert.get()), ValiditySeconds) != nullptr &&
                       X509_set_pubkey(cert.get(), key.get()) == 1 &&
                       X509_NAME_add_entry_by_txt(
                           subject, "CN", MBSTRING_UTF8,
                           reinterpret_cast<const unsigned char*>(commonName.constData()), -1, -1, 0) == 1 &&
                       X509_set_issuer_name(cert.get(), subject) == 1 &&
                       (altNames.isEmpty() ||
                        addExtension(cert.get(), NID_subject_alt_name, altNames.join(u',').toUtf8())) &&
                       addExtension(cert.get(), NID_ext_key_usage, "serverAuth") &&
                       X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
    if (!built) {
        return identity;
    }
    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return identity;
    }
    identity.m_certificate = QSslCertificate(bioBytes(certBio.get()), QSsl::Pem);
    identity.m_key = QSslKey(bioBytes(keyBio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    return identity;
}

QString TlsIdentity::keyPin() const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(m_certificate.publicKey().toDer(), QCryptographicHash::Sha256).toBase64());
}

} // namespace cvd::devserver
