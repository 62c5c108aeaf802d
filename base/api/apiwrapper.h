#pragma once

#include "base/objects/businessschedule.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl {
class TLInputPeer;
class TLInputPhoto;
class TLInputFile;
class TLInputPhotoCrop;
} // namespace tl

namespace tl::calls::conference {
class TLInputConferencePeer;
}

namespace tl::conversation {
class TLInputChat;
}

namespace tl::core {
class CVLRequest;
}

namespace cvd {
class Error;
}

namespace cvd::base {

class AvailabilityStatus;
class BaseOrgCategory;
class ConferenceCall;
class ConferenceCallParticipant;
class Context;
struct ConferenceCallType;
class CVBusinessAvailability;
class CVBusinessInfo;
class CVChannel;
class CVChat;
class CVConversationPeer;
class CVPeerData;
class CVUser;
class CVUserAction;
class CVUserInfo;
class GiphyMediaOwner;
class InvitationInfo;
struct AuthSession;
struct CallSnapshot;
struct FoundGifs;
struct NavigationState;
struct NotifySettingState;

namespace anonymous {
class CVAnonymousChat;
class CVAnonymousUser;
} // namespace anonymous

namespace meetings {
class ScheduledMeeting;
}

// The input conference peer of a chat or an anonymous chat; null for any other peer.
tl::Ptr<tl::calls::conference::TLInputConferencePeer> inputConferencePeer(const CVPeerData* peer);
// The crop sent with every photo the wrapper sets.
tl::Ptr<tl::TLInputPhotoCrop> autoPhotoCrop();

// The one door through which the screens ask the server for one thing at a time, in the
// context that owns it: each method builds its request, sends it and applies the answer to the
// registry or hands it to the caller's handlers. Failures are logged under "api"; a few show a
// text. Handlers never run after clear() or the wrapper's end. GUI thread only.
class ApiWrapper : public rpc::RpcSenderInContext
{
    Q_DECLARE_TR_FUNCTIONS(ApiWrapper)

public:
    using Done = std::function<void(bool)>;
    using ErrorHandler = std::function<void(const Error&)>;
    using OrgCategories = QList<QSharedPointer<BaseOrgCategory>>;

    explicit ApiWrapper(Context* context);
    ~ApiWrapper() override;

    IOrganizationContext* context() const override;
    Context* owner() const { return m_context; }

    // Cancels every pending request and both single-request slots; later calls send normally.
    void clear();

    // Chats and channels.
    // The creations tell done whether the server made the chat or channel, once its answer came.
    void createChannel(const QString& title, const QString& about, bool restricted, const QString& alias,
                       Done done = {});
    void createChat(const QString& title, const QSet<qint64>& userIds, Done done = {});
    void createPublicChat(const QString& title, const QSet<qint64>& userIds, const QString& alias,
                          Done done = {});

    // Members, deletion, leaving.
    void addConversationUsers(CVConversationPeer* peer, const QSet<qint64>& userIds, Done done = {});
    void deleteAnonymousConversationUsers(anonymous::CVAnonymousChat* chat, anonymous::CVAnonymousUser* user);
    void deleteChannel(CVConversationPeer* peer);
    void clearPeerHistory(CVPeerData* peer);
    void leaveOrganization(bool leaveAnyway, const QString& password);

    // Contacts, blocking, meeting invitations, the business gallery.
    void addContact(qint64 userId, const QString& firstName, const QString& lastName, Done done = {});
    void block(qint64 userId);
    void addParticipantToScheduledMeeting(qint64 meetingId, const QSet<qint64>& userIds);
    void addBusinessProfileGalleryPhoto(const tl::Ptr<tl::TLInputPhoto>& photo);
    void delBusinessProfileGalleryPhoto(qint64 photoId, Done done = {});

    // Staff and membership.
    void editConversationAdmins(CVPeerData* conversation, const QSet<qint64>& userIds, bool makeAdmins,
                                Done done = {});
    void editChatDemocracy(CVPeerData* chat, bool democracy, Done done = {});
    void deleteConversationUsers(CVPeerData* conversation, CVUser* user);
    void deleteConversation(CVPeerData* conversation, qint32 maxId, bool flag);

