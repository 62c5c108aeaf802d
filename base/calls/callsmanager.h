#pragma once

#include "base/calls/callcontrol.h"
#include "base/calls/callentity.h"
#include "base/calls/callsignaling.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"

#include <QObject>
#include <QString>

namespace cvd::calls {

class CallWatcher;

// The process-wide calls manager: one current call, the signaling the server delivers for it
// (CallSignaling, the update handlers' side), the user's operations (CallControl, the screens'
// side) and what the engine tells of its media. The engine that drives the real-time connections
// implements the operations and installs itself; until then there is no instance and the callers
// skip the hand-over. The state change, the watchers and the peer update of the call's chat live
// here. GUI thread only.
class CallsManager : public QObject, public CallSignaling, public CallControl
{
    Q_OBJECT

public:
    ~CallsManager() override;

    CallsManager(const CallsManager&) = delete;
    CallsManager& operator=(const CallsManager&) = delete;

    // Null while no engine is installed.
    static CallsManager* instance();
    // Not owned; the engine installs itself and removes itself with null.
    static void setInstance(CallsManager* manager);

    const CallEntity& currentCall() const { return m_currentCall; }
    // The installed manager's current call; null while none is installed.
    static const CallEntity* installedCall();

    // Moves the call; every watcher hears of a change, then the engine's entry actions run and
    // the call-state change of the call's peer is queued in its context.
    void setCallState(CallStates state) { m_currentCall.setState(state); }

signals:
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer, cvd::rtclib::VideoRendererType type);
    void videoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void audioMuteChanged(bool isMuted);
    void requestToSpeakChanged(bool requested);
    void allowToSpeakChanged(bool allowed);
    void subscriptionVideoMuteChanged(cvd::tsubscriptionid subscriptionId, bool videoMuted);
    void subscriptionVideoSwitched(cvd::tsubscriptionid subscriptionId,
                                   cvd::base::CallParticipantId participantId);
    void subscriptionSubstreamSwitched(cvd::tsubscriptionid subscriptionId,
                                       cvd::CallVideoSubstream substream);
    void subscriptionCreated(cvd::tsubscriptionid subscriptionId);
    void subscriptionRemoved(cvd::tsubscriptionid subscriptionId);
    void subscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                     cvd::rtclib::VideoRendererPtr renderer,
                                     cvd::rtclib::VideoRendererType type);
    void statsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId, QString textReport);
    void recordingChanged(bool recording);

protected:
    CallsManager();

    CallEntity& mutableCall() { return m_currentCall; }
    // The entry actions of a new state, after the watchers.
    virtual void onCallStateChanged(CallStates) {}
    // Queues the call-state change of the call's peer in its context.
    void refreshPeer();

private:
    friend class CallWatcher;
    void notifyStateChanged();

    static void addWatcher(CallWatcher* watcher);
    static void removeWatcher(CallWatcher* watcher);

    CallEntity m_currentCall;
};

} // namespace cvd::calls
