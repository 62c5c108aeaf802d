/*
 * Runs the media side of conference calls on a local Janus server: it starts the process, talks to
 * its API and turns signaling payloads into room requests and back. Two manager handles create,
 * mute and destroy rooms, while the audio, publisher and subscription legs of a user in a call get
 * handles of their own. Nearly everything is asynchronous: a request finds its leg, sends a
 * message, and the callback finds the leg again, since the user may have left meanwhile. Steps for
 * a room not yet created wait in that room's entry, and candidates wait in their leg until it is
 * negotiated. The order needed is start(), the ready() signal, openRooms(), enter(), and then the
 * legs.
 */
#include "devserver/calls/conferencemedia.h"

#include "devserver/calls/janusclient.h"
#include "devserver/calls/janusprocess.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace cvd::devserver {

namespace {

constexpr const char* AudioPlugin = "janus.plugin.audiobridge";
constexpr const char* VideoPlugin = "janus.plugin.videoroom";

// The SDP of a signaling payload, and the payload of an SDP.
QString sdpOf(const QString& payload)
{
    // A payload that is not a JSON object gives an empty string, because each step of the chain
    // falls back to an empty value.
    return QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("sdpMessage")).toString();
}

// Wraps what the server answers in the form the calling clients read: type "offer" with sdp
// "v=0..." becomes isOffer true and sdpMessage "v=0...". Any other type, a missing one included,
// gives isOffer false.
QString payloadOf(const QJsonObject& jsep)
{
    const QJsonObject object{
        {QStringLiteral("isOffer"), jsep.value(QStringLiteral("type")).toString() == QLatin1String("offer")},
        {QStringLiteral("sdpMessage"), jsep.value(QStringLiteral("sdp")).toString()},
        {QStringLiteral("tieBreaker"), QString()}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The reverse of payloadOf(), except that the type comes from the caller: isOffer inside the
// payload is not consulted.
QJsonObject jsepOf(const QString& type, const QString& payload)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("sdp"), sdpOf(payload)}};
}

// Keeps the mids of the video streams in the order the server lists them, which
// switchSubscription() relies on to pair them by position. Streams audio "0", video "1" and video
// "2" leave ["1", "2"].
template <typename Leg> void takeVideoMids(Leg& leg, const QJsonObject& data)
{
    const QJsonArray streams = data.value(QStringLiteral("streams")).toArray();
    // An answer without streams says nothing about them, so the mids known so far stay.
    if (streams.isEmpty()) {
        return;
    }
    leg.videoMids.clear();
    for (const QJsonValue& stream : streams) {
        if (stream.toObject().value(QStringLiteral("type")).toString() == QLatin1String("video")) {
            leg.videoMids.append(stream.toObject().value(QStringLiteral("mid")).toString());
        }
    }
}

} // namespace

ConferenceMedia::ConferenceMedia(QObject* parent)
    : QObject(parent)
{}

// Defined here, where JanusProcess is a complete type, as the owning pointer needs it to delete
// the process.
ConferenceMedia::~ConferenceMedia() = default;

// Returns true once the process has been launched, which is not yet usable: ready() comes after
// the server listens, the client is up and both manager handles are attached. Until then there may
// be no client, so rooms and legs must wait for ready(). A false return leaves the reason in
// m_failure, and a later breakdown arrives as failed().
bool ConferenceMedia::start()
{
    m_process = std::make_unique<JanusProcess>();
    // The handlers are connected before the process is started, so that no signal it emits during
    // the launch is missed.
    connect(m_process.get(), &JanusProcess::failed, this, [this](const QString& reason) {
        m_ready = false;
        m_failure = reason;
        emit failed(reason);
    });
    connect(m_process.get(), &JanusProcess::listening, this, [this] {
        // The client needs the server's address, so it is made only when the process reports that
        // it listens.
        m_client = new JanusClient(m_process->url(), this);
        connect(m_client, &JanusClient::failed, this, [this](const QString& reason) {
            m_failure = QStringLiteral("the media server's API failed: %1").arg(reason);
            emit failed(m_failure);
        });
        connect(m_client, &JanusClient::mediaUp, this, &ConferenceMedia::onMediaUp);
        connect(m_client, &JanusClient::pluginEvent, this, &ConferenceMedia::onRoomEvent);
        connect(m_client, &JanusClient::ready, this, [this] {
            m_client->attach(QString::fromLatin1(AudioPlugin), [this](qint64 audio) {
                m_audioManager = audio;
                // The second attach is nested in the first, so both handles are known when they
                // are checked. A handle of 0 stands for an attach that did not succeed.
                m_client->attach(QString::fromLatin1(VideoPlugin), [this](qint64 video) {
                    m_videoManager = video;
                    if (m_audioManager == 0 || m_videoManager == 0) {
                        m_failure = QStringLiteral("the media server has no room plugins");
                        emit failed(m_failure);
                        return;
                    }
                    m_ready = true;
                    emit ready();
                });
            });
        });
        m_client->start();
    });
    if (!m_process->start()) {
        m_failure = m_process->reason();
        return false;
    }
    return true;
}

