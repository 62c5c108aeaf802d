#pragma once

#include <QUrl>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

namespace cvd::gui {
class Dialog;
}

namespace cvd {

// The process-wide access manager, made on first use on the GUI thread.
QNetworkAccessManager* networkAccessManager();
// Deleted by the application's clean-up; the next use makes a new one.
void deleteNetworkAccessManager();

// A GET or POST of the address alone, without headers of its own; the caller owns the reply.
QNetworkReply* networkGet(const QUrl& url);
QNetworkReply* networkPost(const QUrl& url, QHttpMultiPart* body);

// The updater's check and installation; nothing without an updater.
void requestUpdateCheck();
void requestUpdateInstall();
// Uploads the whole log as "uid-<account id or unknown>", with "-crash" after a crash.
void sendLog(bool afterCrash);
// The product's public web site in the desktop browser.
void openProductWebSite();
// The about box over the program's updater: it shows the updater's state and asks it to check or
// install.
gui::Dialog* makeAboutDialog();

} // namespace cvd
