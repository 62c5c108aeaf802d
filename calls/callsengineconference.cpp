#include "base/objects/conferencecall.h"
#include "calls/callsengine.h"
#include "calls/logcategories.h"
#include "core/applog.h"

// Conference calls are not run by this engine yet: what the server says of them is written down
// and left alone, and the current call is not touched.
namespace cvd::calls {

namespace {

void ignored(const char* what, qint64 callId)
{
    AppLog::instance()->write(
        logcat::CallsManager, 2, true, 0,
        QStringLiteral("%1 ignored ( conference calls are not supported; [callId] = %2 )")
            .arg(QLatin1String(what))
            .arg(quint64(callId)));
}

} // namespace

void CallsEngine::signalingConferenceCallJoined(const OrgCallId& id, const QString&)
{
    ignored("signalingConferenceCallJoined()", id.callId);
}

void CallsEngine::signalingConferenceCallAnswerAudio(const OrgCallId& id, const QString&)
{
    ignored("signalingConferenceCallAnswerAudio()", id.callId);
}

void CallsEngine::signalingConferenceCallAnswerVideo(const OrgCallId& id, const QString&)
{
    ignored("signalingConferenceCallAnswerVideo()", id.callId);
}

void CallsEngine::signalingConferenceCallOffer(const OrgCallId& id, const QString&, qint32,
                                               const base::CallParticipantId&)
{
    ignored("signalingConferenceCallOffer()", id.callId);
}

void CallsEngine::signalingAudioConferenceCallCandidate(const OrgCallId& id, const QString&)
{
    ignored("signalingAudioConferenceCallCandidate()", id.callId);
}

void CallsEngine::signalingConferenceCallPublisherCandidate(const OrgCallId& id, const QString&)
{
    ignored("signalingConferenceCallPublisherCandidate()", id.callId);
}

void CallsEngine::signalingConferenceCallSubscriberCandidate(const OrgCallId& id, qint32, const QString&)
{
    ignored("signalingConferenceCallSubscriberCandidate()", id.callId);
}

void CallsEngine::signalingConferenceCallChanged(const OrgCallId& id, const base::ConferenceCallType&)
{
    ignored("signalingConferenceCallChanged()", id.callId);
}

void CallsEngine::signalingConferenceCallCanDrop(qint64 callId)
{
    ignored("signalingConferenceCallCanDrop()", callId);
}

void CallsEngine::joinConferenceCall(const base::JoinableConferenceCall& call, bool)
{
    ignored("joinConferenceCall()", call.call != nullptr ? call.call->callId() : 0);
}

} // namespace cvd::calls
