#pragma once

#include "base/context/messagekey.h"
#include "base/context/scheduledcallkey.h"
#include "base/context/sentmessage.h"
#include "base/context/timerange.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/notificationssettings.h"
#include "base/objects/peerid.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QSharedPointer>

#include <functional>

namespace tl {
class TLUser;
class TLChat;
class TLChannel;
class TLPhoto;
class TLSenderId;
class TLExternalUser;
class TL_mentionedUserEntities;
class TLMessage;
class TL_userNotifySettings;
class TLDocument;
class TLAudio;
class TL_messageMediaGiphy;
} // namespace tl

namespace tl::opengraph {
class TLWebPage;
}

namespace tl::conversation {
class TLConversation;
class TLConversationFull;
} // namespace tl::conversation

namespace tl::calls::scheduled {
class TLScheduledCall;
}

namespace tl::calls::scheduled::meeting {
class TLScheduledMeeting;
}

namespace tl::calls::recent {
class TLRecentCall;
}

namespace tl::calendar {
class TLCalendarEvent;
}

namespace tl::calls::conference {
class TL_getConferenceCallsResponse;
class TL_conferenceCallFullInfo;
class TLConferencePeer;
} // namespace tl::calls::conference

namespace tl::anonymous {
class TLAnonymousChat;
class TLAnonymousUser;
} // namespace tl::anonymous

namespace cvd::base {

class Context;
class CVPeerData;
class CVUser;
class CVChat;
class CVChannel;
class CVExternalUser;
class ConferenceCall;
class CVPhotoMedia;
class CVDocumentMedia;
class CVAudioMedia;
class CVWebpageMedia;
class CVGiphyMedia;
class CVSender;
class CVSenderUnknownUser;
class CVMedia;
class RecentCall;
class History;
class HistoryMessage;

using DialogList = QList<History*>;

namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings

namespace anonymous {
class CVAnonymousChat;
class CVAnonymousUser;
} // namespace anonymous

// The registry of one organization context: the single owner of its peers, anonymous users and
// media, and the only place that makes them from schema objects. Pointers it hands out stay valid
// until it is cleared.
class ContextModel
{
    Q_DECLARE_TR_FUNCTIONS(ContextModel)

public:
    static constexpr int DialogListCount = 3;

    explicit ContextModel(Context* context);
    ~ContextModel();

    ContextModel(const ContextModel&) = delete;
    ContextModel& operator=(const ContextModel&) = delete;

    Context* context() const { return m_context; }

    CVPeerData* peer(const PeerId& peerId) const;
    CVUser* user(qint64 id) const;
    CVChat* chat(qint64 id) const;
    CVChannel* channel(qint64 id) const;
    anonymous::CVAnonymousChat* anonymousChat(qint64 id) const;
    anonymous::CVAnonymousUser* anonymousUser(qint64 id) const;
    // The registered peer, or a new one of the key's kind; null for other kinds.
    CVPeerData* peerOrCreate(const PeerId& peerId);
    ConferenceCall* conferenceCall(const PeerId& peerId) const { return m_conferenceCalls.value(peerId); }
    CVPhotoMedia* photo(qint64 id) const { return m_photos.value(id); }
    CVDocumentMedia* document(qint64 id) const { return m_documents.value(id); }
    CVAudioMedia* audio(qint64 id) const { return m_audios.value(id); }
    CVWebpageMedia* webpage(qint64 id) const { return m_webpages.value(id); }
    CVGiphyMedia* giphy(const QString& id) const { return m_giphies.value(id); }
    // The placeholder sender of an id, made on first use.
    CVSenderUnknownUser* senderUnknownUser(qint64 id);
    QList<CVUser*> users() const;
    // The peer's history; with create a registered peer gets one, filed in its dialog list.
    History* history(const PeerId& peerId, bool create);
    HistoryMessage* message(const MessageKey& key) const;
    // Every registered message of the peer's chat, listed or not, in no particular order.
    QList<HistoryMessage*> messagesOf(const PeerId& peerId) const;
    const DialogList& dialogList(int list) const { return m_dialogLists[list]; }

