#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace cvd::devserver {

// One session on a media server's HTTP API: plugin handles attached to it, messages to them with
// their answers (at once or as the event the transaction names), trickled candidates, and the
// long poll that brings the events. GUI thread only.
class JanusClient : public QObject
{
    Q_OBJECT

public:
    // The plugin's answer ("data" of its "plugindata") and the session description that came with
    // it; an empty answer with the error text when the request failed.
    struct Answer
    {
        QJsonObject data;
        QJsonObject jsep;
        QString error;
    };
    using AnswerCallback = std::function<void(const Answer& answer)>;
    using HandleCallback = std::function<void(qint64 handleId)>;

    explicit JanusClient(const QUrl& base, QObject* parent = nullptr);
    ~JanusClient() override;

    // Creates the session; ready() or failed() follows.
    void start();
    bool isReady() const { return m_sessionId != 0; }

    // 0 when the handle could not be attached.
    void attach(const QString& plugin, HandleCallback done);
    void detach(qint64 handleId);
    void message(qint64 handleId, const QJsonObject& body, const QJsonObject& jsep, AnswerCallback done);
    void trickle(qint64 handleId, const QString& candidate, qint32 mediaIndex);

signals:
    void ready();
    void failed(QString reason);
    // The media of the handle's connection flow.
    void mediaUp(qint64 handleId);
    // What the plugin tells the handle of its own accord (a room's events): the "data" of its
    // "plugindata".
    void pluginEvent(qint64 handleId, const QJsonObject& data);

private:
    QNetworkReply* post(const QUrl& url, QJsonObject body);
    QUrl sessionUrl() const;
    void poll();
    void dispatch(const QJsonObject& event);
    static Answer answerOf(const QJsonObject& reply);

    QNetworkAccessManager* m_network;
    QUrl m_base;
    qint64 m_sessionId = 0;
    quint64 m_nextTransaction = 1;
    // Messages whose answer comes as an event, by transaction.
    QHash<QString, AnswerCallback> m_pending;
    // Events that came before the acknowledgement of their message.
    QHash<QString, QJsonObject> m_early;
    QNetworkReply* m_poll = nullptr;
};

} // namespace cvd::devserver
