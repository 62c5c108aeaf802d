#pragma once

#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "devserver/discovery/webfilesstandin.h"

#include <QString>

#include <memory>

namespace cvd::devserver {

// Files on an HTTPS stand-in of their own on the loopback address, under a certificate made for it
// that a client pins.
class PinnedFileHost
{
public:
    PinnedFileHost();

    // Starts the server; false when it cannot listen.
    bool start();
    // Null until started.
    HttpsStandIn* server() const { return m_server.get(); }
    WebFilesStandIn* files() const { return m_files.get(); }
    // SHA-256 of the server's certificate, hexadecimal.
    QString certificateDigest() const;
    QString certificateKeyPin() const { return m_identity.keyPin(); }

private:
    TlsIdentity m_identity;
    std::unique_ptr<HttpsStandIn> m_server;
    std::unique_ptr<WebFilesStandIn> m_files;
};

} // namespace cvd::devserver
