#include "core/deploymentsettings.h"

#include "core/applog.h"
#include "core/logcategories.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace cvd::config {

namespace {

constexpr const char* PlaceholderSuffix = ".invalid";

QReadWriteLock& currentLock()
{
    static QReadWriteLock lock;
    return lock;
}

DeploymentSettings& currentSettings()
{
    static DeploymentSettings settings = DeploymentSettings::builtIn();
    return settings;
}

bool isHexText(const QString& text)
{
    if (text.size() % 2 != 0) {
        return false;
    }
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

bool isPlaceholderHost(const QString& text)
{
    return text.isEmpty() || text.endsWith(QLatin1String(PlaceholderSuffix)) ||
           text.contains(QLatin1String(PlaceholderSuffix) + u'/') ||
           text.contains(QLatin1String(PlaceholderSuffix) + u':');
}

// Reads the known keys of one JSON object into their targets; unknown keys and wrong types fail.
class Reader
{
public:
    Reader(const QJsonObject& object, QString path, QString* error)
        : m_object(object)
        , m_path(std::move(path))
        , m_error(error)
    {}

    Reader& text(const char* key, QString& target)
    {
        m_known.append(QLatin1String(key));
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return *this;
        }
        if (!value.isString()) {
            fail(key, "must be a string");
        } else {
            target = value.toString();
        }
        return *this;
    }

    Reader& port(const char* key, qint32& target)
    {
        m_known.append(QLatin1String(key));
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return *this;
        }
        if (!isPort(value)) {
            fail(key, "must be a port number");
        } else {
            target = value.toInt();
        }
        return *this;
    }

    // A port number, or 0 for none.
    Reader& optionalPort(const char* key, qint32& target)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isDouble() && value.toDouble(-1) == 0) {
            m_known.append(QLatin1String(key));
            target = 0;
            return *this;
        }
        return port(key, target);
    }

    Reader& ports(const char* key, QList<qint32>& target)
    {
        m_known.append(QLatin1String(key));
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return *this;
        }
        const QJsonArray array = value.toArray();
        if (!value.isArray() || array.isEmpty() ||
            !std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return isPort(v); })) {
            fail(key, "must be a list of port numbers");
            return *this;
        }
        target.clear();
        for (const QJsonValue& v : array) {
            target.append(v.toInt());
        }
        return *this;
    }

    Reader& texts(const char* key, QStringList& target)
    {
        m_known.append(QLatin1String(key));
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return *this;
        }
        const QJsonArray array = value.toArray();
        if (!value.isArray() ||
            !std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); })) {
            fail(key, "must be a list of strings");
            return *this;
        }
        target.clear();
        for (const QJsonValue& v : array) {
            target.append(v.toString());
        }
        return *this;
    }

    Reader& backEnd(const char* key, DeploymentSettings::BackEnd& target)
    {
        return object(key, [&](Reader& inner) {
            inner.text("apiHost", target.apiHost).text("fallbackAddress", target.fallbackAddress);
        });
    }

    template <typename F> Reader& object(const char* key, F&& readInner)
    {
        m_known.append(QLatin1String(key));
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return *this;
        }
        if (!value.isObject()) {
            fail(key, "must be an object");
            return *this;
        }
        Reader inner(value.toObject(), m_path + QLatin1String(key) + u'.', m_error);
        readInner(inner);
        inner.finish();
        return *this;
    }

    // Reports the first key that none of the calls named.
    void finish()
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_known.contains(it.key())) {
                fail(qPrintable(it.key()), "is not a known setting");
                return;
            }
        }
    }

private:
    static bool isPort(const QJsonValue& value)
    {
        const double number = value.toDouble(-1);
        return value.isDouble() && number >= 1 && number <= 65535 && number == double(int(number));
    }

    void fail(const char* key, const char* reason)
    {
        if (m_error->isEmpty()) {
            *m_error = m_path + QString::fromUtf8(key) + u' ' + QLatin1String(reason);
        }
    }

    QJsonObject m_object;
    QString m_path;
    QString* m_error;
    QStringList m_known;
};

} // namespace

