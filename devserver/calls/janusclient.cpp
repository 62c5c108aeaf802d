/*
 * Runs one server session over HTTP: commands go out as JSON POSTs, while a chain of long GETs,
 * one at a time, brings the events. The handle calls build their URLs from the session id that
 * start() obtains, so they belong after ready(). A message is answered either in its own POST
 * reply or by a later event; m_pending and m_early pair the two by transaction, whichever arrives
 * first.
 */
#include "devserver/calls/janusclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cvd::devserver {

namespace {

// Drains the reply, so it can be called once per reply. An empty or malformed body gives an empty
// object, and lookups in it then yield empty strings and zeros.
QJsonObject objectOf(QNetworkReply* reply)
{
    return QJsonDocument::fromJson(reply->readAll()).object();
}

} // namespace

JanusClient::JanusClient(const QUrl& base, QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_base(base)
{
    // Requests go straight to the host even when the application has a proxy set.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

JanusClient::~JanusClient()
{
    if (m_poll != nullptr) {
        // abort() emits finished() at once, so the handler in poll() still runs here, while the
        // members exist. It clears m_poll, sees the cancellation and neither reports a failure nor
        // polls again.
        m_poll->abort();
    }
}

QNetworkReply* JanusClient::post(const QUrl& url, QJsonObject body)
{
    // Numbers run "1", "2", "3" across the whole client, so no two requests share a transaction.
    // The body is a copy, so the caller's object never holds the number; the reply's property
    // hands it back.
    const QString transaction = QString::number(m_nextTransaction++);
    body.insert(QStringLiteral("transaction"), transaction);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    reply->setProperty("transaction", transaction);
    return reply;
}

// With a base path of "/janus" and session 42 the path becomes "/janus/42"; the handle calls
// append "/<handle>" to that.
QUrl JanusClient::sessionUrl() const
{
    QUrl url = m_base;
    url.setPath(m_base.path() + QLatin1Char('/') + QString::number(m_sessionId));
    return url;
}

void JanusClient::start()
{
    QNetworkReply* reply = post(m_base, {{QStringLiteral("janus"), QStringLiteral("create")}});
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QJsonObject answer = objectOf(reply);
        // A failed transfer leaves the object empty, so this one test catches it as well as a
        // refusal by the server.
        if (answer.value(QStringLiteral("janus")).toString() != QLatin1String("success")) {
            emit failed(reply->errorString());
            return;
        }
        // The id has to be set before poll(), which puts it in its URL. Polling begins before
        // ready() goes out, so whatever the receivers send already has a reader for its events.
        m_sessionId = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toInteger();
        poll();
        emit ready();
    });
}

void JanusClient::attach(const QString& plugin, HandleCallback done)
{
    QNetworkReply* reply = post(sessionUrl(), {{QStringLiteral("janus"), QStringLiteral("attach")},
                                               {QStringLiteral("plugin"), plugin}});
    // An answer without "data" ends in toInteger()'s default, the 0 that means failure. Unlike in
    // message(), the callback is called unchecked, so it must not be empty.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QJsonObject answer = objectOf(reply);
        done(answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toInteger());
    });
}

