#include "gui/startup/oauth/oauth2customflow.h"

namespace cvd {

bool OAuth2CustomFlow::start()
{
    if (authorizationUrl().isEmpty()) {
        return false;
    }
    const QUrl url = buildAuthenticateUrl();
    listenForCallback();
    emit authorizeWithBrowser(url);
    return true;
}

void OAuth2CustomFlow::resourceOwnerAuthorization(const QUrl& url,
                                                  const QMultiMap<QString, QVariant>& parameters)
{
    QUrl target = url;
    if (target.isEmpty()) {
        target = authorizationUrl();
    }
    setAuthorizationUrl(target);
    const QUrl built = buildAuthenticateUrl(parameters);
    listenForCallback();
    emit authorizeWithBrowser(built);
}

void OAuth2CustomFlow::listenForCallback()
{
    connect(this, &QAbstractOAuth2::authorizationCallbackReceived, this, &OAuth2CustomFlow::callbackReceived,
            Qt::UniqueConnection);
}

void OAuth2CustomFlow::callbackReceived(const QVariantMap& data)
{
    // A redirect of another attempt or another page: not ours (RFC 6749, section 10.12).
    if (data.value(QStringLiteral("state")).toString() != state()) {
        return;
    }
    if (data.contains(QStringLiteral("error"))) {
        emit error(data.value(QStringLiteral("error")).toString(),
                   data.value(QStringLiteral("error_subcode")).toString(), authorizationUrl());
        return;
    }
    const QString code = data.value(QStringLiteral("code")).toString();
    if (code.isEmpty()) {
        return;
    }
    m_code = code;
    setStatus(Status::TemporaryCredentialsReceived);
}

} // namespace cvd
