#pragma once

#include "base/objects/cvchatpeer.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLChat;
class TLChatParticipant;
} // namespace tl

namespace cvd::base {

// A group chat, public or private.
class CVChat final : public CVChatPeer
{
    Q_DECLARE_TR_FUNCTIONS(CVChat)

public:
    using Participants = QList<tl::Ptr<tl::TLChatParticipant>>;

    CVChat(ContextModel* model, const PeerId& peerId);

    quint8 kind() const override { return PeerId::Chat; }
    const CVChat* asChat() const override { return this; }
    CVChat* asChat() override { return this; }
    bool canStartConference() const override;
    bool canJoinConference() const override;
    bool canJoinBroadcast() const override;
    bool isGroupCallPeer() const override { return true; }
    bool canStartBroadcast() const override;
    bool isCallRingSilent() const override { return m_callRingSilent; }
    // The members line, due again when a member counted online would no longer be.
    PeerStatusLine statusText() const override;
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    tl::Ptr<tl::alias::TLAliasType> aliasType() const override;

    bool canManageCall() const override { return hasChatRights(); }
    bool canInviteMembers() const override { return canEdit(); }
    bool canRemoveCallParticipants() const override { return hasChatRights(); }
    bool canChangePhoto() const override { return hasChatRights(); }
    bool canDeleteForEveryone() const override { return hasChatRights(); }
    bool isMember() const override;
    bool isAdmin() const override { return hasChatRights(); }
    // Admin or creator, or any member of a democratic chat; never an outsider or a guest.
    bool canEdit() const { return hasChatRights(); }

    // Applies a newer schema chat; answers whether it applied. storeVersion false leaves the gate.
    bool update(const tl::Ptr<tl::TLChat>& chat, bool storeVersion);

    bool isDemocracy() const { return m_democracy; }
    // With applyToMembers every member who is neither outsider nor creator gets admin (on) or regular.
    void setDemocracy(bool democracy, bool applyToMembers);
    bool isHistoryVisible() const { return m_historyVisible; }
    void setHistoryVisible(bool visible) { m_historyVisible = visible; }

    void addParticipants(const Participants& participants);
    void setParticipants(const Participants& participants);
    void removeParticipants(const QList<qint64>& userIds);
    void updateParticipantRoles(const Participants& participants);

    static qint32 participantRole(const tl::Ptr<tl::TLChatParticipant>& participant);

private:
    bool hasChatRights() const;
    bool isBroadcastCall() const;

    bool m_democracy = false;
    bool m_callRingSilent = false;
    bool m_historyVisible = false;
};

} // namespace cvd::base
