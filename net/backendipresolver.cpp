#include "net/backendipresolver.h"

#include "core/applog.h"
#include "core/environment.h"
#include "net/cappedbody.h"
#include "net/dnsproviders.h"
#include "net/logcategories.h"

#include <QDnsLookup>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace cvd::net {

namespace {

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::NetIpResolver, LogLevel::Error, 0, parts...);
}

bool isUsable(const BackendAddress& result)
{
    return result.ttl > 0 && QHostAddress(result.address).protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace

BackendIpResolver::BackendIpResolver(QNetworkAccessManager* accessManager)
    : m_accessManager(accessManager)
{
    qRegisterMetaType<BackendAddress>();
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &BackendIpResolver::failed);
    connect(this, &BackendIpResolver::failed, this, &BackendIpResolver::dropPendingQuery);
}

BackendIpResolver::~BackendIpResolver()
{
    dropPendingQuery();
}

void BackendIpResolver::resolve()
{
    dropPendingQuery();
    m_providerIndex = 0;
    m_timer.start();
    askNextProvider();
}

void BackendIpResolver::setTimeoutMs(int timeoutMs)
{
    m_timer.setInterval(timeoutMs);
}

void BackendIpResolver::askNextProvider()
{
    const QList<config::ServerAddress>& providers = dnsProviders();
    if (m_providerIndex >= providers.size()) {
        m_timer.stop();
        emit failed();
        return;
    }
    const config::ServerAddress provider = providers.at(m_providerIndex++);
    switch (provider.port()) {
    case DnsServerProvider:
        queryDnsServer(provider.host());
        break;
    case DnsOverHttpsProvider:
        queryDnsOverHttps(provider.host());
        break;
    default:
        logError("unknown provider type");
        askNextProvider();
        break;
    }
}

void BackendIpResolver::queryDnsServer(const QString& server)
{
    auto* lookup = new QDnsLookup(QDnsLookup::A, config::apiHost(), QHostAddress(server), this);
    m_lookup = lookup;
    connect(lookup, &QDnsLookup::finished, this, [this, lookup] { onDnsFinished(lookup); });
    lookup->lookup();
}

void BackendIpResolver::queryDnsOverHttps(const QString& urlTemplate)
{
    QString url = urlTemplate;
    url.replace(QLatin1String("%0"), config::apiHost());
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/dns-json");
    QNetworkReply* reply = m_accessManager->get(request);
    m_reply = reply;
    m_body.clear();
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onJsonReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onJsonFinished(reply); });
}

void BackendIpResolver::onJsonReadyRead(QNetworkReply* reply)
{
    if (takeCappedBody(reply, &m_body, MaxReplyBytes)) {
        return;
    }
    logError("reply too large");
    dropPendingQuery();
    askNextProvider();
}

void BackendIpResolver::onDnsFinished(QDnsLookup* lookup)
{
    lookup->deleteLater();
    m_lookup.clear();
    if (lookup->error() != QDnsLookup::NoError) {
        logError("dns lookup failed:", int(lookup->error()));
    } else {
        const QList<QDnsHostAddressRecord> records = lookup->hostAddressRecords();
        if (!records.isEmpty() && !records.first().value().isNull() && records.first().timeToLive() != 0) {
            succeed({records.first().value().toString(), qint32(records.first().timeToLive())});
            return;
        }
    }
    askNextProvider();
}

void BackendIpResolver::onJsonFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    m_reply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        logError("reply failed:", int(reply->error()));
        askNextProvider();
        return;
    }
    if (!takeCappedBody(reply, &m_body, MaxReplyBytes)) {
        logError("reply too large");
        askNextProvider();
        return;
    }
    const BackendAddress result = parseJsonAnswer(std::exchange(m_body, {}));
    if (isUsable(result)) {
        succeed(result);
        return;
    }
    askNextProvider();
}

void BackendIpResolver::succeed(const BackendAddress& result)
{
    m_timer.stop();
    emit resolved(result);
}

void BackendIpResolver::dropPendingQuery()
{
    if (QDnsLookup* lookup = m_lookup.data()) {
        m_lookup.clear();
        disconnect(lookup, nullptr, this, nullptr);
        lookup->abort();
        lookup->deleteLater();
    }
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply.clear();
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

BackendAddress BackendIpResolver::parseJsonAnswer(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        if (object.contains(QLatin1String("Answer"))) {
            for (const QJsonValue& element : object.value(QLatin1String("Answer")).toArray()) {
                const QJsonObject answer = element.toObject();
                if (!answer.isEmpty() && answer.value(QLatin1String("type")).toInt() == 1 &&
                    answer.contains(QLatin1String("TTL")) && answer.contains(QLatin1String("data"))) {
                    return {answer.value(QLatin1String("data")).toString(),
                            answer.value(QLatin1String("TTL")).toInt()};
                }
            }
        }
        if (object.contains(QLatin1String("AnswerSection"))) {
            for (const QJsonValue& element : object.value(QLatin1String("AnswerSection")).toArray()) {
                const QJsonObject answer = element.toObject();
                if (!answer.isEmpty() && answer.contains(QLatin1String("Address")) &&
                    answer.contains(QLatin1String("TTL"))) {
                    return {answer.value(QLatin1String("Address")).toString(),
                            answer.value(QLatin1String("TTL")).toInt()};
                }
            }
        }
    }
    logError("invalid json format");
    return {};
}

} // namespace cvd::net
