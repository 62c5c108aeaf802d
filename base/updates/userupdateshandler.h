#pragma once

#include "base/context/contextmember.h"
#include "base/generated/abstractuserupdateshandler.h"
#include "base/updates/persiststreamhandler.h"
#include "core/loglevel.h"
#include "rpc/rpcsenderincontext.h"
#include "tl/core/tlptr.h"

namespace tl::updates {
class TLUserUpdate;
class TLUserDifference;
class TLUserState;
class TL_userDifference;
class TL_userDifferenceEmpty;
class TL_userDifferenceSlice;
class TL_userState;
class TL_userUpdates;
class TL_userUpdatesShort;
} // namespace tl::updates

namespace tl {
class TLChatParticipant;
class TLMentionedUserEntities;
class TLMessageAction;
class TL_messageActionConferenceCallCreated;
class TLMessage;
class TLPeer;
class TL_messageService;
} // namespace tl

namespace tl::core {
template <typename T> class TLptrVector;
template <typename T> class TLvector;
class TLint;
} // namespace tl::core

namespace tl::anonymous {
class TLAnonymousConversationParticipant;
}

namespace cvd::base {

namespace anonymous {
class CVAnonymousChat;
}
namespace meetings {
class ScheduledCall;
}

// The user stream's schema types; the peers its updates mention come with them.
struct UserStream
{
    using Update = tl::updates::TLUserUpdate;
    using Updates = tl::updates::TL_userUpdates;
    using UpdatesShort = tl::updates::TL_userUpdatesShort;
    using Difference = tl::updates::TLUserDifference;
    using DifferenceSlice = tl::updates::TL_userDifferenceSlice;
    using DifferenceFull = tl::updates::TL_userDifference;
    using DifferenceEmpty = tl::updates::TL_userDifferenceEmpty;
    using State = tl::updates::TL_userState;
    using Entities = tl::Ptr<tl::TLMentionedUserEntities>;

    template <typename Carrier> static const Entities& entities(const Carrier& carrier)
    {
        return carrier.mentionedUserEntities;
    }
};

struct ScheduledCallKey;
class CVBusinessProfile;
class CVChat;
class CVConversationPeer;
class CVPhotoMediaCollection;
class CVPeerData;
class CVUser;
class HistoryMessage;
struct PeerId;

// The user stream of one organization context: messages, conversations, contacts, users,
// scheduled calls and meetings, business profiles, bots and notification settings, applied to
// the context's registry in sequence order.
class UserUpdatesHandler : public PersistStreamHandler<UserStream>,
                           public AbstractUserUpdatesHandler,
                           public ContextMember,
                           public rpc::RpcSenderInContext
{
public:
    explicit UserUpdatesHandler(Context* context);
    ~UserUpdatesHandler() override;

    IOrganizationContext* context() const override;

    void resetState() override;
    AsyncOp sendStateRequest() override;
    AsyncOp sendDifferenceRequest() override;
    void clearPending() override;

    void processUpdate(const tl::Ptr<tl::updates::TLUserUpdate>& update) override;

    void onUpdatesDifferenceError(const Error& error);
    void onUpdatesState(const tl::updates::TLUserState& state);
    void onUpdatesStateError(const Error& error);

    // A service message's action, applied before the message joins its history.
    void messageAction(tl::TL_messageService& message);

    using AbstractUserUpdatesHandler::process;
    void process(tl::updates::TL_userUpdateUserPhoto& update) override;
    void process(tl::updates::TL_userUpdateUserPhone& update) override;
    void process(tl::updates::TL_userUpdateUserJoined& update) override;
    void process(tl::updates::TL_userUpdateUserInfo& update) override;
    void process(tl::updates::TL_userUpdateUserDeleted& update) override;
    void process(tl::updates::TL_userUpdateUserBlocked& update) override;
    void process(tl::updates::TL_userUpdateUnassignContactGroup& update) override;
    void process(tl::updates::TL_userUpdateStatusPrivacyChanged& update) override;
    void process(tl::updates::TL_userUpdateScheduledMeetingStarted& update) override;
    void process(tl::updates::TL_userUpdateScheduledCallStarted& update) override;
    void process(tl::updates::TL_userUpdateScheduledCallExpired& update) override;
    void process(tl::updates::TL_userUpdateResetNotifySettings& update) override;
    void process(tl::updates::TL_userUpdateRequestScheduledMeeting& update) override;
    void process(tl::updates::TL_userUpdateRequestScheduledCall& update) override;
    void process(tl::updates::TL_userUpdateReadHistory& update) override;
    void process(tl::updates::TL_userUpdateNotifySettings& update) override;
    void process(tl::updates::TL_userUpdateNotifyScheduledMeeting& update) override;
    void process(tl::updates::TL_userUpdateNotifyScheduledCall& update) override;
    void process(tl::updates::TL_userUpdateNewRecentCall& update) override;
    void process(tl::updates::TL_userUpdateNewMessage& update) override;
    void process(tl::updates::TL_userUpdateNewContactGroup& update) override;
    void process(tl::updates::TL_userUpdateMessageReactions& update) override;
    void process(tl::updates::TL_userUpdateHideMessages& update) override;
    void process(tl::updates::TL_userUpdateEmpty& update) override;
    void process(tl::updates::TL_userUpdateEditMessage& update) override;
    void process(tl::updates::TL_userUpdateEditContactGroup& update) override;
    void process(tl::updates::TL_userUpdateEditContact& update) override;
    void process(tl::updates::TL_userUpdateDraftChanged& update) override;
    void process(tl::updates::TL_userUpdateDeleteMessages& update) override;
    void process(tl::updates::TL_userUpdateDeleteHistory& update) override;
    void process(tl::updates::TL_userUpdateDeleteConversation& update) override;
    void process(tl::updates::TL_userUpdateDeleteContactGroup& update) override;
    void process(tl::updates::TL_userUpdateConversationToken& update) override;
    void process(tl::updates::TL_userUpdateConversationRole& update) override;
    void process(tl::updates::TL_userUpdateConversationParticipants& update) override;
    void process(tl::updates::TL_userUpdateContactLink& update) override;
    void process(tl::updates::TL_userUpdateChatHistoryVisibility& update) override;
    void process(tl::updates::TL_userUpdateChannelSignatures& update) override;
    void process(tl::updates::TL_userUpdateChannelListed& update) override;
    void process(tl::updates::TL_userUpdateChannelLiked& update) override;
    void process(tl::updates::TL_userUpdateChannelFavorite& update) override;
    void process(tl::updates::TL_userUpdateChannelDeleted& update) override;
    void process(tl::updates::TL_userUpdateChangeScheduledMeetingInvitationToken& update) override;
    void process(tl::updates::TL_userUpdateCancelScheduledMeeting& update) override;
    void process(tl::updates::TL_userUpdateCancelScheduledCall& update) override;
    void process(tl::updates::TL_userUpdateCallToken& update) override;
    void process(tl::updates::TL_userUpdateCallAccepted& update) override;
    void process(tl::updates::TL_userUpdateBusinessScheduleChanged& update) override;
    void process(tl::updates::TL_userUpdateBusinessProfilePhotoChanged& update) override;
    void process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved& update) override;
    void process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoAdded& update) override;
    void process(tl::updates::TL_userUpdateBusinessInfoChanged& update) override;
    void process(tl::updates::TL_userUpdateBusinessAvailabilityChanged& update) override;
    void process(tl::updates::TL_userUpdateBotStopped& update) override;
    void process(tl::updates::TL_userUpdateBotStarted& update) override;
    void process(tl::updates::TL_userUpdateAvailabilityStatus& update) override;
    void process(tl::updates::TL_userUpdateAssignContactGroup& update) override;
    void process(tl::updates::TL_userUpdateAnonymousConversationParticipants& update) override;
    void process(tl::updates::TL_userUpdateAnonymousChatStateChanged& update) override;
    void process(tl::updates::TL_userUpdateAnonymousChatMetadataChanged& update) override;
    void process(tl::updates::TL_userUpdateAlias& update) override;
    void process(tl::updates::TL_userUpdateAcceptScheduledMeetingRequest& update) override;
    void process(tl::updates::TL_userUpdateAcceptScheduledCallRequest& update) override;

