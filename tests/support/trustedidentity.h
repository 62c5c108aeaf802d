#pragma once

#include "devserver/discovery/tlsidentity.h"

#include <QSslConfiguration>

// Makes a stand-in's self-signed identity trusted by every TLS connection of the test process.
inline void trustIdentity(const cvd::devserver::TlsIdentity& identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(identity.certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}