DeploymentSettings DeploymentSettings::builtIn()
{
    DeploymentSettings s;
    s.production = {QStringLiteral("api.production.invalid"), QStringLiteral("192.0.2.1")};
    s.test = {QStringLiteral("api.test.invalid"), QStringLiteral("192.0.2.2")};
    s.development = {QStringLiteral("api.development.invalid"), QStringLiteral("192.0.2.3")};
    s.endpointListPort = 8090;
    s.fallbackPorts = {8085, 995};
    s.webBaseUrl = QStringLiteral("https://www.service.invalid");
    // Public resolvers; no public service with a JSON interface under "/A/" is known to us.
    s.dnsOverHttpsServers = {QStringLiteral("https://dns.google"),
                             QStringLiteral("https://cloudflare-dns.com"),
                             QStringLiteral("https://dns-json.resolver.invalid")};
    s.publicDnsServers = {
        QStringLiteral("8.8.8.8"),        QStringLiteral("8.8.4.4"),        QStringLiteral("1.1.1.1"),
        QStringLiteral("1.0.0.1"),        QStringLiteral("9.9.9.9"),        QStringLiteral("149.112.112.112"),
        QStringLiteral("208.67.222.222"), QStringLiteral("208.67.220.220"), QStringLiteral("94.140.14.14"),
        QStringLiteral("94.140.15.15"),   QStringLiteral("185.228.168.9"),  QStringLiteral("185.228.169.9"),
        QStringLiteral("76.76.2.0"),      QStringLiteral("76.76.10.0"),     QStringLiteral("8.26.56.26"),
        QStringLiteral("8.20.247.20"),    QStringLiteral("77.88.8.8"),      QStringLiteral("77.88.8.1"),
        QStringLiteral("156.154.70.1"),   QStringLiteral("156.154.71.1"),   QStringLiteral("64.6.64.6"),
        QStringLiteral("64.6.65.6"),      QStringLiteral("84.200.69.80"),   QStringLiteral("84.200.70.40"),
        QStringLiteral("91.239.100.100"), QStringLiteral("89.233.43.71"),   QStringLiteral("74.82.42.42"),
        QStringLiteral("195.46.39.39"),   QStringLiteral("195.46.39.40"),   QStringLiteral("185.222.222.222"),
        QStringLiteral("45.11.45.11"),    QStringLiteral("4.2.2.1"),        QStringLiteral("4.2.2.2"),
        QStringLiteral("4.2.2.3"),        QStringLiteral("4.2.2.4"),        QStringLiteral("4.2.2.5"),
        QStringLiteral("4.2.2.6"),        QStringLiteral("209.244.0.3"),    QStringLiteral("209.244.0.4"),
        QStringLiteral("216.146.35.35"),  QStringLiteral("216.146.36.36"),  QStringLiteral("1.1.1.2"),
        QStringLiteral("1.0.0.2"),        QStringLiteral("9.9.9.10"),       QStringLiteral("149.112.112.10"),
    };
    s.webArchiveUrl = QStringLiteral("https://web.archive.org");
    s.webArchiveSnapshotUrl = QStringLiteral("https://snapshot.archive.invalid");
    s.webCalendarUrl = QStringLiteral("https://calendar.service.invalid");
    s.webMapUrl = QStringLiteral("https://maps.service.invalid");
    s.logCollectorUrl = QStringLiteral("https://logs.service.invalid");
    s.updateFeedUrl = QStringLiteral("https://download.service.invalid/desktop/Corvani/autoupdate/linux");
    s.gifServiceHosts = {QStringLiteral("media.gifs.invalid")};
    s.productWebSiteUrl = QStringLiteral("https://product.service.invalid");
    s.termsOfServiceUrl = QStringLiteral("https://product.service.invalid/terms");
    s.changelogUrl = QStringLiteral("https://download.service.invalid/desktop/Corvani/changelog");
    s.socialSiteAUrl = QStringLiteral("https://social-a.invalid/");
    s.socialSiteBUrl = QStringLiteral("https://social-b.invalid/");
    s.rsaExponent = QStringLiteral("010001");
    s.recaptchaSiteKey = QStringLiteral("Hx3NqW8cVt5RmB2yKp7LsD4gFz9JwE1uYa6TnC0v");
    s.recaptchaTestSiteKey = QStringLiteral("Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oPi5E");
    s.recaptchaScriptUrl = QStringLiteral("https://captcha.service.invalid");
    s.azureAuthorityUrl = QStringLiteral("https://login.identity.invalid");
    s.azureTenantId = QStringLiteral("7b3e9a61-c54f-4d27-8e0b-2f96d1a8c375");
    s.azureClientId = QStringLiteral("4d08f1a7-92bc-4e15-b3d9-7c61e05a84f2");
    s.azureScope = QStringLiteral("user.read");
    s.quarlenServerUrl = QStringLiteral("https://sso.organization.invalid");
    s.quarlenClientId = QStringLiteral("kiosk_view_ctrl");
    s.quarlenScope = QStringLiteral("profile");
    return s;
}

