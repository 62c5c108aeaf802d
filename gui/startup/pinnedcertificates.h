#pragma once

class QWebEnginePage;

namespace cvd::gui {

// Lets the page accept a certificate error only for a certificate whose SHA-256 digest the
// deployment pins (a loopback deployment's own certificate); every other error stays refused.
void acceptPinnedCertificates(QWebEnginePage* page);

} // namespace cvd::gui