    // Gives an account context its bookmarks peer and a temporary one a placeholder own user.
    void initSelf();
    BusinessCategoryList& businessCategories() { return m_businessCategories; }

    CVUser* selfUser() const { return m_selfUser; }
    qint64 selfId() const { return m_selfId; }
    qint32 statusPrivacy() const { return m_statusPrivacy; }
    // A changed value is stored and the members are told.
    void setStatusPrivacy(qint32 privacy);
    qint32 dialogsOldestDate(int list) const { return m_dialogsOldestDate[list]; }
    qint32 unreadCounter(int list) const { return m_unreadCounters[list]; }
    qint64 unreadTotal() const;
    // Never negative; the context hears of every change.
    void setUnreadCounter(int list, qint32 value);
    quint64 lowestRecentCallId() const { return m_lowestRecentCallId; }
    qint64 meetingsEarliestStart(int list) const { return m_meetingsEarliestStart[list]; }
    qint64 meetingsLatestStart(int list) const { return m_meetingsLatestStart[list]; }
    qint32 scheduledCallsLatestStart(int list) const { return qint32(m_scheduledCallsLatestStart[list]); }

    // Finds or creates the user and applies the object; a new user is always filled.
    CVUser* addUser(const tl::Ptr<tl::TLUser>& user, bool apply);
    void addUsers(const QList<tl::Ptr<tl::TLUser>>& users, bool apply);
    CVChat* addChat(const tl::Ptr<tl::TLChat>& chat);
    CVChannel* addChannel(const tl::Ptr<tl::TLChannel>& channel);
    void addChannels(const QList<tl::Ptr<tl::TLChannel>>& channels);
    anonymous::CVAnonymousChat* addAnonymousChat(const tl::Ptr<tl::anonymous::TLAnonymousChat>& chat);
    void addAnonymousUsers(const QList<tl::Ptr<tl::anonymous::TLAnonymousUser>>& users);
    // A known address is returned unchanged.
    CVExternalUser* addExternalUser(const tl::Ptr<tl::TLExternalUser>& user);
    // A full answer of a registered chat, channel or anonymous chat: its users, then the
    // conversation with its members when the answer is newer. Unknown conversations stay unknown.
    void applyConversationFull(const tl::conversation::TLConversationFull& full);
    // Every peer an answer mentions; users already known are refreshed only when empty or deactivated.
    void addPeers(const tl::TL_mentionedUserEntities& entities);
    // A page of the conversation list i: each listed chat's history gets its newest message and
    // unread count and is listed among the dialogs; the list's oldest date moves down.
    void parseConversations(const QList<tl::Ptr<tl::conversation::TLConversation>>& conversations, int list);
    NotificationsSettings& notificationsSettings() { return m_notificationsSettings; }
    // The settings of a kind, of all chats or of one peer; a peer's change is queued.
    void setNotifySettings(const tl::Ptr<tl::TL_userNotifySettings>& settings);
    // Every level and every peer back to the defaults.
    void resetNotifySettings();
    // Loaded images, the peers' avatars among them, are released, and link previews that no
    // message shows are deleted.
    void trimMedia();
    // A TL_photo updates its registered object or makes one; other photos give null.
    CVPhotoMedia* addPhoto(const tl::Ptr<tl::TLPhoto>& photo);
    // A registered document is refilled, else one of the document's kind is made; null for none.
    CVDocumentMedia* addDocument(const tl::Ptr<tl::TLDocument>& document);
    CVAudioMedia* addAudio(const tl::Ptr<tl::TLAudio>& audio);
    // A registered preview is refilled only with update.
    CVWebpageMedia* addWebpage(const tl::Ptr<tl::opengraph::TLWebPage>& page, bool update);
    CVWebpageMedia* addWebpage(const tl::opengraph::TLWebPage& page, bool update);
    // A registered GIF of the id is refilled and answered.
    CVGiphyMedia* addGiphy(const tl::TL_messageMediaGiphy& gif);
    // Files the media under the id the server gave an upload; false when there is nothing to move.
    bool rekeyAudio(qint64 oldId, qint64 newId);
    bool rekeyDocument(qint64 oldId, qint64 newId);
    // Deletes the preview unless a message shows it.
    void releaseWebpage(qint64 id);
    // The sender a message names; an unregistered user gets a placeholder only with createPlaceholder.
    CVSender* sender(const tl::Ptr<tl::TLSenderId>& senderId, bool createPlaceholder);