std::optional<DeploymentSettings> DeploymentSettings::fromJson(const QByteArray& json, QString* error)
{
    QString reason;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        reason = parseError.errorString();
    } else if (!document.isObject()) {
        reason = QStringLiteral("the document is not an object");
    }
    DeploymentSettings s = builtIn();
    if (reason.isEmpty()) {
        Reader root(document.object(), QString(), &reason);
        root.backEnd("production", s.production)
            .backEnd("test", s.test)
            .backEnd("development", s.development)
            .optionalPort("endpointListPort", s.endpointListPort)
            .ports("fallbackPorts", s.fallbackPorts)
            .text("webBaseUrl", s.webBaseUrl)
            .texts("dnsOverHttpsServers", s.dnsOverHttpsServers)
            .texts("publicDnsServers", s.publicDnsServers)
            .text("webArchiveUrl", s.webArchiveUrl)
            .text("webArchiveSnapshotUrl", s.webArchiveSnapshotUrl)
            .text("webCalendarUrl", s.webCalendarUrl)
            .text("webMapUrl", s.webMapUrl)
            .text("logCollectorUrl", s.logCollectorUrl)
            .text("updateFeedUrl", s.updateFeedUrl)
            .text("updatePublicKey", s.updatePublicKey)
            .texts("gifServiceHosts", s.gifServiceHosts)
            .text("productWebSiteUrl", s.productWebSiteUrl)
            .text("termsOfServiceUrl", s.termsOfServiceUrl)
            .text("changelogUrl", s.changelogUrl)
            .text("socialSiteAUrl", s.socialSiteAUrl)
            .text("socialSiteBUrl", s.socialSiteBUrl)
            .object("serverPublicKey",
                    [&](Reader& key) {
                        key.text("modulus", s.rsaModulus)
                            .text("exponent", s.rsaExponent)
                            .text("fingerprint", s.rsaFingerprint);
                    })
            .text("recaptchaSiteKey", s.recaptchaSiteKey)
            .text("recaptchaTestSiteKey", s.recaptchaTestSiteKey)
            .text("recaptchaScriptUrl", s.recaptchaScriptUrl)
            .texts("pinnedCertificates", s.pinnedCertificates)
            .texts("pinnedKeys", s.pinnedKeys)
            .object("oauth", [&](Reader& oauth) {
                oauth.text("provider", s.oauthProvider)
                    .object("azure",
                            [&](Reader& azure) {
                                azure.text("authorityUrl", s.azureAuthorityUrl)
                                    .text("tenantId", s.azureTenantId)
                                    .text("clientId", s.azureClientId)
                                    .text("scope", s.azureScope);
                            })
                    .object("quarlen", [&](Reader& quarlen) {
                        quarlen.text("serverUrl", s.quarlenServerUrl)
                            .text("clientId", s.quarlenClientId)
                            .text("scope", s.quarlenScope);
                    });
            });
        root.finish();
    }
    if (reason.isEmpty() &&
        (!isHexText(s.rsaModulus) || !isHexText(s.rsaExponent) || s.rsaExponent.isEmpty())) {
        reason = QStringLiteral("serverPublicKey must be hexadecimal text of whole bytes");
    }
    if (reason.isEmpty() && !s.updatePublicKey.isEmpty() &&
        (s.updatePublicKey.size() != 64 || !isHexText(s.updatePublicKey))) {
        reason = QStringLiteral("updatePublicKey must be 64 hexadecimal digits");
    }
    if (reason.isEmpty() && !s.rsaFingerprint.isEmpty() &&
        (s.rsaFingerprint.size() != 16 || !isHexText(s.rsaFingerprint))) {
        reason = QStringLiteral("serverPublicKey.fingerprint must be 16 hexadecimal digits");
    }
    if (reason.isEmpty() && s.dnsOverHttpsServers.size() > MaxDnsOverHttpsServers) {
        reason = QStringLiteral("dnsOverHttpsServers must hold at most %1 URLs").arg(MaxDnsOverHttpsServers);
    }
    if (reason.isEmpty() && !s.oauthProvider.isEmpty() && s.oauthProvider != QLatin1String("azure") &&
        s.oauthProvider != QLatin1String("quarlen")) {
        reason = QStringLiteral("oauth.provider must be empty, \"azure\" or \"quarlen\"");
    }
    if (!reason.isEmpty()) {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    }
    return s;
}

