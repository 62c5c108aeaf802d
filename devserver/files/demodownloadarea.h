#pragma once

#include "devserver/discovery/pinnedfilehost.h"

#include <QString>

namespace cvd::devserver {

// The service's download area as the demo has it: the program's change log, a plain-text page
// that holds markup characters as text, on an HTTPS stand-in of its own whose certificate a client
// pins.
class DemoDownloadArea
{
public:
    static constexpr const char* ChangelogPath = "/desktop/Corvani/changelog";

    // Starts the server on the loopback address; false when it cannot listen.
    bool start();
    QString changelogUrl() const;
    // SHA-256 of the server's certificate, hexadecimal.
    QString certificateDigest() const { return m_host.certificateDigest(); }
    QString certificateKeyPin() const { return m_host.certificateKeyPin(); }
    static QByteArray changelogText();

private:
    PinnedFileHost m_host;
};

} // namespace cvd::devserver
