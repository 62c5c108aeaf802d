#pragma once

#include "core/dcendpoints.h"
#include "core/oauthclientconfig.h"

#include <QString>

// The back-end environments and the constants handed out per environment. Each lookup without an
// environment number uses the process's one (config::environment()).
namespace cvd::config {

enum Environment : quint8
{
    Production = 0,
    Demo = 1,
    Test = 2,
    Development = 3,
};

// Takes the environment chosen in the backend-environment dialog or by the "testmode" and
// "autoconferences" switches and changes nothing: the environment stays the one the reset set.
void setDebugOption(int option);

QString apiHost();
QString apiHost(quint8 environment);
QString fallbackHostAddress();
QString fallbackHostAddress(quint8 environment);
DcEndpoints fallbackEndpoints();
DcEndpoints fallbackEndpoints(quint8 environment);
QString recaptchaSiteKey();
QString recaptchaSiteKey(quint8 environment);

QString serverPublicKeyExponent();
QString serverPublicKeyModulus();
QString serverPublicKeyFingerprint();
QString webBaseUrl();

// The OAuth client of the deployment's provider: the server's record of that provider if it sent
// one, else the built-in record, else an empty record (also when no provider is set).
OAuthClientConfig currentOAuthClientConfig();

} // namespace cvd::config
