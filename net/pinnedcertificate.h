#pragma once

#include <QStringList>

class QNetworkReply;
class QSslCertificate;

namespace cvd::net {

// Whether the certificate is one of the pins: hex SHA-256 digests of whole certificates, in either
// case. Needs Qt Network alone, so the web helper builds it in as well.
bool isPinnedCertificate(const QSslCertificate& certificate, const QStringList& pins);

// A host whose certificate is pinned is trusted besides the system's authorities: the reply goes on
// past its TLS errors then, and fails on them otherwise.
void acceptPinnedCertificate(QNetworkReply* reply, const QStringList& pins);

} // namespace cvd::net
