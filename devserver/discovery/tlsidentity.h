#pragma once

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

namespace cvd::devserver {

// A fresh key pair with a self-signed certificate for the given names and addresses, made in
// memory; nothing is read from or written to disk. A test trusts it by adding the certificate.
class TlsIdentity
{
public:
    static TlsIdentity create(const QStringList& dnsNames, const QList<QHostAddress>& addresses);

    bool isNull() const { return m_certificate.isNull() || m_key.isNull(); }
    const QSslCertificate& certificate() const { return m_certificate; }
    const QSslKey& privateKey() const { return m_key; }
    // The base64 SHA-256 digest of the certificate's SubjectPublicKeyInfo, as a key is pinned.
    QString keyPin() const;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace cvd::devserver
