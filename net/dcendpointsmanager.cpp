#include "net/dcendpointsmanager.h"

#include "core/applog.h"
#include "core/cvexception.h"
#include "core/deploymentsettings.h"
#include "core/environment.h"
#include "core/globalconfig.h"
#include "core/gzip.h"
#include "net/backendipresolver.h"
#include "net/cappedbody.h"
#include "net/dnsproviders.h"
#include "net/iplatformenvironment.h"
#include "net/logcategories.h"
#include "net/networklayer.h"
#include "tl/configmapping.h"
#include "tl/core/tlstream.h"
#include "tl/generated/config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QUrl>

#include <cstring>
#include <utility>

namespace cvd::net {

namespace {

constexpr qsizetype TimestampLength = 14;

// The base URL of a web-archive setting, always over HTTPS: what the archive returns steers
// every connection, so it is never taken over plain HTTP.
QString httpsBase(const QString& setting)
{
    QUrl url(setting);
    url.setScheme(QStringLiteral("https"));
    return url.toString(QUrl::StripTrailingSlash);
}

config::DcEndpoints readConfiguration(const QByteArray& bytes)
{
    tl::core::TLstream stream;
    stream.resize(qint32((bytes.size() + 3) / 4));
    std::memcpy(stream.data(), bytes.constData(), std::size_t(bytes.size()));
    const tl::Ptr<tl::config::TLNetworkConfiguration> configuration =
        tl::config::TLNetworkConfiguration::create(stream);
    return configuration ? config::dcEndpointsFrom(*configuration) : config::DcEndpoints();
}

} // namespace

DcEndpointsManager::DcEndpointsManager()
{
    // Made here, once every member it may use is initialized.
    m_resolver = new BackendIpResolver(sharedAccessManager());
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(ReplyTimeoutMs);
    connect(m_resolver, &BackendIpResolver::resolved, this, &DcEndpointsManager::onResolved);
    connect(m_resolver, &BackendIpResolver::failed, this, &DcEndpointsManager::onResolveFailed);
}

DcEndpointsManager::~DcEndpointsManager()
{
    if (QNetworkReply* reply = m_reply.data()) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    delete m_resolver;
    delete m_accessManager;
}

void DcEndpointsManager::updateEndpoints()
{
    log(logcat::NetDcEpManager, LogLevel::Info, 1, "updateEndpoints()");
    if (m_stage == 0) {
        advance();
    } else {
        log(logcat::NetDcEpManager, LogLevel::Warn, 1, "already in-progress");
    }
}

config::ServerAddress DcEndpointsManager::currentEndpoint() const
{
    QMutexLocker locker(&m_mutex);
    return m_currentIndex >= 0 && m_currentIndex < m_endpoints.size() ? m_endpoints.at(m_currentIndex)
                                                                      : config::ServerAddress();
}

qint32 DcEndpointsManager::endpointsCount() const
{
    QMutexLocker locker(&m_mutex);
    return qint32(m_endpoints.size());
}

QList<config::ServerAddress> DcEndpointsManager::endpoints() const
{
    QMutexLocker locker(&m_mutex);
    return m_endpoints;
}

void DcEndpointsManager::nextEndpoint()
{
    QMutexLocker locker(&m_mutex);
    ++m_currentIndex;
    if (m_currentIndex >= m_endpoints.size()) {
        m_currentIndex = 0;
    }
}

void DcEndpointsManager::setReplyTimeoutMs(int timeoutMs)
{
    m_replyTimer.setInterval(timeoutMs);
}

void DcEndpointsManager::setResolveTimeoutMs(int timeoutMs)
{
    m_resolver->setTimeoutMs(timeoutMs);
}

QString DcEndpointsManager::endpointListUrl(const QString& host)
{
    return QStringLiteral("https://%1:%2/endpoints/%3")
        .arg(host)
        .arg(config::DeploymentSettings::current().endpointListPort)
        .arg(Layer);
}

QString DcEndpointsManager::newestCaptureTimestamp(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonArray rows = document.array();
    if (!document.isArray() || rows.size() != 2) {
        return {};
    }
    const QJsonArray header = rows.at(0).toArray();
    qsizetype column = -1;
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header.at(i).toString() == QLatin1String("timestamp")) {
            column = i;
            break;
        }
    }
    const QJsonArray data = rows.at(1).toArray();
    if (column < 0 || column >= data.size()) {
        return {};
    }
    const QString timestamp = data.at(column).toString();
    const bool digits =
        std::all_of(timestamp.cbegin(), timestamp.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return timestamp.size() == TimestampLength && digits ? timestamp : QString();
}