QStringList DeploymentSettings::placeholderNames(bool emptyIsPlaceholder) const
{
    QStringList names;
    const auto check = [&](bool placeholder, const char* name) {
        if (placeholder) {
            names.append(QLatin1String(name));
        }
    };
    const auto isPlaceholder = [emptyIsPlaceholder](const QString& text) {
        return text.isEmpty() ? emptyIsPlaceholder : isPlaceholderHost(text);
    };
    const auto isDocumentationAddress = [emptyIsPlaceholder](const QString& address) {
        return address.isEmpty() ? emptyIsPlaceholder : address.startsWith(QLatin1String("192.0.2."));
    };
    check(isPlaceholder(production.apiHost), "production.apiHost");
    check(isDocumentationAddress(production.fallbackAddress), "production.fallbackAddress");
    check(isPlaceholder(test.apiHost), "test.apiHost");
    check(isDocumentationAddress(test.fallbackAddress), "test.fallbackAddress");
    check(isPlaceholder(development.apiHost), "development.apiHost");
    check(isDocumentationAddress(development.fallbackAddress), "development.fallbackAddress");
    check(isPlaceholder(webBaseUrl), "webBaseUrl");
    check(isPlaceholder(recaptchaScriptUrl), "recaptchaScriptUrl");
    check(std::any_of(dnsOverHttpsServers.cbegin(), dnsOverHttpsServers.cend(), isPlaceholder),
          "dnsOverHttpsServers");
    check(isPlaceholder(webArchiveUrl), "webArchiveUrl");
    check(isPlaceholder(webArchiveSnapshotUrl), "webArchiveSnapshotUrl");
    check(isPlaceholder(webCalendarUrl), "webCalendarUrl");
    check(isPlaceholder(webMapUrl), "webMapUrl");
    check(isPlaceholder(logCollectorUrl), "logCollectorUrl");
    check(isPlaceholder(updateFeedUrl), "updateFeedUrl");
    check(emptyIsPlaceholder && updatePublicKey.isEmpty(), "updatePublicKey");
    check(std::any_of(gifServiceHosts.cbegin(), gifServiceHosts.cend(), isPlaceholder), "gifServiceHosts");
    check(isPlaceholder(productWebSiteUrl), "productWebSiteUrl");
    check(isPlaceholder(termsOfServiceUrl), "termsOfServiceUrl");
    check(isPlaceholder(changelogUrl), "changelogUrl");
    check(isPlaceholder(socialSiteAUrl), "socialSiteAUrl");
    check(isPlaceholder(socialSiteBUrl), "socialSiteBUrl");
    check(emptyIsPlaceholder && rsaModulus.isEmpty(), "serverPublicKey.modulus");
    check(isPlaceholder(azureAuthorityUrl), "oauth.azure.authorityUrl");
    check(isPlaceholder(quarlenServerUrl), "oauth.quarlen.serverUrl");
    return names;
}

DeploymentSettings DeploymentSettings::current()
{
    QReadLocker locker(&currentLock());
    return currentSettings();
}

void DeploymentSettings::setCurrent(const DeploymentSettings& settings)
{
    QWriteLocker locker(&currentLock());
    currentSettings() = settings;
}

bool DeploymentSettings::loadFromEnvironment()
{
    AppLog* log = AppLog::instance();
    const QString path = qEnvironmentVariable(EnvironmentVariable);
    bool ok = true;
    if (!path.isEmpty()) {
        QFile file(path);
        QString error;
        std::optional<DeploymentSettings> loaded;
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
        } else {
            loaded = fromJson(file.readAll(), &error);
        }
        if (loaded) {
            setCurrent(*loaded);
            log->write(logcat::App, LogLevel::Info, true, 0, "deployment settings loaded from", path);
        } else {
            ok = false;
            log->write(logcat::App, LogLevel::Error, true, 0, "failed to load deployment settings from", path,
                       ":", error);
        }
    }
    if (path.isEmpty() || !ok) {
        const QStringList placeholders = current().placeholderNames(true);
        if (!placeholders.isEmpty()) {
            log->write(logcat::App, LogLevel::Warn, true, 0,
                       "deployment settings are built-in placeholders that reach no service:",
                       placeholders.join(QLatin1String(", ")), "- set", EnvironmentVariable,
                       "to a deployment file");
        }
        return ok;
    }
    // An override that empties a key switches that service off on purpose.
    const QStringList placeholders = current().placeholderNames(false);
    if (!placeholders.isEmpty()) {
        log->write(logcat::App, LogLevel::Info, true, 0,
                   "deployment settings left at their built-in placeholders:",
                   placeholders.join(QLatin1String(", ")));
    }
    return ok;
}

} // namespace cvd::config