    // Editing chats and channels; a null photo removes the picture.
    void editConversationTitle(CVPeerData* conversation, const QString& title, Done done = {});
    void editConversationPhoto(CVPeerData* conversation, const tl::Ptr<tl::TLInputPhoto>& photo);
    void editChannelInfo(CVPeerData* channel, const QString& title, const QString& about, Done done = {});
    void editChannelSignatures(CVPeerData* channel, bool enabled);
    void editChatHistoryVisibility(CVPeerData* chat, bool visible);

    // The own business profile; the server's business updates change the stored one. saved runs
    // once the server took the info, failed with its refusal.
    void editBusinessInfo(const CVBusinessInfo& info, std::function<void()> saved = {},
                          ErrorHandler failed = {});
    void upgradeToBusiness(const CVBusinessInfo& info, std::function<void()> saved, ErrorHandler failed);
    void editBusinessProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& photo);
    void editBusinessSchedule(const BusinessSchedule::Items& schedule, Done done = {});

    // Invitation links.
    void getInvitationInfo(const QString& token);
    AsyncOp getCallInvitationInfo(bool isMeeting, const QString& token,
                                  std::function<void(const InvitationInfo&)> onResult, ErrorHandler onError);

    // Contacts and the own profile.
    void deleteContacts(qint32 userId);
    void editContact(qint32 userId, const QString& firstName, const QString& lastName, Done done = {});
    void importContacts(const QString& firstName, const QString& lastName, const QString& phone,
                        const QString& email, Done done = {});
    void editUserInfo(const CVUserInfo& info, Done done = {});

    // Conference participants, meeting end, read status.
    void deleteParticipant(const ConferenceCall& call,
                           const QSharedPointer<ConferenceCallParticipant>& participant);
    void finishScheduledMeeting(qint64 meetingId, std::function<void()> onFinished, ErrorHandler onError);
    // Who has read the message: the readers' ids in the server's order, their users added to the
    // registry first.
    AsyncOp getMessageReadStatus(CVPeerData* conversation, qint32 messageId,
                                 std::function<void(const QList<qint64>&)> onResult = {},
                                 ErrorHandler onError = {});

    // Scheduling, at a start in seconds since the epoch. A scheduled meeting is registered as the
    // user's own and handed over (null for an answer without one); a quick call's chat is
    // registered and handed over with the call's invitation token (null when none is made).
    void scheduleCall(CVPeerData* peer, qint64 start, const QString& title, Done done);
    void scheduleMeeting(qint64 start, const QString& title, const QSet<qint64>& participantIds,
                         const ConferenceCallType& type, bool guestsAllowed,
                         std::function<void(meetings::ScheduledMeeting*)> scheduled, ErrorHandler failed);
    void createQuickCall(const QString& topic, const ConferenceCallType& type,
                         std::function<void(CVChat*, const QString&)> created, ErrorHandler failed);

    // Full info and extended profiles.
    void getFullUser(CVUser* user);
    // The users blocked in the organization, merged into the registry.
    AsyncOp getBlocked(Done done);
    // Users of the organization known by their ids alone (their access hashes are not known yet),
    // merged into the registry; done hears whether the server answered.
    AsyncOp getUsers(const QSet<qint64>& userIds, Done done);
    void getFullConversation(CVConversationPeer* peer);
    // A group chat the registry does not hold, asked by its id and registered; loaded gets the
    // chat, or null when the server gives none.
    AsyncOp loadChat(qint32 chatId, std::function<void(CVChat*)> loaded);
    AsyncOp getExtendedUserProfile(CVUser* user, Done done);
    AsyncOp getExtendedUserProfileOfAnonUser(anonymous::CVAnonymousUser* user, Done done);