void DcEndpointsManager::advance()
{
    // A source the deployment leaves out on purpose is passed over at once, without a failure: a
    // loopback back end has no name servers, no endpoint list and no web archive, and an update that
    // asks no source ends inside updateEndpoints, before any turn of the event loop.
    const config::DeploymentSettings& deployment = config::DeploymentSettings::current();
    const bool listServed = deployment.endpointListPort != 0;
    switch (m_stage) {
    case 0:
        m_stage = 1;
        m_askedSources = 0;
        if (!listServed || dnsProviders().isEmpty()) {
            log(logcat::NetDcEpManager, LogLevel::Info, 1,
                "no name servers to ask for the API host's address");
            advance();
        } else {
            ++m_askedSources;
            m_resolver->resolve();
        }
        break;
    case 1:
        m_stage = 2;
        if (!listServed) {
            log(logcat::NetDcEpManager, LogLevel::Info, 1, "the deployment serves no endpoint list");
            advance();
        } else {
            ++m_askedSources;
            loadNetworkConfiguration(QUrl(endpointListUrl(config::fallbackHostAddress())), true);
        }
        break;
    case 2:
        m_stage = 3;
        if (!listServed || deployment.webArchiveUrl.isEmpty()) {
            log(logcat::NetDcEpManager, LogLevel::Info, 1, "no web archive to ask for the endpoint list");
            advance();
        } else {
            ++m_askedSources;
            loadNetworkConfigurationFromWebArchive(true);
        }
        break;
    default:
        if (m_askedSources == 0) {
            log(logcat::NetDcEpManager, LogLevel::Info, 0,
                "no network configuration to fetch: the fallback endpoints serve");
        } else {
            log(logcat::NetDcEpManager, LogLevel::Warn, 0, "failed to retrieve network configuration");
        }
        finishUpdate();
        break;
    }
}

void DcEndpointsManager::onResolved(const BackendAddress& address)
{
    if (m_stage == 1) {
        loadNetworkConfiguration(QUrl(endpointListUrl(address.address)), true);
    }
}

void DcEndpointsManager::onResolveFailed()
{
    log(logcat::NetDcEpManager, LogLevel::Error, 0, "BE ip resolve failed");
    advance();
}

void DcEndpointsManager::loadNetworkConfiguration(const QUrl& url, bool fromAddress)
{
    QNetworkAccessManager* manager = accessManager();
    manager->clearConnectionCache();
    QNetworkRequest request(url);
    if (fromAddress) {
        // Verified as if asked by name: the certificate must name the API host.
        request.setPeerVerifyName(config::apiHost());
    }
    QNetworkReply* reply = manager->get(request);
    setCurrentReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onConfigurationReply(reply); });
}

void DcEndpointsManager::onConfigurationReply(QNetworkReply* reply)
{
    const char* const operation = "loadNetworkConfiguration()";
    releaseReply(reply);
    if (reply->error() != QNetworkReply::NoError) {
        log(logcat::NetDcEpManager, LogLevel::Error, 0, operation,
            "network error #" + QString::number(int(reply->error())));
        advance();
        return;
    }
    if (!takeBody(reply)) {
        advance();
        return;
    }
    const QByteArray inflated = gzip::uncompress(std::exchange(m_body, {}));
    if (inflated.isEmpty()) {
        log(logcat::NetDcEpManager, LogLevel::Error, 0, operation, "uncompress failed");
        advance();
        return;
    }
    config::DcEndpoints endpoints;
    try {
        endpoints = readConfiguration(inflated);
    } catch (const CVException& e) {
        log(logcat::NetDcEpManager, LogLevel::Critical, 0, e.what());
        advance();
        return;
    }
    if (endpoints.isEmpty()) {
        log(logcat::NetDcEpManager, LogLevel::Warn, 1, operation, "endpoints list is empty");
    } else {
        config::setDcEndpoints(endpoints);
    }
    finishUpdate();
}

void DcEndpointsManager::loadNetworkConfigurationFromWebArchive(bool allowSnapshot)
{
    const QString target = endpointListUrl(config::apiHost());
    const QString archive = httpsBase(config::DeploymentSettings::current().webArchiveUrl);
    QNetworkAccessManager* manager = accessManager();
    manager->clearConnectionCache();
    QNetworkReply* reply =
        manager->get(QNetworkRequest(QUrl(archive + QLatin1String("/cdx/search/cdx?url=") + target +
                                          QLatin1String("&fl=timestamp&output=json&limit=-1"))));
    setCurrentReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, target, archive, allowSnapshot] {
        releaseReply(reply);
        if (reply->error() != QNetworkReply::NoError) {
            log(logcat::NetDcEpManager, LogLevel::Error, 0, "loadNetworkConfigurationFromWebArchive()",
                "network error #" + QString::number(int(reply->error())));
            advance();
            return;
        }
        if (!takeBody(reply)) {
            advance();
            return;
        }
        const QString timestamp = newestCaptureTimestamp(std::exchange(m_body, {}));
        if (!timestamp.isEmpty()) {
            loadNetworkConfiguration(
                QUrl(archive + QLatin1String("/web/") + timestamp + QLatin1String("if_/") + target), false);
        } else if (allowSnapshot) {
            createWebArchiveSnapshot(
                target, [this] { loadNetworkConfigurationFromWebArchive(false); }, [this] { advance(); });
        } else {
            advance();
        }
    });
}

