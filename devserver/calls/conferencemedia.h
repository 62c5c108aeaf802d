#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace cvd::devserver {

class JanusClient;
class JanusProcess;

// The conferences' side on a local media server: a conference's rooms (an AudioBridge room for the
// mixed audio, a VideoRoom room for the videos) and each participant's media connections there,
// its legs: the audio room's, its publication and its subscriptions, each a plugin handle
// negotiated with the client's offers and answers (signaling payloads), with the candidates that
// came before the handle could take them. A participant's legs live from enter() to leave(); an
// answer that comes after them is dropped. GUI thread only.
class ConferenceMedia : public QObject
{
    Q_OBJECT

public:
    // The signaling payload of the media server's answer or offer.
    using Answered = std::function<void(const QString& payload)>;
    // "<what> <call id> <user>" for the steps of the media server worth writing down.
    using Note = std::function<void(const QString& what, qint64 callId, qint32 user)>;
    enum class LegKind
    {
        Audio,
        Publisher,
        Subscription
    };
    // How a join's audio goes into the audio room.
    struct AudioJoin
    {
        bool muted = false;
        // Talking is an average level above this over this count of packets; the media server's
        // own figures where 0.
        qint32 levelAverage = 0;
        qint32 activePackets = 0;
    };

    explicit ConferenceMedia(QObject* parent = nullptr);
    ~ConferenceMedia() override;

    // Starts the media server; ready() or failed() follows. False, with failure(), when the
    // program cannot start at all.
    bool start();
    bool isReady() const { return m_ready; }
    QString failure() const { return m_failure; }
    // What the media server wrote.
    QString log() const;
    void setNote(Note note) { m_note = std::move(note); }

    // A conference's two rooms, under the id it returns; the steps given to whenOpen wait for them.
    qint64 openRooms();
    void whenOpen(qint64 room, std::function<void()> step);
    void closeRooms(qint64 room);
    void mute(qint64 room, qint32 user, bool muted);

    void enter(qint64 callId, qint32 user);
    // Detaches every leg of the participant.
    void leave(qint64 callId, qint32 user);
    void joinAudio(qint64 callId, qint32 user, qint64 room, const QString& offer, const AudioJoin& join,
                   Answered answered);
    void publish(qint64 callId, qint32 user, qint64 room, const QString& offer, Answered answered);
    // The publisher's new offer; answered with the streams it added.
    void republish(qint64 callId, qint32 user, const QString& offer,
                   std::function<void(const QString& answer, const QStringList& added)> answered);
    bool publisherAttached(qint64 callId, qint32 user) const;
    // A subscription's leg to the publisher's feed; its offer goes to offered.
    void subscribe(qint64 callId, qint32 user, qint32 subscriptionId, qint64 room, qint32 publisher,
                   Answered offered);
    bool subscriptionAttached(qint64 callId, qint32 user, qint32 subscriptionId) const;
    void startSubscription(qint64 callId, qint32 user, qint32 subscriptionId, const QString& answer);
    void dropSubscription(qint64 callId, qint32 user, qint32 subscriptionId);
    // Each stream of the subscription takes the publisher's stream of its kind: camera to camera,
    // screen to screen.
    void switchSubscription(qint64 callId, qint32 user, qint32 subscriptionId, qint32 publisher,
                            std::function<void()> switched);
    // The subscription takes the layers; taken tells whether the media server configured them.
    void switchSubstream(qint64 callId, qint32 user, qint32 subscriptionId, qint32 spatial, qint32 temporal,
                         std::function<void(bool taken)> done);
    // Offers the subscription the publisher's streams that came with its renegotiation.
    void offerStreams(qint64 callId, qint32 user, qint32 subscriptionId, qint32 publisher,
                      const QStringList& mids, Answered offered);
    // The candidate for the leg; false when the participant has no such leg.
    bool candidate(qint64 callId, qint32 user, LegKind kind, qint32 subscriptionId, const QString& payload);

signals:
    void ready();
    void failed(QString reason);
    // The publication's media flow: it can be subscribed to.
    void publishing(qint64 callId, qint32 user);
    // The audio room heard the user start or stop talking.
    void talking(qint64 room, qint32 user, bool talking);

private:
    struct Leg
    {
        qint64 handle = 0;
        bool negotiated = false;
        QList<std::pair<QString, qint32>> candidates;
        // Every video stream the media server names for the leg, in the order of the media lines:
        // a publisher's camera comes before its screen, and a subscription's streams follow them.
        QStringList videoMids;
    };
    struct Legs
    {
        Leg audio;
        Leg publisher;
        // By subscription id.
        QMap<qint32, Leg> subscriptions;
    };
    struct Rooms
    {
        bool open = false;
        QList<std::function<void()>> waiting;
    };
    using Key = std::pair<qint64, qint32>;
    using Locate = std::function<Leg*(Legs& legs)>;
    using Negotiated = std::function<void(const QJsonObject& data, const QJsonObject& jsep)>;

    Legs* legsOf(qint64 callId, qint32 user);
    const Leg* subscriptionOf(qint64 callId, qint32 user, qint32 subscriptionId) const;
    // Attaches the leg's handle and sends it the message; the answer goes to done while the
    // participant is still there, and the candidates that waited follow it.
    void negotiate(qint64 callId, qint32 user, Locate locate, const QString& plugin, const QJsonObject& body,
                   const QJsonObject& jsep, Negotiated done);
    void flushCandidates(Leg& leg);
    void detach(const Leg& leg);
    void onMediaUp(qint64 handle);
    void onRoomEvent(qint64 handle, const QJsonObject& data);
    void note(const QString& what, qint64 callId, qint32 user) const;

    std::unique_ptr<JanusProcess> m_process;
    JanusClient* m_client = nullptr;
    // One handle of each plugin manages the rooms.
    qint64 m_audioManager = 0;
    qint64 m_videoManager = 0;
    bool m_ready = false;
    QString m_failure;
    Note m_note;
    QMap<qint64, Rooms> m_rooms;
    QMap<Key, Legs> m_legs;
    qint64 m_nextRoom = 1000;
};

} // namespace cvd::devserver
