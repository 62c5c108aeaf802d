#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cvd::config {

// The values that belong to a deployment of the service rather than to the code: host names,
// ports, fallback addresses, web and identity-provider addresses, the server's RSA key, captcha
// site keys and the OAuth clients. The built-in values are placeholders that reach nothing; a JSON
// file named by the environment variable CVD_DEPLOYMENT replaces any of them at start-up.
class DeploymentSettings
{
public:
    static constexpr const char* EnvironmentVariable = "CVD_DEPLOYMENT";
    static constexpr qsizetype MaxDnsOverHttpsServers = 3;

    struct BackEnd
    {
        QString apiHost;
        QString fallbackAddress;
    };

    BackEnd production;
    BackEnd test;
    BackEnd development;
    // 0: the deployment serves no endpoint list (a loopback back end).
    qint32 endpointListPort = 0;
    QList<qint32> fallbackPorts;
    QString webBaseUrl;
    // Base URLs (scheme, host and port) of the DNS-over-HTTPS services, at most
    // MaxDnsOverHttpsServers, and the IPv4 addresses of the public DNS servers asked after them.
    QStringList dnsOverHttpsServers;
    QStringList publicDnsServers;
    // Base URLs of the web archive (capture index and copies) and of its snapshot service.
    QString webArchiveUrl;
    QString webArchiveSnapshotUrl;
    // Base URL of the web calendar whose "/calendar/render" page takes a new event.
    QString webCalendarUrl;
    // The web map service that location links open (path "/maps").
    QString webMapUrl;
    // Base URL of the collector of crash dumps and logs (HTTPS only), and of the update feed
    // (HTTPS; empty turns the updater off), with the Ed25519 public key (64 hexadecimal digits)
    // that signs the feed's "version.json".
    QString logCollectorUrl;
    QString updateFeedUrl;
    QString updatePublicKey;
    // Host names of the GIF service: a received GIF is loaded by its address only from these,
    // otherwise through the service's own file download.
    QStringList gifServiceHosts;
    // The product's public web site, offered when a new version must be installed by hand.
    QString productWebSiteUrl;
    // The service's terms of use, opened from the about box; empty leaves its button out.
    QString termsOfServiceUrl;
    // The plain-text change log in the service's download area (HTTPS), opened from the about box;
    // empty leaves its button out.
    QString changelogUrl;
    // Base HTTPS addresses, ending in "/", of the two social sites that mentions and hashtags may
    // link to (no text of the program asks for it).
    QString socialSiteAUrl;
    QString socialSiteBUrl;
    QString rsaModulus;
    QString rsaExponent;
    // 16 hexadecimal digits; must be the fingerprint of the key above, or the key exchange refuses.
    QString rsaFingerprint;
    QString recaptchaSiteKey;
    QString recaptchaTestSiteKey;
    // Base URL of the captcha provider, whose "/recaptcha/api.js" the captcha page loads.
    QString recaptchaScriptUrl;
    // SHA-256 digests (hexadecimal) of certificates the embedded web pages and the media's HTTP loads
    // accept besides the system's authorities, for HTTPS hosts with a certificate of their own.
    QStringList pinnedCertificates;
    // Base64 SHA-256 digests of the same hosts' public keys (their SubjectPublicKeyInfo): the web
    // engine takes a certificate with one of these keys before it checks the certificate.
    QStringList pinnedKeys;
    QString oauthProvider;
    QString azureAuthorityUrl;
    QString azureTenantId;
    QString azureClientId;
    QString azureScope;
    QString quarlenServerUrl;
    QString quarlenClientId;
    QString quarlenScope;

    static DeploymentSettings builtIn();

    // The built-in values with those of the JSON document applied; nullopt and a reason when the
    // document is not an object of known keys with values of the right types.
    static std::optional<DeploymentSettings> fromJson(const QByteArray& json, QString* error);

    // Names of the values that are still placeholders (never the values themselves); an empty
    // value counts as one unless emptyIsPlaceholder is false (a service switched off on purpose).
    QStringList placeholderNames(bool emptyIsPlaceholder = true) const;

    // False when the build has no update feed: a check then looks for nothing.
    bool checksUpdates() const { return !updateFeedUrl.isEmpty(); }

    // The process-wide settings; safe to read from any thread.
    static DeploymentSettings current();
    static void setCurrent(const DeploymentSettings& settings);

    // Applies the file named by CVD_DEPLOYMENT, if any, and logs which values are placeholders.
    // False when the variable names a file that cannot be read or parsed; the settings stay as they were.
    static bool loadFromEnvironment();
};

} // namespace cvd::config
