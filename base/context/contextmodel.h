#pragma once

#include "base/objects/businesscategorylist.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>

namespace tl {
class TLUser;
class TLChat;
class TLChannel;
class TLPhoto;
class TLSenderId;
class TLExternalUser;
class TL_mentionedUserEntities;
} // namespace tl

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
class CVSender;
class CVSenderUnknownUser;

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
    // The placeholder sender of an id, made on first use.
    CVSenderUnknownUser* senderUnknownUser(qint64 id);
    QList<CVUser*> users() const;

    // Gives an account context its bookmarks peer and a temporary one a placeholder own user.
    void initSelf();
    BusinessCategoryList& businessCategories() { return m_businessCategories; }

    CVUser* selfUser() const { return m_selfUser; }
    qint64 selfId() const { return m_selfId; }
    qint32 statusPrivacy() const { return m_statusPrivacy; }
    void setStatusPrivacy(qint32 privacy) { m_statusPrivacy = privacy; }
    qint32 dialogsOldestDate(int list) const { return m_dialogsOldestDate[list]; }
    qint32 unreadCounter(int list) const { return m_unreadCounters[list]; }
    qint64 unreadTotal() const;
    quint64 lowestRecentCallId() const { return m_lowestRecentCallId; }
    qint64 meetingsEarliestStart(int list) const { return m_meetingsEarliestStart[list]; }
    qint64 meetingsLatestStart(int list) const { return m_meetingsLatestStart[list]; }
    qint32 scheduledCallsLatestStart(int list) const { return qint32(m_scheduledCallsLatestStart[list]); }

    // Finds or creates the user and applies the object; a new user is always filled.
    CVUser* addUser(const QSharedPointer<tl::TLUser>& user, bool apply);
    void addUsers(const QList<QSharedPointer<tl::TLUser>>& users, bool apply);
    CVChat* addChat(const QSharedPointer<tl::TLChat>& chat);
    CVChannel* addChannel(const QSharedPointer<tl::TLChannel>& channel);
    void addChannels(const QList<QSharedPointer<tl::TLChannel>>& channels);
    anonymous::CVAnonymousChat* addAnonymousChat(const QSharedPointer<tl::anonymous::TLAnonymousChat>& chat);
    void addAnonymousUsers(const QList<QSharedPointer<tl::anonymous::TLAnonymousUser>>& users);
    // A known address is returned unchanged.
    CVExternalUser* addExternalUser(const QSharedPointer<tl::TLExternalUser>& user);
    // Every peer an answer mentions; users already known are refreshed only when empty or deactivated.
    void addPeers(const tl::TL_mentionedUserEntities& entities);
    // A TL_photo updates its registered object or makes one; other photos give null.
    CVPhotoMedia* addPhoto(const QSharedPointer<tl::TLPhoto>& photo);
    // The sender a message names; an unregistered user gets a placeholder only with createPlaceholder.
    CVSender* sender(const QSharedPointer<tl::TLSenderId>& senderId, bool createPlaceholder);

    // The registered call of the conversation, replaced when its id differs.
    ConferenceCall* addConferenceCall(const PeerId& peerId, qint64 callId, const CallParticipantId& createdBy,
                                      const ConferenceCallType& type);
    void removeConferenceCall(const PeerId& peerId);
    // Makes the registered calls those of the organization's list.
    void syncConferenceCalls(const tl::calls::conference::TL_getConferenceCallsResponse& response);
    void applyConferenceCallFullInfo(const tl::calls::conference::TL_conferenceCallFullInfo& info);
    static PeerId peerOfConference(const QSharedPointer<tl::calls::conference::TLConferencePeer>& peer);

    // Puts back the start values of the scalar state (not the status privacy), then clears.
    void reset();
    // Deletes every owned object.
    void clear();

private:
    void applyPhoto(CVPeerData* peer, const QSharedPointer<tl::TLPhoto>& photo);

    Context* m_context;
    CVUser* m_selfUser = nullptr;
    qint64 m_selfId = 0;
    qint32 m_statusPrivacy = 0;
    qint32 m_dialogsOldestDate[DialogListCount];
    qint32 m_unreadCounters[DialogListCount];
    QMap<PeerId, CVPeerData*> m_peers;
    QMap<qint64, anonymous::CVAnonymousUser*> m_anonymousUsers;
    QMap<PeerId, ConferenceCall*> m_conferenceCalls;
    QHash<qint64, CVPhotoMedia*> m_photos;
    qint64 m_scheduledCallsLatestStart[2];
    quint64 m_lowestRecentCallId;
    qint64 m_meetingsEarliestStart[DialogListCount];
    qint64 m_meetingsLatestStart[DialogListCount];
    QMap<qint64, CVSenderUnknownUser*> m_senderPlaceholders;
    BusinessCategoryList m_businessCategories;
};

} // namespace cvd::base