    // Files a message under its history's peer and id; false when the key is taken.
    bool registerMessage(HistoryMessage* message);
    // Takes the message's key out of the registry without deleting the message.
    bool unregisterMessage(HistoryMessage* message);
    // A message its history no longer holds leaves every table and is deleted; the replies to
    // it look their message up again.
    void destroyMessage(HistoryMessage* message);
    // A server message in the history of its chat: the sender's for a message to the own user.
    HistoryMessage* addMessage(const tl::Ptr<tl::TLMessage>& message, bool detached);
    void addMessages(const QList<tl::Ptr<tl::TLMessage>>& messages, bool detached);
    // A local outgoing copy of source in the target's history, by the own user or the given one.
    HistoryMessage* addForwardCopy(const PeerId& target, qint32 localId, const HistoryMessage* source);
    HistoryMessage* addForwardCopyAs(const PeerId& target, qint32 localId, anonymous::CVAnonymousUser* sender,
                                     const HistoryMessage* source);

    // A record of the same random id is replaced.
    void registerSentMessage(const SentMessage& record);
    SentMessage sentMessage(quint64 randomId) const { return m_sentMessages.value(randomId); }
    // The first record, in random-id order, of the message.
    SentMessage sentMessageOf(const HistoryMessage* message) const;
    // The peer's records by message id.
    QList<SentMessage> sentMessagesOf(const PeerId& peerId) const;
    void unregisterSentMessage(quint64 randomId);

    // Replies filed by the key of the message they reply to.
    bool linkMessage(const MessageKey& key, HistoryMessage* reply);
    bool removeLinkedMessage(const MessageKey& key, HistoryMessage* reply);
    // Every reply to the key looks its message up again and is laid out anew; false for none.
    bool refreshLinkedMessages(const MessageKey& key);
    qsizetype linkedMessagesCount() const { return m_linkedMessages.size(); }

    // The messages that show a media object.
    bool attachMessageToMedia(const CVMedia* media, HistoryMessage* message);
    bool detachMessageFromMedia(const CVMedia* media, HistoryMessage* message);
    void forEachMessageOfMedia(const CVMedia* media, std::function<void(HistoryMessage*)> f) const;
    void updateMessagesOf(const CVMedia* media, bool relayout);
    qsizetype mediaMessagesCount() const { return m_mediaMessages.size(); }

    // The message stays registered and in its history, emptied and marked deleted.
    void markMessageDeleted(HistoryMessage* message);
    void markMessagesOfMediaDeleted(const CVMedia* media);
    // Deleted or hidden messages of a chat, in id order; the replies to every id are refreshed.
    void deleteMessages(const PeerId& peerId, const QList<qint32>& ids);