void DcEndpointsManager::createWebArchiveSnapshot(const QString& target, std::function<void()> onSuccess,
                                                  std::function<void()> onFailure)
{
    QNetworkRequest request(
        QUrl(httpsBase(config::DeploymentSettings::current().webArchiveSnapshotUrl) + u'/'));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QStringLiteral("{\"url\": \"%1\"}").arg(target).toLocal8Bit();
    QNetworkReply* reply = accessManager()->post(request, body);
    setCurrentReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, onSuccess, onFailure] {
        releaseReply(reply);
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::NoError || error == QNetworkReply::InternalServerError) {
            onSuccess();
        } else {
            log(logcat::NetDcEpManager, LogLevel::Error, 0, "createWebArchiveSnapshot()",
                "network error #" + QString::number(int(error)));
            onFailure();
        }
    });
}

void DcEndpointsManager::setCurrentReply(QNetworkReply* reply)
{
    if (QNetworkReply* previous = m_reply.data()) {
        releaseReply(previous);
        disconnect(previous, nullptr, this, nullptr);
        previous->abort();
    }
    connect(reply, &QNetworkReply::sslErrors, this, &DcEndpointsManager::onSslErrors);
    // Read as it arrives: a body past the cap fails its request at once.
    m_body.clear();
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (!takeBody(reply)) {
            reply->abort();
        }
    });
    // A current reply destroyed by someone else takes its time-out with it.
    connect(reply, &QObject::destroyed, this, [this] {
        if (m_reply.isNull()) {
            disconnect(m_timeoutConnection);
            m_replyTimer.stop();
        }
    });
    m_timeoutConnection = connect(&m_replyTimer, &QTimer::timeout, reply, [reply] {
        log(logcat::NetDcEpManager, LogLevel::Error, 0, "timeout");
        reply->abort();
    });
    m_replyTimer.start();
    m_reply = reply;
}

bool DcEndpointsManager::takeBody(QNetworkReply* reply)
{
    if (takeCappedBody(reply, &m_body, MaxReplyBytes)) {
        return true;
    }
    m_body.clear();
    log(logcat::NetDcEpManager, LogLevel::Error, 0, "reply too large");
    return false;
}

// The reply is no longer the current one: its timer stops and it is deleted once handled.
void DcEndpointsManager::releaseReply(QNetworkReply* reply)
{
    if (m_reply.data() == reply) {
        m_reply.clear();
        disconnect(m_timeoutConnection);
        m_replyTimer.stop();
    }
    reply->deleteLater();
}

void DcEndpointsManager::onSslErrors(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors) {
        log(logcat::NetDcEpManager, LogLevel::Warn, 1, "onSslErrors()", error.errorString());
    }
}

void DcEndpointsManager::finishUpdate()
{
    {
        QMutexLocker locker(&m_mutex);
        m_endpoints = config::dcEndpoints();
        for (const config::ServerAddress& builtin : config::fallbackEndpoints()) {
            if (!m_endpoints.contains(builtin)) {
                m_endpoints.append(builtin);
            }
        }
        const config::ServerAddress saved = config::currentDcEndpoint();
        if (saved.isValid()) {
            const qsizetype position = m_endpoints.indexOf(saved);
            m_currentIndex = position >= 0 ? qint32(position) : 0;
            config::setCurrentDcEndpoint(config::ServerAddress());
        } else if (m_endpoints.isEmpty() || m_currentIndex >= m_endpoints.size()) {
            m_currentIndex = 0;
        }
    }
    m_stage = 0;
    emit updated();
}

QNetworkAccessManager* DcEndpointsManager::sharedAccessManager()
{
    platform::IPlatformEnvironment* environment = platformEnvironment();
    QNetworkAccessManager* shared = environment != nullptr ? environment->networkAccessManager() : nullptr;
    return shared != nullptr ? shared : accessManager();
}

QNetworkAccessManager* DcEndpointsManager::accessManager()
{
    if (m_accessManager == nullptr) {
        m_accessManager = new QNetworkAccessManager(this);
    }
    return m_accessManager;
}

} // namespace cvd::net
