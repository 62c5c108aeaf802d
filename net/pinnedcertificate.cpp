/*
 * Compares a server certificate with a list of pinned digests and lets a reply proceed past its
 * TLS errors when one matches.
 */
#include "net/pinnedcertificate.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

namespace cvd::net {

bool isPinnedCertificate(const QSslCertificate& certificate, const QStringList& pins)
{
    return !certificate.isNull() &&
           pins.contains(QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex()),
                         Qt::CaseInsensitive);
}

void acceptPinnedCertificate(QNetworkReply* reply, const QStringList& pins)
{
    // The reply is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, pins](const QList<QSslError>& errors) {
        if (isPinnedCertificate(reply->sslConfiguration().peerCertificate(), pins)) {
            reply->ignoreSslErrors(errors);
        }
    });
}

} // namespace cvd::net
