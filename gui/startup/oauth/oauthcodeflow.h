#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace cvd::gui {

// The single sign-on's authorization-code flow with its reply handler on the loopback address, as
// the OAuth module makes it (OAuthModule). What it tells goes to the handlers. GUI thread.
class OAuthCodeFlow
{
public:
    struct Handlers
    {
        // The provider's page to show.
        std::function<void(const QUrl&)> browse;
        // The redirect brought a code of this flow's own attempt.
        std::function<void()> codeReceived;
        // The redirect told an error.
        std::function<void(const QString& error, const QString& description)> failed;
    };

    virtual ~OAuthCodeFlow() = default;

    virtual void setHandlers(Handlers handlers) = 0;
    virtual bool isListening() const = 0;
    // The redirect address the provider is given.
    virtual QString callback() const = 0;
    // Starts an attempt at the provider's address; false without one.
    virtual bool start(const QUrl& authorizationUrl, const QString& scope, const QString& clientId) = 0;
    virtual QString code() const = 0;
    // The state of the current attempt, which its redirect must carry.
    virtual QString state() const = 0;
    // A redirect's parameters, as the reply handler hands them over.
    virtual void callbackReceived(const QVariantMap& data) = 0;
};

} // namespace cvd::gui