QString ConferenceMedia::log() const
{
    return m_process != nullptr ? m_process->output() : QString();
}

void ConferenceMedia::note(const QString& what, qint64 callId, qint32 user) const
{
    if (m_note) {
        m_note(what, callId, user);
    }
}

// Creates an audio and a video room under one number and returns that number at once, before the
// server has made either. Callers may use it right away, because joinAudio() and publish() go
// through whenOpen().
qint64 ConferenceMedia::openRooms()
{
    const qint64 room = m_nextRoom++;
    // The entry must exist before the requests go out: whenOpen() drops steps for a room it does
    // not find.
    m_rooms.insert(room, Rooms());
    // The audio room tells who talks, from the audio levels the participants send.
    const QJsonObject audioRoom{{QStringLiteral("request"), QStringLiteral("create")},
                                {QStringLiteral("room"), room},
                                {QStringLiteral("sampling_rate"), 48000},
                                {QStringLiteral("audiolevel_event"), true}};
    // Up to 16 participants can publish at the same time, and the room takes VP8 only.
    const QJsonObject videoRoom{{QStringLiteral("request"), QStringLiteral("create")},
                                {QStringLiteral("room"), room},
                                {QStringLiteral("publishers"), 16},
                                {QStringLiteral("videocodec"), QStringLiteral("vp8")}};
    // The video room is asked for after the audio room has been answered, so the second answer
    // means that both requests are through and one flag is enough for the pair.
    m_client->message(m_audioManager, audioRoom, {}, [this, room, videoRoom](const JanusClient::Answer&) {
        m_client->message(m_videoManager, videoRoom, {}, [this, room](const JanusClient::Answer&) {
            const auto it = m_rooms.find(room);
            // closeRooms() may have removed the entry while the requests were under way; its
            // waiting steps went with it.
            if (it == m_rooms.end()) {
                return;
            }
            it->open = true;
            // The list is taken out before it is run, as a step may call whenOpen() or
            // closeRooms() and change the entry. With open already set, a step added meanwhile
            // runs at once instead of joining a list nobody reads again.
            const QList<std::function<void()>> waiting = std::exchange(it->waiting, {});
            for (const auto& step : waiting) {
                step();
            }
        });
    });
    return room;
}

// Runs the step now when the room is open, otherwise after it opens, in the order the steps were
// given. For an unknown or closed room the step is discarded without notice, so its caller's
// callback is not called.
void ConferenceMedia::whenOpen(qint64 room, std::function<void()> step)
{
    const auto it = m_rooms.find(room);
    if (it == m_rooms.end()) {
        return;
    }
    if (it->open) {
        step();
    } else {
        it->waiting.append(std::move(step));
    }
}

void ConferenceMedia::closeRooms(qint64 room)
{
    // Removing the entry first discards the steps still waiting. The legs of the participants are
    // not touched here; they end with leave().
    m_rooms.remove(room);
    const QJsonObject destroy{{QStringLiteral("request"), QStringLiteral("destroy")},
                              {QStringLiteral("room"), room}};
    m_client->message(m_audioManager, destroy, {}, {});
    m_client->message(m_videoManager, destroy, {}, {});
}

void ConferenceMedia::mute(qint64 room, qint32 user, bool muted)
{
    // Sent on the manager handle, not on the user's own. The id matches because joinAudio() joins
    // each participant under the user id.
    m_client->message(m_audioManager,
                      {{QStringLiteral("request"), muted ? QStringLiteral("mute") : QStringLiteral("unmute")},
                       {QStringLiteral("room"), room},
                       {QStringLiteral("id"), user}},
                      {}, {});
}

