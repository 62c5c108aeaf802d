#include "net/cappedbody.h"

#include <QNetworkReply>

namespace cvd::net {

bool takeCappedBody(QNetworkReply* reply, QByteArray* body, qint64 maxBytes)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if ((announced.isValid() && announced.toLongLong() > maxBytes) ||
        reply->bytesAvailable() > maxBytes - body->size()) {
        return false;
    }
    body->append(reply->readAll());
    return true;
}

} // namespace cvd::net