void JanusClient::detach(qint64 handleId)
{
    QUrl url = sessionUrl();
    url.setPath(url.path() + QLatin1Char('/') + QString::number(handleId));
    QNetworkReply* reply = post(url, {{QStringLiteral("janus"), QStringLiteral("detach")}});
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void JanusClient::message(qint64 handleId, const QJsonObject& body, const QJsonObject& jsep,
                          AnswerCallback done)
{
    QUrl url = sessionUrl();
    url.setPath(url.path() + QLatin1Char('/') + QString::number(handleId));
    QJsonObject request{{QStringLiteral("janus"), QStringLiteral("message")}, {QStringLiteral("body"), body}};
    if (!jsep.isEmpty()) {
        request.insert(QStringLiteral("jsep"), jsep);
    }
    QNetworkReply* reply = post(url, request);
    const QString transaction = reply->property("transaction").toString();
    connect(reply, &QNetworkReply::finished, this, [this, reply, transaction, done = std::move(done)] {
        reply->deleteLater();
        const QJsonObject answer = objectOf(reply);
        const QString kind = answer.value(QStringLiteral("janus")).toString();
        if (kind == QLatin1String("ack")) {
            // The answer comes later as the event of this transaction, unless it came already.
            const auto early = m_early.find(transaction);
            if (early == m_early.end()) {
                // An empty callback is stored too: dispatch() then finds the transaction and does
                // not put the event into m_early.
                m_pending.insert(transaction, done);
                return;
            }
            const QJsonObject event = early.value();
            m_early.erase(early);
            if (done) {
                done(answerOf(event));
            }
            return;
        }
        // Any kind but "ack" is final, and no event is awaited for it.
        if (done) {
            done(answerOf(answer));
        }
    });
}

void JanusClient::trickle(qint64 handleId, const QString& candidate, qint32 mediaIndex)
{
    QUrl url = sessionUrl();
    url.setPath(url.path() + QLatin1Char('/') + QString::number(handleId));
    QString text = candidate;
    // Candidates may be given as whole SDP lines: "a=candidate:1 ..." is sent as "candidate:1
    // ...".
    if (text.startsWith(QLatin1String("a="))) {
        text = text.mid(2);
    }
    const QJsonObject entry{{QStringLiteral("candidate"), text},
                            {QStringLiteral("sdpMLineIndex"), mediaIndex}};
    QNetworkReply* reply = post(
        url, {{QStringLiteral("janus"), QStringLiteral("trickle")}, {QStringLiteral("candidate"), entry}});
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// Errors come at two levels. A refusal by the server has the kind "error" and its reason at the
// top; one by the plugin sits inside the plugin's data, which is then returned along with the
// error text.
JanusClient::Answer JanusClient::answerOf(const QJsonObject& reply)
{
    Answer answer;
    if (reply.value(QStringLiteral("janus")).toString() == QLatin1String("error")) {
        answer.error =
            reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("reason")).toString();
        return answer;
    }
    answer.data =
        reply.value(QStringLiteral("plugindata")).toObject().value(QStringLiteral("data")).toObject();
    answer.jsep = reply.value(QStringLiteral("jsep")).toObject();
    if (answer.data.contains(QStringLiteral("error"))) {
        answer.error = answer.data.value(QStringLiteral("error")).toString();
    }
    return answer;
}

void JanusClient::poll()
{
    QUrl url = sessionUrl();
    // One reply may carry up to ten events, hence the array handled below; a single object is
    // taken as well.
    url.setQuery(QStringLiteral("maxev=10"));
    m_poll = m_network->get(QNetworkRequest(url));
    connect(m_poll, &QNetworkReply::finished, this, [this] {
        // m_poll is cleared first, so the destructor never aborts a finished reply and the poll()
        // below can store the next one.
        QNetworkReply* reply = std::exchange(m_poll, nullptr);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            // Any error ends the chain. A cancellation does so silently; after the others only
            // another start() polls again.
            if (reply->error() != QNetworkReply::OperationCanceledError) {
                emit failed(reply->errorString());
            }
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        if (document.isArray()) {
            const QJsonArray events = document.array();
            for (const QJsonValue& event : events) {
                dispatch(event.toObject());
            }
        } else {
            dispatch(document.object());
        }
        // The next request goes out only after these events are dispatched, which keeps them in
        // order.
        poll();
    });
}

void JanusClient::dispatch(const QJsonObject& event)
{
    const QString kind = event.value(QStringLiteral("janus")).toString();
    if (kind == QLatin1String("webrtcup")) {
        emit mediaUp(event.value(QStringLiteral("sender")).toInteger());
        return;
    }
    // Other kinds, such as the keepalive of a poll that brought nothing, are dropped.
    if (kind != QLatin1String("event")) {
        return;
    }
    const QString transaction = event.value(QStringLiteral("transaction")).toString();
    if (transaction.isEmpty()) {
        emit pluginEvent(event.value(QStringLiteral("sender")).toInteger(), answerOf(event).data);
        return;
    }
    const auto it = m_pending.find(transaction);
    if (it == m_pending.end()) {
        // The event came before the acknowledgement, which picks it up.
        m_early.insert(transaction, event);
        return;
    }
    // Erasing destroys the stored callback, so it is copied out first. For transaction "7", an
    // "ack" followed by the event ends here; the event first goes to m_early, and the "ack"
    // handler in message() finishes it.
    const AnswerCallback done = it.value();
    m_pending.erase(it);
    if (done) {
        done(answerOf(event));
    }
}

} // namespace cvd::devserver