// Must come before the user's first leg: without this entry negotiate() finds no leg, gives the
// new handle back and reports nothing.
void ConferenceMedia::enter(qint64 callId, qint32 user)
{
    m_legs.insert({callId, user}, Legs());
}

void ConferenceMedia::leave(qint64 callId, qint32 user)
{
    // The legs are taken out of the map before the handles are released, so callbacks still under
    // way find nothing and stop. A leg whose attach is pending has no handle yet; negotiate()
    // releases that one when it arrives.
    const Legs gone = m_legs.take({callId, user});
    detach(gone.audio);
    detach(gone.publisher);
    for (const Leg& leg : gone.subscriptions) {
        detach(leg);
    }
}

void ConferenceMedia::detach(const Leg& leg)
{
    // A handle of 0 marks a leg that was never attached, and there is nothing to release.
    if (leg.handle != 0) {
        m_client->detach(leg.handle);
    }
}

// The pointer holds only until the map changes, so it must not be kept across a request. Callbacks
// capture the call and user ids and look the legs up again.
ConferenceMedia::Legs* ConferenceMedia::legsOf(qint64 callId, qint32 user)
{
    const auto it = m_legs.find({callId, user});
    return it != m_legs.end() ? &it.value() : nullptr;
}

const ConferenceMedia::Leg* ConferenceMedia::subscriptionOf(qint64 callId, qint32 user,
                                                            qint32 subscriptionId) const
{
    const auto legs = m_legs.constFind({callId, user});
    if (legs == m_legs.cend()) {
        return nullptr;
    }
    const auto it = legs->subscriptions.constFind(subscriptionId);
    return it != legs->subscriptions.cend() ? &it.value() : nullptr;
}

// The client offers and the server answers; answered gets that answer as a payload. It is not
// called when the user has left or the server refuses, and a refusal goes to note().
void ConferenceMedia::joinAudio(qint64 callId, qint32 user, qint64 room, const QString& offer,
                                const AudioJoin& join, Answered answered)
{
    QJsonObject body{{QStringLiteral("request"), QStringLiteral("join")},
                     {QStringLiteral("room"), room},
                     {QStringLiteral("id"), user},
                     {QStringLiteral("muted"), join.muted}};
    // The two speech detection settings are sent only when positive; otherwise the room's own
    // values apply.
    if (join.levelAverage > 0) {
        body.insert(QStringLiteral("audio_level_average"), join.levelAverage);
    }
    if (join.activePackets > 0) {
        body.insert(QStringLiteral("audio_active_packets"), join.activePackets);
    }
    const QString sdp = offer;
    whenOpen(room, [this, callId, user, sdp, body, answered] {
        negotiate(
            callId, user, [](Legs& legs) { return &legs.audio; }, QString::fromLatin1(AudioPlugin), body,
            jsepOf(QStringLiteral("offer"), sdp),
            [answered](const QJsonObject&, const QJsonObject& jsep) { answered(payloadOf(jsep)); });
    });
}

// Joins the video room and publishes in one request. The user id becomes the feed id, which is
// what subscribe(), switchSubscription() and offerStreams() name as the publisher.
void ConferenceMedia::publish(qint64 callId, qint32 user, qint64 room, const QString& offer,
                              Answered answered)
{
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("joinandconfigure")},
                           {QStringLiteral("ptype"), QStringLiteral("publisher")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("id"), user}};
    const QJsonObject jsep = jsepOf(QStringLiteral("offer"), offer);
    whenOpen(room, [this, callId, user, body, jsep, answered] {
        negotiate(
            callId, user, [](Legs& legs) { return &legs.publisher; }, QString::fromLatin1(VideoPlugin), body,
            jsep, [answered](const QJsonObject&, const QJsonObject& answer) { answered(payloadOf(answer)); });
    });
}

// True from the moment the handle is there, even before the server has answered the offer. It is
// also the condition under which republish() does anything.
bool ConferenceMedia::publisherAttached(qint64 callId, qint32 user) const
{
    const auto legs = m_legs.constFind({callId, user});
    return legs != m_legs.cend() && legs->publisher.handle != 0;
}