protected:
    void writeLog(LogLevel level, quint8 verbosity, const QString& text) const override;
    // The mentioned peers join the registry.
    void addEntities(const tl::Ptr<tl::TLMentionedUserEntities>& peers) override;

private:
    // The registered user of the id; a kind's not-found line when it has one.
    CVUser* findUser(qint32 id, const char* kind) const;
    void queuePeerUpdate(CVPeerData* peer, quint32 flags) const;
    // A user's loaded business profile and gallery; the kind's not-found lines when it has them.
    CVBusinessProfile* loadedProfile(qint32 userId, const char* kind) const;
    CVPhotoMediaCollection* profileGallery(qint32 userId, const char* kind) const;
    void setBotStarted(qint32 botId, bool started, const char* notFound);
    // The server's copy of a sent message gives it its key; the registered message results.
    HistoryMessage* confirmSentMessage(HistoryMessage* message, tl::TLMessage& confirmed);
    void removeNotifications(const PeerId& peer, qint32 maxMessageId) const;
    // A deleted conversation: no notifications, not open, its history cleared.
    void forgetConversation(CVPeerData* peer, const char* noHistory);
    // The stored version is below the update's; otherwise the kind's old-version line.
    bool isNewer(const CVConversationPeer* conversation, qint32 version, const char* kind) const;
    // The conversation of an action when it is known and older than the version.
    template <typename Conversation>
    Conversation* actionTarget(Conversation* conversation, qint32 version, const char* action,
                               const char* notFound) const;
    void deleteChatUsers(CVChat* chat, const QList<tl::Ptr<tl::TLChatParticipant>>& removed);
    void deleteAnonymousParticipants(
        anonymous::CVAnonymousChat* chat,
        const QList<tl::Ptr<tl::anonymous::TLAnonymousConversationParticipant>>& removed);
    // The call and conference actions; false for an action of no other kind.
    bool callAction(const PeerId& peerId, tl::TLMessageAction& action);
    void endConferenceCall(const PeerId& peerId, qint64 callId);
    void conferenceCallCreated(const PeerId& peerId, tl::TL_messageActionConferenceCallCreated& created);
    void loadConferenceCalls();
    // Deleting and hiding alike: the messages stay in their history, marked deleted.
    void deleteMessages(const tl::Ptr<tl::TLPeer>& peer, const tl::core::TLvector<tl::core::TLint>& ids);
    // The registered scheduled call, or null after the kind's "call not found" line.
    meetings::ScheduledCall* knownScheduledCall(const ScheduledCallKey& key, const char* kind) const;
};

} // namespace cvd::base
