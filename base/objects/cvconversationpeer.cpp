/*
 * Manages the title, member map and status text that conversations share, and maps schema roles to
 * the role values. Members are kept under their id, and the add methods all end in insertMember(),
 * which also tracks the creator and, if asked, the count. The count is a value of its own: it can
 * come from the server while few or no members are loaded.
 */
#include "base/objects/cvconversationpeer.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvchatparticipantanonymoususer.h"
#include "base/objects/cvchatparticipantuser.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerlinks.h"
#include "core/applog.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVConversationPeer::CVConversationPeer(ContextModel* model, const PeerId& peerId)
    : CVPeerData(model, peerId)
{
    // The title is still empty here, so the avatar text starts as "?". A virtual call in a
    // constructor reaches this class's version, not a subclass's.
    updateInitials();
}

PeerStatusLine CVConversationPeer::statusText() const
{
    return membersLine(0);
}

PeerStatusLine CVConversationPeer::membersLine(qint32 online) const
{
    QString text;
    // The order matters: a count of 0 or 1 has a fixed text whatever the online figure. With 12
    // members, 3 online gives "12 members, 3 online" and 0 online gives "12 members".
    if (m_membersCount == 0) {
        text = tr("no members");
    } else if (m_membersCount == 1) {
        text = tr("1 member");
    } else if (online > 0) {
        text = tr("%0 members, %1 online").arg(m_membersCount).arg(online);
    } else {
        text = tr("%0 members").arg(m_membersCount);
    }
    return {text, PeerStatusLine::grey(), 0};
}

QString CVConversationPeer::publicLink() const
{
    // A private conversation, or one without an alias, has no link and gives an empty string.
    if (m_public && !alias().isEmpty()) {
        return makePeerLink(quint32(organizationId()), alias());
    }
    return {};
}

void CVConversationPeer::updateInitials()
{
    const QString trimmed = m_title.trimmed();
    // A title of "  news" gives "N", and a blank one gives "?".
    setAvatarText(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
}

bool CVConversationPeer::isMemberAdmin(qint64 userId) const
{
    // An id that is not loaded yields a null pointer, which counts as no admin.
    const auto member = m_members.value(userId);
    return member && (member->role() & 2) != 0;
}

void CVConversationPeer::setTitle(const QString& title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    // The avatar text is derived from the title and has to follow it.
    updateInitials();
}

qint32 CVConversationPeer::memberRole(qint64 id) const
{
    const auto member = m_members.value(id);
    return member ? member->role() : Regular;
}

QSharedPointer<CVChatParticipant>
CVConversationPeer::insertMember(qint64 id, QSharedPointer<CVChatParticipant> member, bool updateCount)
{
    m_members.insert(id, member);
    // The first creator record is kept; a later one does not replace it.
    if (member->role() == Creator && m_creator.isNull()) {
        m_creator = member;
    }
    if (updateCount) {
        // Counts the loaded records, overwriting a count set from the server.
        m_membersCount = qint32(m_members.size());
    }
    return member;
}

QSharedPointer<CVChatParticipant> CVConversationPeer::addMember(CVUser* user, qint32 role, bool updateCount)
{
    const qint64 id = user->peerId().id;
    // The role passed in is ignored for a member already present; setMemberRole() is the way to
    // change it.
    if (const auto found = m_members.value(id)) {
        return found;
    }
    return insertMember(id, QSharedPointer<CVChatParticipantUser>::create(role, user), updateCount);
}

QSharedPointer<CVChatParticipant> CVConversationPeer::addAnonymousMember(anonymous::CVAnonymousUser* user,
                                                                         qint32 role, bool updateCount)
{
    // The record is made first because its id() supplies the map key. It is dropped again if the
    // member is already loaded.
    auto record = QSharedPointer<CVChatParticipantAnonymousUser>::create(role, user);
    const qint64 id = record->id();
    if (const auto found = m_members.value(id)) {
        return found;
    }
    return insertMember(id, record, updateCount);
}

void CVConversationPeer::setMemberRole(qint64 id, qint32 role)
{
    if (const auto member = m_members.value(id)) {
        member->setRole(role);
    }
}

void CVConversationPeer::removeMember(qint64 id, bool updateCount)
{
    const auto removed = m_members.take(id);
    // The null test keeps an unknown id from matching an empty m_creator. Without the reset,
    // m_creator would keep the removed record alive.
    if (removed && removed == m_creator) {
        m_creator.reset();
    }
    if (updateCount) {
        m_membersCount = qint32(m_members.size());
    }
}

void CVConversationPeer::clearMembers()
{
    m_members.clear();
    // Must be emptied as well, or insertMember() would not take up the creator of the next list.
    m_creator.reset();
}

CVUser* CVConversationPeer::addUserParticipant(const tl::Ptr<tl::TLChatParticipant>& participant)
{
    if (participant.isNull()) {
        return nullptr;
    }
    // The user has to be known to the model already; nothing is created from the participant.
    CVUser* user = model()->user(participant->userId.value);
    if (user == nullptr) {
        log(nullptr, LogLevel::Error, 0, "addParticipants() user not found");
        return nullptr;
    }
    // The user is returned even when the member was loaded before, so a caller can still act on
    // the current user's entry.
    addMember(user, CVChat::participantRole(participant), true);
    return user;
}

qint32 CVConversationPeer::roleFromTL(const tl::Ptr<tl::TLRole>& role)
{
    if (role && role->asRoleRegular()) {
        return Regular;
    }
    if (role && role->asRoleAdmin()) {
        return Admin;
    }
    if (role && role->asRoleCreator()) {
        return Creator;
    }
    // A null or unknown role gives the fewest rights.
    return Outsider;
}

} // namespace cvd::base