// Renegotiates on the existing publisher handle, with no wait for the room, since a handle is only
// attached after it opened. answered gets the server's answer and the mids that are new: with
// ["1"] before and ["1", "2"] after, added is ["2"].
void ConferenceMedia::republish(qint64 callId, qint32 user, const QString& offer,
                                std::function<void(const QString& answer, const QStringList& added)> answered)
{
    const Legs* sender = legsOf(callId, user);
    if (sender == nullptr || sender->publisher.handle == 0) {
        return;
    }
    // Copied now, because the callback overwrites the leg's list before it compares.
    const QStringList before = sender->publisher.videoMids;
    m_client->message(sender->publisher.handle, {{QStringLiteral("request"), QStringLiteral("configure")}},
                      jsepOf(QStringLiteral("offer"), offer),
                      [this, callId, user, before, answered](const JanusClient::Answer& answer) {
                          Legs* still = legsOf(callId, user);
                          if (still == nullptr) {
                              return;
                          }
                          if (!answer.error.isEmpty() || answer.jsep.isEmpty()) {
                              note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                              return;
                          }
                          takeVideoMids(still->publisher, answer.data);
                          QStringList added;
                          for (const QString& mid : std::as_const(still->publisher.videoMids)) {
                              if (!before.contains(mid)) {
                                  added.append(mid);
                              }
                          }
                          answered(payloadOf(answer.jsep), added);
                      });
}

// Here the roles are reversed: no description is sent, the server makes the offer, and the
// client's answer comes back through startSubscription().
void ConferenceMedia::subscribe(qint64 callId, qint32 user, qint32 subscriptionId, qint64 room,
                                qint32 publisher, Answered offered)
{
    Legs* subscriber = legsOf(callId, user);
    if (subscriber == nullptr) {
        return;
    }
    // The leg is registered before the attach, so that the locator finds it later and candidates
    // arriving early have a place to wait.
    subscriber->subscriptions.insert(subscriptionId, Leg());
    const QJsonObject body{
        {QStringLiteral("request"), QStringLiteral("join")},
        {QStringLiteral("ptype"), QStringLiteral("subscriber")},
        {QStringLiteral("room"), room},
        {QStringLiteral("streams"), QJsonArray{QJsonObject{{QStringLiteral("feed"), publisher}}}}};
    negotiate(
        callId, user,
        [subscriptionId](Legs& legs) {
            // Gives null once the subscription has been dropped, and negotiate() then releases the
            // handle or ignores the answer.
            const auto it = legs.subscriptions.find(subscriptionId);
            return it != legs.subscriptions.end() ? &it.value() : nullptr;
        },
        QString::fromLatin1(VideoPlugin), body, {},
        [offered](const QJsonObject&, const QJsonObject& offer) { offered(payloadOf(offer)); });
}

bool ConferenceMedia::subscriptionAttached(qint64 callId, qint32 user, qint32 subscriptionId) const
{
    const Leg* leg = subscriptionOf(callId, user, subscriptionId);
    return leg != nullptr && leg->handle != 0;
}

void ConferenceMedia::startSubscription(qint64 callId, qint32 user, qint32 subscriptionId,
                                        const QString& answer)
{
    // Sends the client's answer to the offer subscribe() obtained, which lets the media flow.
    // Without an attached leg there was no offer to answer, and the call does nothing.
    if (const Leg* leg = subscriptionOf(callId, user, subscriptionId); leg != nullptr && leg->handle != 0) {
        m_client->message(leg->handle, {{QStringLiteral("request"), QStringLiteral("start")}},
                          jsepOf(QStringLiteral("answer"), answer), {});
    }
}

void ConferenceMedia::dropSubscription(qint64 callId, qint32 user, qint32 subscriptionId)
{
    if (Legs* subscriber = legsOf(callId, user)) {
        // Taking the leg out first makes a negotiation still under way find nothing. An unknown id
        // yields an empty leg, which detach() passes over.
        detach(subscriber->subscriptions.take(subscriptionId));
    }
}

