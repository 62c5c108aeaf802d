/*
 * Serves a few GET addresses from a loopback HTTPS server and picks the reply by the request's
 * path. Nothing is remembered here between requests: tokens, codes and pending sign-ins belong to
 * the account book. One TLS identity feeds both the server and the certificate accessors, so a
 * client can be told which certificate to expect. The handler is set at construction, but requests
 * can be served only after a successful start().
 */
#include "devserver/accounts/signinwebstandin.h"

#include "devserver/accounts/accountbook.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace cvd::devserver {

namespace {

// The provider's script as the captcha page expects it: grecaptcha.render, execute and reset,
// and the page's onload function named in the script's query called once it has run.
constexpr const char* CaptchaScript = R"(
(function () {
  var token = "%TOKEN%";
  var options = null;
  window.grecaptcha = {
    render: function (id, given) {
      options = given;
      var box = document.getElementById(id);
      box.textContent = "\u2713 Check passed";
      box.style.font = "14px sans-serif";
      box.style.color = "#2a7a2a";
      return 0;
    },
    execute: function () {
      if (options && options.callback) {
        setTimeout(function () { options.callback(token); }, 0);
      }
    },
    reset: function () {}
  };
  var onload = /[?&]onload=([A-Za-z_][A-Za-z0-9_]*)/.exec(document.currentScript.src);
  if (onload && typeof window[onload[1]] === "function") {
    window[onload[1]]();
  }
})();
)";

HttpResponse text(int status, const QByteArray& body)
{
    return {status, "text/plain; charset=utf-8", body, false};
}

} // namespace

// The identity is declared before the server in the class and so is built first; the server's
// constructor needs it, and swapping the two members would hand it an object not yet constructed.
SignInWebStandIn::SignInWebStandIn(AccountBook* accounts, qint32 defaultAccountId)
    : m_accounts(accounts)
    , m_defaultAccountId(defaultAccountId)
    , m_identity(TlsIdentity::create({QStringLiteral("localhost")}, {QHostAddress::LocalHost}))
    , m_server(m_identity)
{
    m_server.setHandler([this](const HttpRequest& request) { return answer(request); });
}

// Gives false without trying to listen when no identity could be created.
bool SignInWebStandIn::start()
{
    return !m_identity.isNull() && m_server.start(QHostAddress::LocalHost);
}

// Gives 64 lower-case hexadecimal digits without separators, for the 32 bytes of the digest.
QString SignInWebStandIn::certificateDigest() const
{
    return QString::fromLatin1(m_identity.certificate().digest(QCryptographicHash::Sha256).toHex());
}

// The method is checked first, so a request other than GET gets 405 whatever its path. Exact paths
// come next, then the "/authorize" ending, and the rest is 404.
HttpResponse SignInWebStandIn::answer(const HttpRequest& request)
{
    const QUrl url(QString::fromLatin1(request.target));
    const QUrlQuery query(url);
    const QString path = url.path();
    if (request.method != "GET") {
        return text(405, "GET only\n");
    }
    if (path == QLatin1String("/recaptcha/api.js")) {
        QByteArray script(CaptchaScript);
        // The token is requested on each fetch and put into a fresh copy of the script, leaving
        // the constant with its marker.
        script.replace("%TOKEN%", m_accounts->issueCaptchaToken().toLatin1());
        return {200, "application/javascript; charset=utf-8", script, false};
    }
    // A missing, non-numeric or out-of-range value falls back to the default account: "7" gives 7,
    // "x" gives the default.
    const auto accountOf = [&](const QString& key) {
        bool ok = false;
        const qint32 id = query.queryItemValue(key).toInt(&ok);
        return ok ? id : m_defaultAccountId;
    };
    if (path == QLatin1String("/approve-auth")) {
        bool ok = false;
        // The id is read as a signed decimal and its bits are kept as unsigned, so "-1" stands for
        // 18446744073709551615.
        const quint64 keyId = quint64(query.queryItemValue(QStringLiteral("authKeyId")).toLongLong(&ok));
        if (!ok || !m_accounts->approveQrSignIn(keyId, query.queryItemValue(QStringLiteral("code")),
                                                accountOf(QStringLiteral("account")))) {
            return text(404, "no such sign-in is pending\n");
        }
        return text(200, "approved\n");
    }
    if (path.endsWith(QLatin1String("/authorize"))) {
        // The redirect address is itself percent-encoded inside the query, so it is decoded fully
        // before its scheme and host can be checked.
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // Only the client's own loopback address receives a code.
        if (!redirect.isValid() || redirect.scheme() != QLatin1String("http") ||
            (redirect.host() != QLatin1String("127.0.0.1") &&
             redirect.host() != QLatin1String("localhost")) ||
            query.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code")) {
            return text(400, "bad authorization request\n");
        }
        QUrlQuery back;
        back.addQueryItem(
            QStringLiteral("code"),
            m_accounts->issueOAuthCode(accountOf(QStringLiteral("login_hint")), redirect.toString()));
        back.addQueryItem(QStringLiteral("state"),
                          query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        // The port and path of the client's address are kept, and the query now carries the code
        // and the client's own state.
        QUrl target = redirect;
        target.setQuery(back);
        // The page leads the browser on to the client's address at once.
        const QByteArray address = QString::fromLatin1(target.toEncoded()).toHtmlEscaped().toUtf8();
        // The address stands inside two attributes, so it has been HTML-escaped, including the
        // ampersand between code and state. The link serves a browser that does not follow the
        // refresh.
        return {200, "text/html; charset=utf-8",
                "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0;url=" + address +
                    "\"></head><body><a id=\"continue\" href=\"" + address +
                    "\">Continue</a></body></html>\n",
                false};
    }
    return text(404, "not found\n");
}

} // namespace cvd::devserver
