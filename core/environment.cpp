#include "core/environment.h"

#include "core/deploymentsettings.h"
#include "core/globalconfig.h"

namespace cvd::config {

namespace {

const DeploymentSettings::BackEnd& backEnd(const DeploymentSettings& settings, quint8 environment)
{
    switch (environment) {
    case Test:
        return settings.test;
    case Development:
        return settings.development;
    default:
        return settings.production;
    }
}

QList<OAuthClientConfig> builtInOAuthClients(const DeploymentSettings& s)
{
    return {
        {s.azureAuthorityUrl + u'/' + s.azureTenantId + QLatin1String("/oauth2/v2.0/authorize"), s.azureScope,
         s.azureClientId, OAuthClientConfig::TypeAzure},
        {s.quarlenServerUrl + QLatin1String("/auth/realms/jhipster/protocol/openid-connect/auth"),
         s.quarlenScope, s.quarlenClientId, OAuthClientConfig::TypeQuarlen},
    };
}

quint32 oauthProviderType(const QString& provider)
{
    if (provider == QLatin1String("azure")) {
        return OAuthClientConfig::TypeAzure;
    }
    if (provider == QLatin1String("quarlen")) {
        return OAuthClientConfig::TypeQuarlen;
    }
    return 0;
}

} // namespace

void setDebugOption(int option)
{
    Q_UNUSED(option);
}

QString apiHost()
{
    return apiHost(environment());
}

QString apiHost(quint8 environment)
{
    return backEnd(DeploymentSettings::current(), environment).apiHost;
}

QString fallbackHostAddress()
{
    return fallbackHostAddress(environment());
}

QString fallbackHostAddress(quint8 environment)
{
    return backEnd(DeploymentSettings::current(), environment).fallbackAddress;
}

DcEndpoints fallbackEndpoints()
{
    return fallbackEndpoints(environment());
}

DcEndpoints fallbackEndpoints(quint8 environment)
{
    if (environment > Development) {
        return {};
    }
    const DeploymentSettings settings = DeploymentSettings::current();
    const QString address = backEnd(settings, environment).fallbackAddress;
    DcEndpoints endpoints;
    for (const qint32 port : settings.fallbackPorts) {
        endpoints.append(ServerAddress(address, port, ServerAddress::Plain));
    }
    return endpoints;
}

QString recaptchaSiteKey()
{
    return recaptchaSiteKey(environment());
}

QString recaptchaSiteKey(quint8 environment)
{
    const DeploymentSettings settings = DeploymentSettings::current();
    return environment == Test || environment == Development ? settings.recaptchaTestSiteKey
                                                             : settings.recaptchaSiteKey;
}

QString serverPublicKeyExponent()
{
    return DeploymentSettings::current().rsaExponent;
}

QString serverPublicKeyModulus()
{
    return DeploymentSettings::current().rsaModulus;
}

QString serverPublicKeyFingerprint()
{
    return DeploymentSettings::current().rsaFingerprint;
}

QString webBaseUrl()
{
    return DeploymentSettings::current().webBaseUrl;
}

OAuthClientConfig currentOAuthClientConfig()
{
    const DeploymentSettings settings = DeploymentSettings::current();
    const quint32 type = oauthProviderType(settings.oauthProvider);
    if (type == 0) {
        return {};
    }
    for (const OAuthClientConfig& client : serverConfig().oauthClientConfigs) {
        if (client.type == type) {
            return client;
        }
    }
    for (const OAuthClientConfig& client : builtInOAuthClients(settings)) {
        if (client.type == type) {
            return client;
        }
    }
    return {};
}

} // namespace cvd::config
