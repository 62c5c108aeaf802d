#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

namespace cvd::net {

// Moves what the reply holds now to the end of body. False, taking nothing, once the length the
// reply announces or the body with it would pass maxBytes: the caller aborts the reply then.
bool takeCappedBody(QNetworkReply* reply, QByteArray* body, qint64 maxBytes);

} // namespace cvd::net
