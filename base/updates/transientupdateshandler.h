#pragma once

#include "base/calls/callstates.h"
#include "base/calls/orgcallid.h"
#include "base/calls/turnconfig.h"
#include "base/context/contextmember.h"
#include "base/generated/abstracttransientupdateshandler.h"
#include "base/objects/peerid.h"
#include "base/updates/updateshandlerbase.h"
#include "base/updates/updatesprocessor.h"
#include "core/asyncop.h"
#include "core/loglevel.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tl::updates {
class TLTransientUpdate;
}
namespace tl::calls {
class TLCallParticipant;
}
namespace tl::calls::conference {
class TLConferencePeer;
}

namespace cvd::base {

class ConferenceCall;
class CVPeerData;

// The transient stream of one organization context: call signaling, conference calls, typing,
// online status, previews, reactions, bot results, counts and scheduled-call starts. The server
// keeps none of it: containers are ordered by useq, and a gap is waited on and then skipped.
// An offer from a user the registry does not hold yet rings once that user is loaded; the
// signaling of its call that comes meanwhile waits with it.
class TransientUpdatesHandler : public UpdatesHandlerBase,
                                public UpdatesProcessor<tl::updates::TLTransientUpdate>,
                                public ContextMember,
                                public AbstractTransientUpdatesHandler
{
public:
    explicit TransientUpdatesHandler(Context* context);
    ~TransientUpdatesHandler() override;

    void onSessionCreated() override;
    bool handle(const tl::Ptr<tl::core::CVLObject>& container) override;
    void onStart() override;
    void onPause() override;
    void onReset() override;

    void processUpdate(const tl::Ptr<tl::updates::TLTransientUpdate>& update) override;
    void onGapTimeout() override { processPending(true); }

    using AbstractTransientUpdatesHandler::process;
    void process(tl::updates::TL_transientUpdateWebPage& update) override;
    void process(tl::updates::TL_transientUpdateVideoDisabled& update) override;
    void process(tl::updates::TL_transientUpdateUserStatus& update) override;
    void process(tl::updates::TL_transientUpdateTyping& update) override;
    void process(tl::updates::TL_transientUpdateTwoStepAuthEnabled& update) override;
    void process(tl::updates::TL_transientUpdateStartScheduledCall& update) override;
    void process(tl::updates::TL_transientUpdateSlowLink& update) override;
    void process(tl::updates::TL_transientUpdateScreenSharingDisabled& update) override;
    void process(tl::updates::TL_transientUpdateScheduledMeetingParticipantChanged& update) override;
    void process(tl::updates::TL_transientUpdateScheduledMeetingParticipantAdded& update) override;
    void process(tl::updates::TL_transientUpdateRequestCallRenegotiation& update) override;
    void process(tl::updates::TL_transientUpdateReactedToMessage& update) override;
    void process(tl::updates::TL_transientUpdateOffer& update) override;
    void process(tl::updates::TL_transientUpdateEmpty& update) override;
    void process(tl::updates::TL_transientUpdateDrop& update) override;
    void process(tl::updates::TL_transientUpdateDeclineCallRenegotiation& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallVideoSwitched& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallVideoSubstreamSwitched& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallVideoSubscribed& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallJoined& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallDrop& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallCreated& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallChanged& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallCandidate& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallAnswerVideo& update) override;
    void process(tl::updates::TL_transientUpdateConferenceCallAnswerAudio& update) override;
    void process(tl::updates::TL_transientUpdateChoiceSubmitResult& update) override;
    void process(tl::updates::TL_transientUpdateChannelParticipantsCount& update) override;
    void process(tl::updates::TL_transientUpdateChannelLikesCount& update) override;
    void process(tl::updates::TL_transientUpdateChannelFavoritesCount& update) override;
    void process(tl::updates::TL_transientUpdateCandidate& update) override;
    void process(tl::updates::TL_transientUpdateCallParticipantStateChanged& update) override;
    void process(tl::updates::TL_transientUpdateCallParticipantDisconnected& update) override;
    void process(tl::updates::TL_transientUpdateCallParticipantConnected& update) override;
    void process(tl::updates::TL_transientUpdateButtonClickResult& update) override;
    void process(tl::updates::TL_transientUpdateAnswer& update) override;
    void process(tl::updates::TL_transientUpdateAcceptCallRenegotiation& update) override;

    // At most this many offers wait for their callers at once, each with at most MaxHeldSignaling
    // updates of its call.
    static constexpr int MaxWaitingOffers = 4;
    static constexpr int MaxHeldSignaling = 64;

private:
    // An offer as the calls manager takes it.
    struct Offer
    {
        calls::OrgCallId id;
        CallTypes callType = CallTypes::Video;
        QString payload;
        QList<calls::TurnConfig> turns;
        bool relayOnly = true;
    };
    // An offer whose caller is being loaded, and its call's signaling that came since.
    struct WaitingOffer
    {
        Offer offer;
        QList<tl::Ptr<tl::updates::TLTransientUpdate>> held;
        AsyncOp request;
    };

    void ring(const Offer& offer) const;
    void waitForCaller(const Offer& offer);
    void onCallerLoaded(qint64 callId);
    // Whether the update is signaling of a call whose offer waits: then it waits with it.
    bool holdsForWaitingOffer(const tl::Ptr<tl::updates::TLTransientUpdate>& update);

    // A conference update's peer key, the peer and the peer's conference call of that id.
    struct ConferencePeer
    {
        PeerId peerId;
        CVPeerData* peer = nullptr;
        ConferenceCall* call = nullptr;
    };
    ConferencePeer conferencePeer(const tl::Ptr<tl::calls::conference::TLConferencePeer>& peer,
                                  qint64 callId) const;
    bool isConferencePeer(const ConferencePeer& found, const char* kind, qint64 callId) const;
    // The trace has the call's version as its last open argument.
    ConferenceCall* participantCall(const ConferencePeer& found, const char* kind, const char* missingPeer,
                                    qint64 callId, qint32 version, const QString& trace) const;
    bool isCurrentCall(qint32 organizationId, qint64 callId) const;
    // One-to-one signaling counts only from the current call's peer, or in a conference from a
    // participant of that call.
    bool isFromCallPeer(const tl::Ptr<tl::calls::TLCallParticipant>& sender) const;
    void answerBotQuery(qint64 randomId) const;
    // One line of "updates::t" with the organization prefix.
    void writeLog(LogLevel level, quint8 verbosity, const QString& text) const;
    // Whether a container of that useq is parked: a stale one is dropped; one far below localSeq
    // starts the sequence again. Kind names the container in the log.
    bool takesSeq(qint64 seq, const QString& kind);
    void queuePeerUpdate(CVPeerData* peer, quint32 flags) const;

    QHash<qint64, WaitingOffer> m_waitingOffers;
};

} // namespace cvd::base