    // A registered meeting is answered unchanged; a new one is announced.
    meetings::ScheduledMeeting*
    addScheduledMeeting(const tl::calls::scheduled::meeting::TLScheduledMeeting& meeting, bool request);
    // A page of meeting list i (0: the invitations); the list's start bounds widen.
    void
    mergeScheduledMeetings(const QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>>& meetings,
                           int list);
    meetings::ScheduledMeeting* scheduledMeeting(quint64 id) const { return m_scheduledMeetings.value(id); }
    QList<meetings::ScheduledMeeting*> scheduledMeetings() const;
    // The meetings of a class (0 invitation, 1 planned, 2 with a chat) that are not cancelled.
    int scheduledMeetingsCount(int meetingClass) const;
    meetings::ScheduledCall* addScheduledCall(const tl::calls::scheduled::TLScheduledCall& call,
                                              bool notRequest);
    // A page of scheduled-call list i (0: the invitations); the list's latest start moves up.
    void mergeScheduledCalls(const QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>>& calls, int list);
    meetings::ScheduledCall* scheduledCall(const ScheduledCallKey& key) const
    {
        return m_scheduledCalls.value(key);
    }
    QList<meetings::ScheduledCall*> scheduledCalls() const;
    // The calls not cancelled whose value (0 an invitation, 1 otherwise) is the given one.
    int scheduledCallsCount(int value) const;
    // The meetings and calls of a calendar answer; the loaded range grows at one end.
    void addCalendarEvents(const QList<tl::Ptr<tl::calendar::TLCalendarEvent>>& events,
                           const TimeRange& range);
    const TimeRange& calendarRange() const { return m_calendarRange; }
    // The calendar marks of a day: the scheduled calls' first, then the meetings'.
    QList<int> dayMarkers(const QDate& day) const;
    RecentCall* addRecentCall(const tl::calls::recent::TLRecentCall& call);
    RecentCall* recentCall(quint64 callId) const { return m_recentCalls.value(callId); }
    QList<RecentCall*> recentCalls() const;

    // The registered call of the conversation, replaced when its id differs.
    ConferenceCall* addConferenceCall(const PeerId& peerId, qint64 callId, const CallParticipantId& createdBy,
                                      const ConferenceCallType& type);
    void removeConferenceCall(const PeerId& peerId);
    // Makes the registered calls those of the organization's list.
    void syncConferenceCalls(const tl::calls::conference::TL_getConferenceCallsResponse& response);
    // Only the registered call the info is of takes it: a late answer never fills its successor.
    void applyConferenceCallFullInfo(const tl::calls::conference::TL_conferenceCallFullInfo& info);
    static PeerId peerOfConference(const tl::Ptr<tl::calls::conference::TLConferencePeer>& peer);

    // Puts back the start values of the scalar state (not the status privacy), then clears.
    void reset();
    // Deletes every owned object.
    void clear();

private:
    void applyPhoto(CVPeerData* peer, const tl::Ptr<tl::TLPhoto>& photo);

    Context* m_context;
    CVUser* m_selfUser = nullptr;
    qint64 m_selfId = 0;
    qint32 m_statusPrivacy = 0;
    qint32 m_dialogsOldestDate[DialogListCount];
    qint32 m_unreadCounters[DialogListCount];
    DialogList m_dialogLists[DialogListCount];
    QMap<PeerId, CVPeerData*> m_peers;
    QMap<qint64, anonymous::CVAnonymousUser*> m_anonymousUsers;
    QMap<PeerId, History*> m_histories;
    QMap<PeerId, QHash<qint32, HistoryMessage*>*> m_messages;
    QMultiHash<const CVMedia*, HistoryMessage*> m_mediaMessages;
    QMultiHash<MessageKey, HistoryMessage*> m_linkedMessages;
    QMap<quint64, SentMessage> m_sentMessages;
    QMap<PeerId, ConferenceCall*> m_conferenceCalls;
    QHash<qint64, CVPhotoMedia*> m_photos;
    QHash<qint64, CVDocumentMedia*> m_documents;
    QHash<qint64, CVAudioMedia*> m_audios;
    QHash<qint64, CVWebpageMedia*> m_webpages;
    QHash<QString, CVGiphyMedia*> m_giphies;
    QMap<ScheduledCallKey, meetings::ScheduledCall*> m_scheduledCalls;
    qint64 m_scheduledCallsLatestStart[2];
    QMap<quint64, RecentCall*> m_recentCalls;
    quint64 m_lowestRecentCallId;
    QMap<quint64, meetings::ScheduledMeeting*> m_scheduledMeetings;
    qint64 m_meetingsEarliestStart[DialogListCount];
    qint64 m_meetingsLatestStart[DialogListCount];
    TimeRange m_calendarRange;
    NotificationsSettings m_notificationsSettings;
    QMap<qint64, CVSenderUnknownUser*> m_senderPlaceholders;
    BusinessCategoryList m_businessCategories;
};

} // namespace cvd::base
