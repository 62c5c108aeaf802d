/*
 * Switches recording on the connections of the active call: the single connection of a one-to-one
 * call, or in a conference the audio room, the published video and a chosen participant's video.
 * The participant is remembered in m_recordedParticipant instead of its subscription, so
 * recordSubscription can start recording once a subscription for that participant exists.
 * m_recording holds the last announced state, and updateRecording emits a signal only when the
 * connections' modes differ from it.
 */
#include "calls/callsengine.h"
#include "calls/logcategories.h"
#include "core/applog.h"

namespace cvd::calls {

namespace {

// Record modes of the connections: the audio room, the published video, a subscribed video, a
// one-to-one call.
constexpr qint32 RecordOff = -1;
// Zero is a real mode, so whether something records must be tested against RecordOff, not by truth
// value.
constexpr qint32 RecordAudioRoom = 0;
constexpr qint32 RecordPublishedVideo = 1;
constexpr qint32 RecordSubscribedVideo = 2;
constexpr qint32 RecordOneToOne = 3;

// True when the connection records in the mode afterwards.
bool switchRecordMode(RtcProxy& proxy, qint32 mode, const QString& locationPath)
{
    // A refused switch still counts as success when the proxy is already in the wanted mode, for
    // example when recording that is off is switched off again.
    return proxy.setRecordMode(mode, false, locationPath) || proxy.recordMode() == mode;
}

} // namespace

// Works only while the call is ACTIVE, for switching off as well; in other states it returns false
// and changes nothing.
bool CallsEngine::setRecordingEnabled(bool enabled, const QString& locationPath)
{
    const CallEntity& record = currentCall();
    if (record.state() != CallStates::ACTIVE) {
        return false;
    }
    if (!record.isMultiparty()) {
        const bool recorded =
            switchRecordMode(m_oneToOneRtc, enabled ? RecordOneToOne : RecordOff, locationPath);
        updateRecording();
        return recorded;
    }
    const bool recorded =
        switchRecordMode(m_audioRoomRtc, enabled ? RecordAudioRoom : RecordOff, locationPath);
    // The result is not used: in a conference the audio room alone decides what the caller is
    // told.
    switchRecordMode(m_videoPublishRtc, enabled ? RecordPublishedVideo : RecordOff, locationPath);
    // Stopping the conference also stops the chosen participant and forgets it, so a later
    // subscription is not recorded.
    if (!enabled && !m_recordedParticipant.isNull()) {
        setParticipantRecordingEnabled(m_recordedParticipant, false, QString());
    }
    updateRecording();
    return recorded;
}

// Only the one-to-one connection and the audio room count. Recorded video, published or
// subscribed, does not make this true.
bool CallsEngine::isRecording() const
{
    return m_oneToOneRtc.recordMode() != RecordOff || m_audioRoomRtc.recordMode() != RecordOff;
}

// Has to run after the modes were switched, since it reads them back from the connections.
void CallsEngine::updateRecording()
{
    if (isRecording() != m_recording) {
        m_recording = !m_recording;
        emit recordingChanged(m_recording);
    }
}

void CallsEngine::setRecordingEnabled(tsubscriptionid subscriptionId, bool enabled,
                                      const QString& locationPath)
{
    setSubscriptionRecordingEnabled(subscriptionId, enabled, locationPath);
}

void CallsEngine::setRecordingEnabled(const base::CallParticipantId& participantId, bool enabled,
                                      const QString& locationPath)
{
    setParticipantRecordingEnabled(participantId, enabled, locationPath);
}

// Silent for a one-to-one or inactive call; only a missing subscription is logged. It leaves the
// recording signal alone, as isRecording does not look at subscriptions.
void CallsEngine::setSubscriptionRecordingEnabled(tsubscriptionid subscriptionId, bool enabled,
                                                  const QString& locationPath)
{
    const CallEntity& record = currentCall();
    if (!record.isMultiparty() || record.state() != CallStates::ACTIVE) {
        return;
    }
    RtcProxy* proxy = subscriptionRtc(subscriptionId);
    if (proxy == nullptr) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("setSubscriptionRecordingEnabled() video subscription is not found ( "
                           "[subscriptionId] = %1 )")
                .arg(subscriptionId));
        return;
    }
    proxy->setRecordMode(enabled ? RecordSubscribedVideo : RecordOff, false, locationPath);
}

// One participant is remembered at a time. Enabling B while A is recorded first stops A's
// subscription, then starts B's.
void CallsEngine::setParticipantRecordingEnabled(const base::CallParticipantId& participant, bool enabled,
                                                 const QString& locationPath)
{
    if (participant.isNull()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "setParticipantRecordingEnabled()  participant id is null");
        return;
    }
    const CallEntity& record = currentCall();
    if (participant != m_recordedParticipant) {
        if (enabled && !m_recordedParticipant.isNull()) {
            if (const tsubscriptionid previous = record.subscriptionOf(m_recordedParticipant)) {
                setSubscriptionRecordingEnabled(previous, false, QString());
            }
        }
    } else if (enabled) {
        // This participant is chosen already; the call returns and a different path is not taken
        // over.
        return;
    }
    // A zero id means no subscription at the moment. The participant is still remembered below,
    // and recordSubscription can begin once there is one.
    if (const tsubscriptionid subscriptionId = record.subscriptionOf(participant)) {
        setSubscriptionRecordingEnabled(subscriptionId, enabled, locationPath);
    }
    m_recordedParticipant = enabled ? participant : base::CallParticipantId();
}

void CallsEngine::recordSubscription(tsubscriptionid subscriptionId)
{
    // The user may have stopped recording, or the subscription moved on, since it was asked.
    if (m_recordedParticipant.isNull() ||
        currentCall().subscriptionParticipant(subscriptionId) != m_recordedParticipant) {
        return;
    }
    if (RtcProxy* proxy = subscriptionRtc(subscriptionId)) {
        // Uses the audio room's location, so the video is recorded to the same place as the sound.
        proxy->setRecordMode(RecordSubscribedVideo, false, m_audioRoomRtc.recordLocation());
    }
}

} // namespace cvd::calls
