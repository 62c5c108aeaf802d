/*
 * Publishes a fixed change log on a pinned file host and gives out its address, which is empty
 * until start() has succeeded.
 */
#include "devserver/files/demodownloadarea.h"

namespace cvd::devserver {

bool DemoDownloadArea::start()
{
    if (!m_host.start()) {
        return false;
    }
    // The file table exists only once the host has started, so the page is added afterwards.
    m_host.files()->add(ChangelogPath, changelogText(), "text/plain; charset=utf-8");
    return true;
}

QString DemoDownloadArea::changelogUrl() const
{
    return m_host.files() ? m_host.files()->url(ChangelogPath) : QString();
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