    // Business profiles, gallery, availability.
    AsyncOp getBusinessProfile(CVUser* user, Done done);
    AsyncOp getBusinessProfileOfAnonUser(anonymous::CVAnonymousUser* user, Done done);
    void getBusinessGallery(CVUser* user);
    void getBusinessGalleryOfAnonUser(anonymous::CVAnonymousUser* user);
    AsyncOp getBusinessCurrentAvailability(CVUser* user,
                                           std::function<void(const CVBusinessAvailability&)> handler);
    AsyncOp getAvailabilityStatus(CVUser* user, Done done);
    AsyncOp setAvailabilityStatus(const AvailabilityStatus& status);
    void setBusinessAvailability(const CVBusinessAvailability& availability, Done done = {});

    // Bots, spam, unblocking.
    void clickButton(CVPeerData* peer, qint32 botId, qint32 messageId, qint32 buttonId);
    void submitChoice(CVPeerData* peer, qint32 botId, qint32 messageId, const QStringList& items);
    void startBot(qint32 botId);
    void stopBot(qint32 botId);
    void reportSpam(qint32 userId);
    void unblock(qint64 userId);

    // Anonymous groups: a new one registered and handed over (null when the server made none);
    // joining one under a name, by its invitation token or, for a public one, by its id.
    void createGroupAnonymousChat(const QString& title, const QString& ownerName, bool isPublic,
                                  const QString& alias, bool temporaryUsers,
                                  std::function<void(anonymous::CVAnonymousChat*)> done);
    void joinAnonymousConversationByToken(const QString& token, const QString& name, Done done);
    void joinPublicAnonymousConversation(CVPeerData* chat, const QString& name, Done done);
    // The organization's listed channels, registered and handed over in the server's order.
    void getListedChannels(std::function<void(const QList<CVChannel*>&)> loaded, ErrorHandler failed);

    // Organizations the user is not in yet, asked in no organization (a dialog's own wrapper
    // without a context). A registration's authorization goes to the account manager; the
    // categories come with their subcategories by category id.
    void declineInvitation(qint32 organizationId, Done done);
    void registerUser(qint32 organizationId, const QString& firstName, const QString& lastName, Done done);
    void getOrganizationCategories(
        std::function<void(const OrgCategories&, const QMap<qint64, OrgCategories>&)> loaded);
    void requestNewOrganization(const QString& title, const QString& email, qint64 categoryId,
                                qint64 subcategoryId, const QString& firstName, const QString& lastName,
                                Done done);

    // Joining, suspending and resuming.
    void joinConversation(CVPeerData* peer);
    AsyncOp joinConversationByToken(const QString& token, std::function<void()> joined,
                                    std::function<void(const Error&)> failed);
    void suspendAnonymousChat(anonymous::CVAnonymousChat* chat);
    void resumeAnonymousChat(anonymous::CVAnonymousChat* chat);

    // Conference calls.
    void saveCallSnapshot(const tl::Ptr<tl::TLInputFile>& file, const CallSnapshot& snapshot,
                          std::function<void()> saved, std::function<void()> failed);
    void sendConferenceCallInvitation(ConferenceCall* call, const QStringList& phones,
                                      const QStringList& emails);

