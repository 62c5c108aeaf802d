#include "devserver/files/demodownloadarea.h"

#include <QCryptographicHash>

namespace cvd::devserver {

DemoDownloadArea::DemoDownloadArea()
    : m_identity(TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)}))
{}

bool DemoDownloadArea::start()
{
    if (m_identity.isNull()) {
        return false;
    }
    m_server = std::make_unique<HttpsStandIn>(m_identity);
    if (!m_server->start(QHostAddress::LocalHost)) {
        return false;
    }
    m_files = std::make_unique<WebFilesStandIn>(m_server.get());
    m_files->add(ChangelogPath, changelogText(), "text/plain; charset=utf-8");
    return true;
}

QString DemoDownloadArea::changelogUrl() const
{
    return m_files ? m_files->url(ChangelogPath) : QString();
}

QString DemoDownloadArea::certificateDigest() const
{
    return QString::fromLatin1(m_identity.certificate().digest(QCryptographicHash::Sha256).toHex());
}

QByteArray DemoDownloadArea::changelogText()
{
    return QByteArrayLiteral(
        "Version 1.32.1\n"
        "- New groups, channels and anonymous groups from the chats and channels pages.\n"
        "- Communities: switch, register and answer invitations.\n"
        "- <b>Markup</b> and <a href=\"https://example.invalid\">links</a> in this page "
        "show as text.\n");
}

} // namespace cvd::devserver