// Points an existing subscription at another publisher without a new offer and answer: the
// subscriber keeps its own mids and only their source changes.
void ConferenceMedia::switchSubscription(qint64 callId, qint32 user, qint32 subscriptionId, qint32 publisher,
                                         std::function<void()> switched)
{
    const Leg* leg = subscriptionOf(callId, user, subscriptionId);
    const Legs* feed = legsOf(callId, publisher);
    if (leg == nullptr || feed == nullptr) {
        return;
    }
    QJsonArray streams;
    // Streams are paired by position, as far as both sides have one. A subscription with ["0",
    // "1"] and a publisher with ["1"] give a single entry: the publisher's "1" into the
    // subscriber's "0".
    for (qsizetype i = 0; i < std::min(leg->videoMids.size(), feed->publisher.videoMids.size()); ++i) {
        streams.append(QJsonObject{{QStringLiteral("feed"), publisher},
                                   {QStringLiteral("mid"), feed->publisher.videoMids[i]},
                                   {QStringLiteral("sub_mid"), leg->videoMids[i]}});
    }
    m_client->message(
        leg->handle,
        {{QStringLiteral("request"), QStringLiteral("switch")}, {QStringLiteral("streams"), streams}}, {},
        [switched](const JanusClient::Answer&) { switched(); });
}

// Asks for one quality layer of the subscribed video. done tells whether the server accepted the
// request, not that the layer already arrives; without an attached leg it is not called.
void ConferenceMedia::switchSubstream(qint64 callId, qint32 user, qint32 subscriptionId, qint32 spatial,
                                      qint32 temporal, std::function<void(bool taken)> done)
{
    const Leg* leg = subscriptionOf(callId, user, subscriptionId);
    if (leg == nullptr || leg->handle == 0) {
        return;
    }
    m_client->message(
        leg->handle,
        {{QStringLiteral("request"), QStringLiteral("configure")},
         {QStringLiteral("substream"), spatial},
         {QStringLiteral("temporal"), temporal}},
        {}, [this, callId, user, subscriptionId, spatial, done](const JanusClient::Answer& answer) {
            // An answer without an error is not enough: the server must also confirm with
            // configured "ok". For subscription 7 and layer 2 the note then reads "substream 7 2
            // configured".
            const bool taken =
                answer.error.isEmpty() &&
                answer.data.value(QStringLiteral("configured")).toString() == QLatin1String("ok");
            note(QStringLiteral("substream %1 %2 %3")
                     .arg(subscriptionId)
                     .arg(spatial)
                     .arg(taken ? QStringLiteral("configured") : QStringLiteral("refused: ") + answer.error),
                 callId, user);
            done(taken);
        });
}

// Adds streams of the publisher to a subscription that is already attached. This changes the
// session, so the server replies with a new offer, handed on through offered. The mids are those
// of the publisher, such as the added ones republish() reports.
void ConferenceMedia::offerStreams(qint64 callId, qint32 user, qint32 subscriptionId, qint32 publisher,
                                   const QStringList& mids, Answered offered)
{
    const Leg* leg = subscriptionOf(callId, user, subscriptionId);
    if (leg == nullptr || leg->handle == 0) {
        return;
    }
    QJsonArray streams;
    for (const QString& mid : mids) {
        streams.append(QJsonObject{{QStringLiteral("feed"), publisher}, {QStringLiteral("mid"), mid}});
    }
    m_client->message(
        leg->handle,
        {{QStringLiteral("request"), QStringLiteral("subscribe")}, {QStringLiteral("streams"), streams}}, {},
        [this, callId, user, offered](const JanusClient::Answer& answer) {
            if (legsOf(callId, user) == nullptr || answer.jsep.isEmpty()) {
                note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                return;
            }
            offered(payloadOf(answer.jsep));
        });
}

// Returns false only when there is no such leg. True means the candidate was accepted, either sent
// on or kept until the leg is negotiated. subscriptionId counts only for a subscription leg.
bool ConferenceMedia::candidate(qint64 callId, qint32 user, LegKind kind, qint32 subscriptionId,
                                const QString& payload)
{
    Legs* legs = legsOf(callId, user);
    Leg* leg = nullptr;
    if (legs != nullptr && kind == LegKind::Audio) {
        leg = &legs->audio;
    } else if (legs != nullptr && kind == LegKind::Publisher) {
        leg = &legs->publisher;
    } else if (legs != nullptr) {
        const auto it = legs->subscriptions.find(subscriptionId);
        leg = it != legs->subscriptions.end() ? &it.value() : nullptr;
    }
    if (leg == nullptr) {
        return false;
    }
    const QJsonObject candidate = QJsonDocument::fromJson(payload.toUtf8()).object();
    // Queued first and flushed after, so a new candidate cannot overtake older ones still waiting.
    leg->candidates.append({candidate.value(QStringLiteral("sdpCandidateAttribute")).toString(),
                            candidate.value(QStringLiteral("sdpMediaIndex")).toInt()});
    flushCandidates(*leg);
    return true;
}

