/*
 * Runs an HTTPS file server on the local host under an identity created in the constructor, so the
 * certificate digest can be read before start().
 */
#include "devserver/discovery/pinnedfilehost.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslCertificate>

namespace cvd::devserver {

PinnedFileHost::PinnedFileHost()
    : m_identity(TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)}))
{}

bool PinnedFileHost::start()
{
    if (m_identity.isNull()) {
        return false;
    }
    m_server = std::make_unique<HttpsStandIn>(m_identity);
    if (!m_server->start(QHostAddress::LocalHost)) {
        return false;
    }
    // Built last, because it works on the server that is already listening.
    m_files = std::make_unique<WebFilesStandIn>(m_server.get());
    return true;
}

QString PinnedFileHost::certificateDigest() const
{
    // The digest covers the whole certificate, not just its public key.
    return QString::fromLatin1(m_identity.certificate().digest(QCryptographicHash::Sha256).toHex());
}

} // namespace cvd::devserver
