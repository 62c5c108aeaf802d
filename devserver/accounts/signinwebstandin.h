#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QObject>

namespace cvd::devserver {

class AccountBook;

// The web side of sign-in on an HTTPS stand-in: the captcha provider's script (a check that passes
// at once and hands the page a token the account book takes once), the approval of a pending QR
// sign-in ("/approve-auth?authKeyId=<id>&code=<code>[&account=<id>]", as the phone that scans the
// code would open it) and the identity provider's authorization endpoint (any path ending in
// "/authorize", as ".../<tenant>/oauth2/v2.0/authorize"), which signs the account given as
// "login_hint" in, the phone demo account without one, and leads the browser on to the client's
// loopback address with the code and the state.
class SignInWebStandIn : public QObject
{
    Q_OBJECT

public:
    SignInWebStandIn(AccountBook* accounts, qint32 defaultAccountId);

    bool start();
    QString baseUrl() const { return m_server.baseUrl(); }
    // The SHA-256 digest of the stand-in's certificate, hexadecimal.
    QString certificateDigest() const;
    QString certificateKeyPin() const { return m_identity.keyPin(); }
    const QSslCertificate& certificate() const { return m_identity.certificate(); }

private:
    HttpResponse answer(const HttpRequest& request);

    AccountBook* m_accounts;
    qint32 m_defaultAccountId;
    TlsIdentity m_identity;
    HttpsStandIn m_server;
};

} // namespace cvd::devserver