// The common path of the legs that joinAudio(), publish() and subscribe() set up: attach a handle,
// send the request, then pass the answer on. The leg is described by a locator instead of a
// pointer, because it can vanish or move between these steps and has to be found anew each time.
void ConferenceMedia::negotiate(qint64 callId, qint32 user, Locate locate, const QString& plugin,
                                const QJsonObject& body, const QJsonObject& jsep, Negotiated doneWith)
{
    m_client->attach(plugin, [this, callId, user, locate, body, jsep, doneWith](qint64 handle) {
        Legs* found = legsOf(callId, user);
        Leg* leg = found != nullptr ? locate(*found) : nullptr;
        // The leg may have gone while the attach was under way. The handle then has no owner, and
        // leave() could not have released it, so it is released here.
        if (leg == nullptr || handle == 0) {
            if (handle != 0) {
                m_client->detach(handle);
            }
            return;
        }
        // Stored before the request is sent, so that leave() or dropSubscription() can release it
        // from now on.
        leg->handle = handle;
        m_client->message(handle, body, jsep,
                          [this, callId, user, locate, doneWith](const JanusClient::Answer& answer) {
                              Legs* still = legsOf(callId, user);
                              Leg* leg = still != nullptr ? locate(*still) : nullptr;
                              if (leg == nullptr) {
                                  return;
                              }
                              if (!answer.error.isEmpty()) {
                                  note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                                  return;
                              }
                              takeVideoMids(*leg, answer.data);
                              // Set before doneWith, so candidates that come in while it runs are
                              // sent instead of queued.
                              leg->negotiated = true;
                              doneWith(answer.data, answer.jsep);
                              // doneWith is the caller's code and may end the leg, so it is looked
                              // up once more before the waiting candidates are sent.
                              if (Legs* after = legsOf(callId, user)) {
                                  if (Leg* ready = locate(*after)) {
                                      flushCandidates(*ready);
                                  }
                              }
                          });
    });
}

// Both conditions are needed: without a handle there is no address to send to, and before the
// server has answered the request the leg's session is not set up. Candidates held back stay
// queued in order.
void ConferenceMedia::flushCandidates(Leg& leg)
{
    if (leg.handle == 0 || !leg.negotiated) {
        return;
    }
    // Emptying the queue as it is taken ensures that each candidate is sent once, however often
    // this is called.
    const QList<std::pair<QString, qint32>> waiting = std::exchange(leg.candidates, {});
    for (const auto& [text, index] : waiting) {
        m_client->trickle(leg.handle, text, index);
    }
}

void ConferenceMedia::onMediaUp(qint64 handle)
{
    // Only publisher legs are searched, so media coming up on an audio or subscription handle is
    // ignored. The key holds the call id and the user, which publishing() passes on.
    for (auto it = m_legs.cbegin(); it != m_legs.cend(); ++it) {
        if (it->publisher.handle == handle) {
            emit publishing(it.key().first, it.key().second);
            return;
        }
    }
}

// Reports who starts and stops talking, from the events that audiolevel_event turns on in
// openRooms(). Events of the video room lack the "audiobridge" field, give an empty name and end
// at the check below.
void ConferenceMedia::onRoomEvent(qint64, const QJsonObject& data)
{
    const QString what = data.value(QStringLiteral("audiobridge")).toString();
    const bool talks = what == QLatin1String("talking");
    if (!talks && what != QLatin1String("stopped-talking")) {
        return;
    }
    // The id is the user id, as joinAudio() set it. The call is not known here, so listeners get
    // the room number returned by openRooms().
    emit talking(data.value(QStringLiteral("room")).toInteger(),
                 qint32(data.value(QStringLiteral("id")).toInteger()), talks);
}

} // namespace cvd::devserver
