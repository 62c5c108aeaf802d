/*
 * Declares the state and default permissions on which chats and channels build. The virtual checks
 * here rest on the role and the public flag, and subclasses override them where a call, a policy
 * or democracy matters. Simple setters store values without queueing an update, so callers that
 * need one must queue it themselves. Server objects should be tested with isVersionBelow() before
 * their fields are set, and setVersion() then moves the gate.
 */
#pragma once

#include "base/objects/aliasowner.h"
#include "base/objects/cvchatparticipant.h"
#include "base/objects/cvpeerdata.h"
#include "tl/core/tlptr.h"

#include <QMap>

namespace tl {
class TLRole;
class TLChatParticipant;
} // namespace tl

namespace cvd::base {

namespace anonymous {
class CVAnonymousUser;
}

// The common base of group chats, channels and anonymous chats: title, version gate, members and
// the current user's role in them.
class CVConversationPeer : public CVPeerData, public AliasOwner
{
    Q_DECLARE_TR_FUNCTIONS(CVConversationPeer)

public:
    enum Role
    {
        Outsider = 0,
        Regular = 1,
        Admin = 2,
        // Includes the Admin bit: 6 & 2 is 2, while 1 & 2 is 0. Testing the bit accepts admins and
        // creators; comparing with Admin leaves creators out.
        Creator = 6
    };
    using Members = QMap<qint64, QSharedPointer<CVChatParticipant>>;

    CVConversationPeer(ContextModel* model, const PeerId& peerId);

    const CVConversationPeer* asConversation() const override { return this; }
    CVConversationPeer* asConversation() override { return this; }
    QString displayName() const override { return m_title; }
    PeerStatusLine statusText() const override;
    QString publicLink() const override;
    void updateInitials() override;

    virtual bool canManageCall() const { return m_role == Creator; }
    // Inviting is the creator's right by default; CVChat widens it to everyone with chat rights.
    virtual bool canInviteMembers() const { return isCreator(); }
    virtual bool canRemoveCallParticipants() const { return m_role == Creator; }
    virtual bool canChangePhoto() const { return m_role == Creator; }
    virtual bool hasOwnerRights() const { return m_role == Creator; }
    virtual bool canDeleteForEveryone() const { return m_role == Creator; }
    // Goes through the virtual isOutsider(), so a subclass that redefines outsiders changes this
    // answer and isMember() too.
    virtual bool canJoin() const { return isOutsider() && m_public; }
    virtual bool isOutsider() const { return m_role == Outsider; }
    virtual bool isMember() const { return !isOutsider(); }
    virtual bool isAdmin() const { return (m_role & 2) != 0; }
    bool isCreator() const { return m_role == Creator; }
    // The user may join it now: a public conversation of which the user is no member.
    virtual bool isJoinable() const { return m_role == Outsider && m_public; }
    virtual bool isMemberAdmin(qint64 userId) const;

    qint32 role() const { return m_role; }
    void setRole(qint32 role) { m_role = role; }
    qint32 membersCount() const { return m_membersCount; }
    // Takes a count from outside; a later add or removal with updateCount replaces it by the
    // number of loaded members.
    void setMembersCount(qint32 count) { m_membersCount = count; }
    qint32 version() const { return m_version; }
    void setVersion(qint32 version) { m_version = version; }
    // Strict comparison, so an object of the stored version is not applied twice.
    bool isVersionBelow(qint32 version) const { return m_version < version; }
    bool isPublic() const { return m_public; }
    void setPublic(bool on) { m_public = on; }
    qint32 pinnedMessageId() const { return m_pinnedMessageId; }
    void setPinnedMessageId(qint32 id) { m_pinnedMessageId = id; }
    qint32 createdAt() const { return m_createdAt; }
    void setCreatedAt(qint32 time) { m_createdAt = time; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

    const Members& members() const { return m_members; }
    QSharedPointer<CVChatParticipant> creator() const { return m_creator; }
    bool hasMember(qint64 id) const { return m_members.contains(id); }
    // The role of a loaded member; regular for an id that is not loaded.
    qint32 memberRole(qint64 id) const;
    // A member already loaded keeps its record and role.
    QSharedPointer<CVChatParticipant> addMember(CVUser* user, qint32 role, bool updateCount);
    // Works as addMember() does; both kinds of member share one map, keyed by id.
    QSharedPointer<CVChatParticipant> addAnonymousMember(anonymous::CVAnonymousUser* user, qint32 role,
                                                         bool updateCount);
    // Changes a loaded member only and queues no update.
    void setMemberRole(qint64 id, qint32 role);
    void removeMember(qint64 id, bool updateCount);
    void clearMembers();

    static qint32 roleFromTL(const tl::Ptr<tl::TLRole>& role);

protected:
    // Takes the number online from the caller, since this class does not count it; zero leaves
    // that part out.
    PeerStatusLine membersLine(qint32 online) const;
    // Adds the registered user a participant names with its role; null (logged) when unknown.
    CVUser* addUserParticipant(const tl::Ptr<tl::TLChatParticipant>& participant);

private:
    QSharedPointer<CVChatParticipant> insertMember(qint64 id, QSharedPointer<CVChatParticipant> member,
                                                   bool updateCount);

    QString m_title;
    // Below zero, so that a first object of version 0 passes the gate.
    qint32 m_version = -1;
    qint32 m_membersCount = 0;
    // The current user's own role, held apart from that user's record in m_members.
    qint32 m_role = Regular;
    qint32 m_pinnedMessageId = -1;
    qint32 m_createdAt = 0;
    bool m_public = false;
    // Shares the record held in m_members, so removal has to reset both.
    QSharedPointer<CVChatParticipant> m_creator;
    Members m_members;
};

} // namespace cvd::base
