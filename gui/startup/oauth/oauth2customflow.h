#pragma once

#include <QOAuth2AuthorizationCodeFlow>

namespace cvd {

// The authorization-code flow of the OAuth sign-in that only collects the code from the
// redirect: the back end, not the program, exchanges it. A redirect whose state is not the
// flow's own is ignored.
class OAuth2CustomFlow : public QOAuth2AuthorizationCodeFlow
{
    Q_OBJECT

public:
    using QOAuth2AuthorizationCodeFlow::QOAuth2AuthorizationCodeFlow;

    const QString& code() const { return m_code; }
    // False without an authorization address; otherwise the browser is sent to it.
    bool start();

public slots:
    void callbackReceived(const QVariantMap& data);

protected:
    void resourceOwnerAuthorization(const QUrl& url, const QMultiMap<QString, QVariant>& parameters) override;

private:
    void listenForCallback();

    QString m_code;
};

} // namespace cvd