    // Notification settings, navigation state, typing, profile photo. The kind is that of a
    // PeerId (0 users, 1 chats, 2 channels, 3 e-mail users).
    void resetUserNotifySettings();
    void updateUserNotifySettings(qint32 peerKind, const NotifySettingState& settings);
    void updateUserNotifySettings(CVPeerData* peer, const NotifySettingState& settings);
    void updateNavigationState(const NavigationState& state);
    void setTyping(CVPeerData* peer, const CVUserAction& action);
    void editProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& photo);

    // Aliases.
    void resolveAlias(const QString& alias);
    void updateConversationAlias(CVPeerData* peer, const QString& alias, Done done = {});
    void updateUserAlias(const QString& alias, Done done = {});
    // A new invitation token for a private chat or an anonymous chat, stored on it and told to its
    // listeners as an invite-token change; the old link stops working.
    void renewInvitationToken(CVPeerData* chat, Done done);

    // The account's own settings. These requests are made in no organization, so a wrapper
    // without a context (a dialog's own) sends them too; onDone runs once the server took one.
    AsyncOp setNewTwoAuthPasswordWithEmail(const QString& password, const QString& hint, const QString& email,
                                           std::function<void()> onDone, ErrorHandler onError);
    // An empty password and hint turn the two-step protection off.
    AsyncOp updateTwoAuthPassword(const QString& currentPassword, const QString& password,
                                  const QString& hint, std::function<void()> onDone, ErrorHandler onError);
    AsyncOp updateTwoAuthPasswordRecoveryEmail(const QString& email, const QString& password,
                                               std::function<void()> onDone, ErrorHandler onError);
    AsyncOp requestTwoAuthPasswordRecovery(std::function<void()> onDone, ErrorHandler onError);
    AsyncOp resetTwoAuthPassword(qint32 code, std::function<void()> onDone, ErrorHandler onError);
    AsyncOp changeEmailPassword(const QString& currentPassword, const QString& password,
                                std::function<void()> onDone, ErrorHandler onError);
    // The account's signed-in sessions in the server's order; ending one by its key, or all but this one.
    AsyncOp getActiveSessions(std::function<void(const QList<AuthSession>&)> onResult, ErrorHandler onError);
    AsyncOp terminateSession(qint64 authKeyId, std::function<void()> onDone, ErrorHandler onError);
    AsyncOp resetAuthorizations(std::function<void()> onDone, ErrorHandler onError);
    // Who may see the own online status in the organization: 0 everybody, 1 the contacts, 2 nobody.
    AsyncOp updateUserStatusPrivacy(int value, std::function<void()> onDone, ErrorHandler onError);

    // Pages of the GIF service: its GIFs or stickers for a query in a language, or the trending
    // ones. Each result becomes a media of the owner; a refusal is the caller's to log.
    using GifsHandler = std::function<void(FoundGifs&)>;
    AsyncOp searchGifs(const QString& query, const QString& language, qint32 limit, qint32 offset,
                       GiphyMediaOwner* owner, GifsHandler onResult, ErrorHandler onError);
    AsyncOp searchStickers(const QString& query, const QString& language, qint32 limit, qint32 offset,
                           GiphyMediaOwner* owner, GifsHandler onResult, ErrorHandler onError);
    AsyncOp searchTrendingGifs(qint32 limit, qint32 offset, GiphyMediaOwner* owner, GifsHandler onResult,
                               ErrorHandler onError);
    AsyncOp searchTrendingStickers(qint32 limit, qint32 offset, GiphyMediaOwner* owner, GifsHandler onResult,
                                   ErrorHandler onError);

private:
    AsyncOp sendGifSearch(const tl::Ptr<tl::core::CVLRequest>& request, bool stickers, GiphyMediaOwner* owner,
                          GifsHandler onResult, ErrorHandler onError);
    AsyncOp sendVoid(const tl::Ptr<tl::core::CVLRequest>& request, std::function<void()> onDone,
                     ErrorHandler onError);
    AsyncOp sendRequest(const tl::Ptr<tl::core::CVLRequest>& request,
                        QSharedPointer<rpc::RpcAbstractCallback> callback);
    // A refusal is logged; done, when given, hears whether the server took the request.
    void sendLogged(const tl::Ptr<tl::core::CVLRequest>& request, const char* label, Done done = {});
    // An empty answer runs saved; a refusal is logged under the label, then handed to failed.
    void sendSaved(const tl::Ptr<tl::core::CVLRequest>& request, const char* label,
                   std::function<void()> saved, ErrorHandler failed);
    void sendCreateChat(const tl::Ptr<tl::conversation::TLInputChat>& chat, Done done);
    bool isActive() const;
    void onLeaveError(const Error& error, bool leaveAnyway, const QString& password);
    void showMessageIfActive(const QString& text) const;

    Context* m_context;
    AsyncOp m_navigationState;
    AsyncOp m_aliasResolution;
};

// The standard error log: the label, a blank and the error's name, at level ERROR under "api".
void logApiError(const char* label, const Error& error);
// Whether the server refused business info for a wrong field.
bool isBusinessInputError(const Error& error);

} // namespace cvd::base
