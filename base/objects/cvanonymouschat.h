/*
 * Models a chat with anonymous identities as a chat peer: the overrides answer permission
 * questions from the role, the suspended flag and the in-private flag, while update and the
 * participant methods bring in changes. A new chat starts suspended, so it is read-only and offers
 * no calls until an update or setSuspended says otherwise.
 */
#pragma once

#include "base/objects/cvchatpeer.h"
#include "tl/core/tlmap.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstring.h"

#include <QMap>

namespace tl {
class TLAnonymousParticipantId;
}

namespace tl::anonymous {
class TLAnonymousChat;
class TLAnonymousConversationParticipant;
} // namespace tl::anonymous

namespace cvd::base::anonymous {

// A chat whose participants show anonymous identities; the signed-in user has one of its own.
class CVAnonymousChat final : public CVChatPeer
{
    Q_DECLARE_TR_FUNCTIONS(CVAnonymousChat)

public:
    using Participants = QList<tl::Ptr<tl::anonymous::TLAnonymousConversationParticipant>>;
    using ParticipantIds = QList<tl::Ptr<tl::TLAnonymousParticipantId>>;
    using Metadata = QMap<QString, QString>;

    CVAnonymousChat(ContextModel* model, const PeerId& peerId);

    quint8 kind() const override { return PeerId::AnonymousChat; }
    const CVAnonymousChat* asAnonymousChat() const override { return this; }
    CVAnonymousChat* asAnonymousChat() override { return this; }
    // The counterpart of canStartConference: direct calls need a chat in private, conferences need
    // a group.
    bool canCall() const override { return !m_suspended && m_inPrivate; }
    bool canStartConference() const override;
    bool canJoinConference() const override;
    bool canJoinBroadcast() const override { return false; }
    bool isGroupCallPeer() const override { return true; }
    bool canStartBroadcast() const override;
    bool isReadOnly() const override;
    tl::Ptr<tl::TLSenderId> senderId() const override;
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    tl::Ptr<tl::alias::TLAliasType> aliasType() const override;
    bool canManageCall() const override { return true; }
    bool canInviteMembers() const override { return true; }
    bool canRemoveCallParticipants() const override { return isAdminRole(); }
    bool canChangePhoto() const override { return isAdminRole(); }
    // In private nobody has owner rights, whatever the role; the same holds for
    // canDeleteForEveryone.
    bool hasOwnerRights() const override { return !m_inPrivate && isAdminRole(); }
    bool canDeleteForEveryone() const override { return !m_inPrivate && isAdminRole(); }
    bool isMember() const override;

    // Returns true if the chat was applied, and false for an unknown form or a version that isn't
    // newer.
    bool update(const tl::Ptr<tl::anonymous::TLAnonymousChat>& chat, bool storeVersion);
    // Adds to the present members; setParticipants replaces them.
    void addParticipants(const Participants& participants);
    void setParticipants(const Participants& participants);
    void removeParticipants(const ParticipantIds& ids);
    void changeParticipantRoles(const Participants& participants);

    // Replaces the whole map, so keys missing from the new one are gone.
    void setMetadata(const Metadata& metadata) { m_metadata = metadata; }
    static Metadata metadataFromTL(const tl::core::TLmap<tl::core::TLstring, tl::core::TLstring>& map);
    // An unknown key gives an empty string and adds no entry.
    QString metadataValue(const QString& key) const { return m_metadata.value(key); }
    bool isSuspended() const { return m_suspended; }
    // Changes just the flag; no peer update is queued here.
    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool isInPrivate() const { return m_inPrivate; }
    bool isInvitationTokenEnabled() const { return m_invitationTokenEnabled; }
    qint64 selfParticipantId() const { return m_selfParticipantId; }

private:
    // Tests one bit of the role, so other bits don't matter: 3 & 2 is 2 and passes, 1 & 2 is 0 and
    // doesn't.
    bool isAdminRole() const { return (role() & 2) != 0; }

    // True from the start, which keeps calls off until the state of the chat is known.
    bool m_suspended = true;
    // 0 while the user's own entry hasn't been seen.
    qint64 m_selfParticipantId = 0;
    bool m_inPrivate = false;
    // Read from private groups only.
    bool m_invitationTokenEnabled = false;
    Metadata m_metadata;
};

} // namespace cvd::base::anonymous
