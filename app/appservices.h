#pragma once

#include <QUrl>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

namespace cvd {

// The process-wide access manager, made on first use on the GUI thread.
QNetworkAccessManager* networkAccessManager();
// Deleted by the application's clean-up; the next use makes a new one.
void deleteNetworkAccessManager();

// A GET or POST of the address alone, without headers of its own; the caller owns the reply.
QNetworkReply* networkGet(const QUrl& url);
QNetworkReply* networkPost(const QUrl& url, QHttpMultiPart* body);

} // namespace cvd
