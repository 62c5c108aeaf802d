#pragma once

#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/webfilesstandin.h"

#include <QString>

#include <memory>

namespace cvd::devserver {

// The service's download area as the demo has it: the program's change log, a plain-text page
// that holds markup characters as text, on an HTTPS stand-in of its own whose certificate a client
// pins.
class DemoDownloadArea
{
public:
    static constexpr const char* ChangelogPath = "/desktop/Corvani/changelog";

    DemoDownloadArea();

    // Starts the server on the loopback address; false when it cannot listen.
    bool start();
    QString changelogUrl() const;
    // SHA-256 of the server's certificate, hexadecimal.
    QString certificateDigest() const;
    QString certificateKeyPin() const { return m_identity.keyPin(); }
    static QByteArray changelogText();

private:
    TlsIdentity m_identity;
    std::unique_ptr<HttpsStandIn> m_server;
    std::unique_ptr<WebFilesStandIn> m_files;
};

} // namespace cvd::devserver
