/*
 * Changes who is in a group chat and what they may do there, along with its title, democracy and
 * invitation. The request handlers resolve the caller and the group, then either do the work
 * themselves or call the overloads that take plain ids. A change is made in the shared GroupChats
 * store, raises the group's version and is announced with that version, as a message in the group,
 * as an update in the streams of the accounts concerned, or both. Channels are passed on to
 * AccountChannels, and anonymous groups are only looked up by their invitation.
 */
#include "devserver/dialogs/groupchatroles.h"

#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/anonymousgroups.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/groupchats.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>
#include <QUuid>

namespace cvd::devserver {

namespace {

// A null reference and a kind other than a plain user both give 0. The methods that take the
// resulting lists skip 0, so one such entry does not spoil the whole request.
qint32 userIdOf(const tl::Ptr<tl::TLInputUser>& user)
{
    if (!user) {
        return 0;
    }
    if (const auto* plain = user->asInputUser()) {
        return plain->userId.value;
    }
    return 0;
}

} // namespace

GroupChatRoles::GroupChatRoles(ChatContext* context, GroupChats* groups, AccountChannels* channels,
                               const AnonymousGroups* anonymous)
    : m_context(context)
    , m_groups(groups)
    , m_channels(channels)
    , m_anonymous(anonymous)
{}

void GroupChatRoles::handle(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::conversation::TLPEditConversationTitle::TypeId,
                         [this](const DevServer::Call& call) { return rename(call); });
    fixtures->setHandler(tl::conversation::TLPEditChatDemocracy::TypeId,
                         [this](const DevServer::Call& call) { return setDemocracy(call); });
    fixtures->setHandler(tl::conversation::TLPUpdateConversationStaff::TypeId,
                         [this](const DevServer::Call& call) { return setStaff(call); });
    fixtures->setHandler(tl::conversation::TLPDeleteConversationUsers::TypeId,
                         [this](const DevServer::Call& call) { return removeMembers(call); });
    fixtures->setHandler(tl::conversation::TLPUpdateChatInvitationToken::TypeId,
                         [this](const DevServer::Call& call) { return renewToken(call); });
    fixtures->setHandler(tl::conversation::TLPGetInvitationInfo::TypeId,
                         [this](const DevServer::Call& call) { return invitationInfo(call); });
    fixtures->setHandler(tl::conversation::TLPJoinConversation::TypeId,
                         [this](const DevServer::Call& call) { return joinByToken(call); });
    // This request serves for joining and for adding others, and for channels as well; join tells
    // the cases apart and passes them on.
    fixtures->setHandler(tl::conversation::TLPAddConversationUsers::TypeId,
                         [this](const DevServer::Call& call) { return join(call); });
}

DevServer::Reply GroupChatRoles::renewToken(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPUpdateChatInvitationToken>(call);
    const qint32 account = m_context->accountOf(call);
    GroupChats::Group* found = m_groups->group(request.chatId.value);
    // Needs at least role 2, the administrator's, where participantsOf reads 6 as the creator.
    // Democracy does not help here, unlike in mayEdit: a regular member of a democratic group is
    // refused. A public group is refused too.
    if (!m_context->isOwn() || found == nullptr || found->open || GroupChats::roleIn(*found, account) < 2) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The new token overwrites the old one, so the group holds one at a time. Id128 writes the
    // UUID as 32 hexadecimal digits without braces or dashes, which fits into a link's path.
    found->token = QUuid::createUuid().toString(QUuid::Id128);
    // Raised once before the loop, so that all who are told get the same number: from version 4,
    // each update says 5.
    const qint32 version = ++found->version;
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = request.chatId.value;
    for (const qint32 member : std::as_const(found->members)) {
        // The update carries the token itself, so it goes only to those who could have renewed it.
        if (GroupChats::roleIn(*found, member) < 2) {
            continue;
        }
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationToken>::create();
        update->peer = chat;
        update->newToken = found->token;
        update->version = version;
        m_context->streams()->deliverNext(member, update);
    }
    m_context->tellLink(QStringLiteral("invitation link of \"%1\"").arg(found->title),
                        QStringLiteral("joinchat"), found->token);
    auto answer = tl::Ptr<tl::conversation::TL_updateChatInvitationTokenResponse>::create();
    answer->token = found->token;
    return DevServer::Reply::result(answer);
}

DevServer::Reply GroupChatRoles::invitationInfo(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::conversation::TLPGetInvitationInfo>(call);
    const QString token = request.token.toQString();
    const qint32 account = m_context->accountOf(call);
    // Group chats are searched first and anonymous groups only when that gives 0. A request made
    // in another organization skips both searches and ends as not found.
    const qint32 chatId = m_context->isOwn() ? m_groups->groupOfToken(token) : 0;
    if (chatId == 0) {
        // An anonymous group's invitation, or none.
        const qint64 anonymous = m_context->isOwn() ? m_anonymous->groupOfToken(token) : 0;
        if (anonymous == 0) {
            return refused(tl::TL_errorNotFound::TypeId);
        }
        auto answer = tl::Ptr<tl::conversation::TL_invitationInfoAnonymousChat>::create();
        answer->anonChat = m_anonymous->groupFor(anonymous, account);
        return DevServer::Reply::result(answer);
    }
    // The chat is described as one account sees it, so a caller signed in to none gets the same
    // answer as for an unknown token.
    if (account == 0) {
        return refused(tl::TL_errorNotFound::TypeId);
    }
    auto answer = tl::Ptr<tl::conversation::TL_invitationInfoChat>::create();
    answer->chat = m_groups->chatFor(chatId, account);
    return DevServer::Reply::result(answer);
}

DevServer::Reply GroupChatRoles::joinByToken(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPJoinConversation>(call);
    const qint32 chatId = m_context->isOwn() ? m_groups->groupOfToken(request.token.toQString()) : 0;
    const qint32 account = m_context->accountOf(call);
    if (chatId == 0 || account == 0) {
        return refused(tl::TL_errorNotFound::TypeId);
    }
    GroupChats::Group& group = *m_groups->group(chatId);
    // Following the link a second time succeeds without another message or a higher version.
    if (group.members.contains(account)) {
        return done();
    }
    group.members.append(account);
    auto joined = tl::Ptr<tl::TL_chatParticipant>::create();
    joined->userId = account;
    joined->inviterId = group.creator;
    joined->date = qint32(QDateTime::currentSecsSinceEpoch());
    auto action = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
    action->participants.append(joined);
    // Raised before the post, so the message and the role update below carry the same version. The
    // post comes first, which puts the message ahead of the role in the newcomer's stream.
    action->version = ++group.version;
    // Everybody in it, the newcomer too, learns of it.
    m_groups->post(chatId, account, action);
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
    update->peer = chat;
    update->role = tl::Ptr<tl::TL_roleRegular>::create();
    update->version = group.version;
    m_context->streams()->deliverNext(account, update);
    return done();
}

// Builds the list from the stored roles at each call, in the order of the group's members. The
// group is copied first, with an empty one standing in for an unknown id, so that case needs no
// branch of its own.
QList<tl::Ptr<tl::TLChatParticipant>> GroupChatRoles::participantsOf(qint32 chatId) const
{
    QList<tl::Ptr<tl::TLChatParticipant>> participants;
    const GroupChats::Group* found = m_groups->group(chatId);
    const GroupChats::Group group = found != nullptr ? *found : GroupChats::Group();
    for (const qint32 member : group.members) {
        const qint32 role = GroupChats::roleIn(group, member);
        if (role == 6) {
            auto creator = tl::Ptr<tl::TL_chatParticipantCreator>::create();
            creator->userId = member;
            // In a private group with democracy regular members are listed as administrators too,
            // matching the rights mayEdit gives them. The creator has been handled above and keeps
            // its own type.
            participants.append(creator);
        } else if (role == 2 || (!group.open && group.democracy)) {
            auto admin = tl::Ptr<tl::TL_chatParticipantAdmin>::create();
            admin->userId = member;
            admin->inviterId = group.creator;
            admin->date = group.createdAt;
            participants.append(admin);
        } else {
            auto regular = tl::Ptr<tl::TL_chatParticipant>::create();
            regular->userId = member;
            regular->inviterId = group.creator;
            regular->date = group.createdAt;
            participants.append(regular);
        }
    }
    return participants;
}

// Administrators and the creator may edit any group; a regular member, role 1, only a private one
// with democracy switched on. In a public group the democracy flag has no effect. Renaming, adding
// and removing all ask here, so a change to this rule reaches all three.
bool GroupChatRoles::mayEdit(const GroupChats::Group& group, qint32 account)
{
    const qint32 role = GroupChats::roleIn(group, account);
    return role >= 2 || (role == 1 && !group.open && group.democracy);
}

DevServer::Reply GroupChatRoles::rename(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPEditConversationTitle>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    GroupChats::Group* group = m_groups->find(call, request.peer.get(), &account, &chatId);
    const QString title = request.title.toQString();
    // find also fills account and chatId, so its result has to be checked before either is used.
    if (group == nullptr || title.isEmpty() || !mayEdit(*group, account)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    group->title = title;
    auto action = tl::Ptr<tl::TL_messageActionConversationEditTitle>::create();
    action->title = title;
    // The message carries the version after the change: renaming at version 3 posts 4, and the
    // group stays at 4.
    action->version = ++group->version;
    m_groups->post(chatId, account, action);
    return done();
}

DevServer::Reply GroupChatRoles::setDemocracy(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPEditChatDemocracy>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    // The order matters: find fills chatId and account, and the overload on the right of the ||
    // runs only when it has found a group.
    if (m_groups->find(call, request.peer.get(), &account, &chatId) == nullptr ||
        !setDemocracy(chatId, account, request.democracy.value)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    return done();
}

// Only the creator may switch it, and only in a private group. Setting the value it already has
// still posts a message and raises the version.
bool GroupChatRoles::setDemocracy(qint32 chatId, qint32 by, bool democracy)
{
    GroupChats::Group* group = m_groups->group(chatId);
    if (group == nullptr || group->open || by != group->creator) {
        return false;
    }
    group->democracy = democracy;
    auto action = tl::Ptr<tl::TL_messageActionChatEditDemocracy>::create();
    action->democracy = democracy;
    action->version = ++group->version;
    m_groups->post(chatId, by, action);
    return true;
}

DevServer::Reply GroupChatRoles::setStaff(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPUpdateConversationStaff>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    // A request without a role is refused here, since the role is dereferenced below.
    if (m_groups->find(call, request.peer.get(), &account, &chatId) == nullptr || !request.role) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    QList<qint32> members;
    for (const auto& user : request.users) {
        members.append(userIdOf(user));
    }
    // Any role other than administrator takes the administration away. Users to whom nothing
    // changes do not make the request fail, because setAdmins returns true for them.
    return setAdmins(chatId, account, members, request.role->asInputRoleAdmin() != nullptr)
               ? done()
               : refused(tl::TL_errorBadRequest::TypeId);
}

// Gives or takes the administration for several members at once. Each one changed gets a role
// update of its own, then a single message names them all to the group. False means that the group
// is unknown or that the caller is not its creator.
bool GroupChatRoles::setAdmins(qint32 chatId, qint32 by, const QList<qint32>& members, bool admin)
{
    GroupChats::Group* group = m_groups->group(chatId);
    if (group == nullptr || !group->members.contains(by) || by != group->creator) {
        return false;
    }
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    QList<tl::Ptr<tl::TLChatParticipant>> changed;
    for (const qint32 member : members) {
        // The last test skips members already in the wanted state: an administrator to be promoted
        // or a regular member to be demoted. As the set changes within the loop, a member named
        // twice is handled once. The creator keeps its role either way.
        if (member == 0 || member == group->creator || !group->members.contains(member) ||
            group->admins.contains(member) == admin) {
            continue;
        }
        if (admin) {
            group->admins.insert(member);
            auto participant = tl::Ptr<tl::TL_chatParticipantAdmin>::create();
            participant->userId = member;
            participant->inviterId = by;
            participant->date = group->createdAt;
            changed.append(participant);
        } else {
            group->admins.remove(member);
            auto participant = tl::Ptr<tl::TL_chatParticipant>::create();
            participant->userId = member;
            participant->inviterId = by;
            participant->date = group->createdAt;
            changed.append(participant);
        }
        // Each role change takes a version of its own and the message one more. Promoting two
        // members at version 5 sends the updates with 6 and 7, and the message with 8.
        ++group->version;
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
        update->peer = chat;
        if (admin) {
            update->role = tl::Ptr<tl::TL_roleAdmin>::create();
        } else {
            update->role = tl::Ptr<tl::TL_roleRegular>::create();
        }
        update->version = group->version;
        m_context->streams()->deliverNext(member, update);
    }
    // With nobody changed there is nothing to announce, so no message is written and the version
    // stays; the call still counts as a success.
    if (changed.isEmpty()) {
        return true;
    }
    // Every member learns who administers the group now.
    const auto post = [&](auto action) {
        // The lambda is generic because the two actions are different types that are filled in the
        // same way.
        action->participants.append(changed);
        action->version = ++group->version;
        m_groups->post(chatId, by, action);
    };
    if (admin) {
        post(tl::Ptr<tl::TL_messageActionConversationAddAdmins>::create());
    } else {
        post(tl::Ptr<tl::TL_messageActionConversationDeleteAdmins>::create());
    }
    return true;
}

DevServer::Reply GroupChatRoles::addMembers(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPAddConversationUsers>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    if (m_groups->find(call, request.peer.get(), &account, &chatId) == nullptr) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    QList<qint32> members;
    for (const auto& user : request.users) {
        members.append(userIdOf(user));
    }
    // The rights are not checked here but in the overload, which also returns false when none of
    // the users could be added; both end in the same refusal.
    return addMembers(chatId, account, members) ? done() : refused(tl::TL_errorBadRequest::TypeId);
}

// Adds several members under one message and one version. It stores and delivers the message
// itself instead of calling post, because the newcomers need the chat sent along with it while the
// others do not.
bool GroupChatRoles::addMembers(qint32 chatId, qint32 by, const QList<qint32>& members)
{
    GroupChats::Group* group = m_groups->group(chatId);
    if (group == nullptr || !mayEdit(*group, by)) {
        return false;
    }
    auto action = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
    QList<qint32> added;
    const qint32 date = qint32(QDateTime::currentSecsSinceEpoch());
    for (const qint32 member : members) {
        // Passes over those already in the group, repeated names and accounts not registered in
        // the organization. With 9 already a member, the list 8, 8, 9 adds only 8. The check
        // against added is needed because the group's own list is extended after the loop.
        if (member == 0 || group->members.contains(member) || added.contains(member) ||
            !m_context->isMemberHere(member)) {
            continue;
        }
        auto participant = tl::Ptr<tl::TL_chatParticipant>::create();
        participant->userId = member;
        participant->inviterId = by;
        participant->date = date;
        action->participants.append(participant);
        added.append(member);
    }
    if (added.isEmpty()) {
        return false;
    }
    // The newcomers must be in the list before the delivery below, which goes through the group's
    // members, and before chatFor describes the group to them.
    group->members.append(added);
    action->version = ++group->version;
    StoredMessage event = StoredMessage::written(by, 0, QString(), nullptr, 0);
    event.action = action;
    // The message is stored under the next id first, since messageIn fetches it by that id for
    // each member.
    const qint32 id = ++group->dialog.lastId;
    group->dialog.messages.insert(id, event);
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    for (const qint32 member : std::as_const(group->members)) {
        // The newcomers find the group among their chats with the message that adds them.
        tl::Ptr<tl::TL_mentionedUserEntities> entities;
        // For those who were in the group before, the pointer stays null and the message goes out
        // without the chat.
        if (added.contains(member)) {
            entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            entities->chats.append(m_groups->chatFor(chatId, member));
        }
        m_context->deliver(member, m_groups->messageIn(chatId, member, id), 0, entities);
    }
    // The role follows in a second pass, after the message that brings the chat, so a newcomer
    // gets the chat before its role there. The version is the one the message carries.
    for (const qint32 member : std::as_const(added)) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
        update->peer = chat;
        update->role = tl::Ptr<tl::TL_roleRegular>::create();
        update->version = group->version;
        m_context->streams()->deliverNext(member, update);
    }
    return true;
}

DevServer::Reply GroupChatRoles::removeMembers(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPDeleteConversationUsers>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    GroupChats::Group* group = m_groups->find(call, request.peer.get(), &account, &chatId);
    if (group == nullptr || !mayEdit(*group, account)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto action = tl::Ptr<tl::TL_messageActionChatDeleteUsers>::create();
    QList<qint32> removed;
    for (const auto& user : request.users) {
        const qint32 member = userIdOf(user);
        // The creator cannot be removed, and users who are not in the group are passed over. The
        // request is refused only if nobody is left to remove.
        if (member == 0 || member == group->creator || !group->members.contains(member)) {
            continue;
        }
        auto participant = tl::Ptr<tl::TL_chatParticipant>::create();
        participant->userId = member;
        participant->inviterId = account;
        participant->date = qint32(QDateTime::currentSecsSinceEpoch());
        action->participants.append(participant);
        removed.append(member);
    }
    if (removed.isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // One version covers the whole removal: taking out two members at version 5 gives 6 in the
    // message and in both role updates.
    action->version = ++group->version;
    // Everybody still in it and those removed learn of it.
    m_groups->post(chatId, account, action);
    // The lists change only after the post, so that those removed are still members when the
    // message goes out; the outsider role reaches them after it.
    for (const qint32 member : removed) {
        group->members.removeAll(member);
        // Without this an administrator who was removed and later added again would still be in
        // the set, as addMembers does not touch it.
        group->admins.remove(member);
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = chatId;
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
        update->peer = chat;
        update->role = tl::Ptr<tl::TL_roleOutsider>::create();
        update->version = group->version;
        m_context->streams()->deliverNext(member, update);
    }
    return done();
}

DevServer::Reply GroupChatRoles::join(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPAddConversationUsers>(call);
    // Channels use the same request but are kept elsewhere, so they branch off before the search
    // among the group chats.
    if (request.peer && request.peer->asInputPeerChannel() != nullptr) {
        return m_channels->addMembers(call);
    }
    qint32 account = 0;
    qint32 chatId = 0;
    GroupChats::Group* group = m_groups->find(call, request.peer.get(), &account, &chatId, true);
    // Only the caller itself joins, and only a public group; a member may add others.
    const bool self = request.users.size() == 1 && request.users.first() &&
                      request.users.first()->asInputUserSelf() != nullptr;
    // Naming anybody other than oneself, or several users, means adding members. addMembers reads
    // the request again, looks the group up afresh and leaves the rights to mayEdit.
    if (group != nullptr && !self) {
        return addMembers(call);
    }
    // What remains is the caller joining by itself, for which the group must be public; a private
    // one is entered through its invitation, its call link or a member who may add others.
    if (group == nullptr || !group->open || !self) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    addMember(chatId, account);
    return done();
}

// Puts the account in as a regular member and tells only that account, with no message in the
// group; a caller that wants one posts it afterwards, as joinByCallLink does. True also for an
// account that is already in, which changes nothing; false only for an unknown group.
bool GroupChatRoles::addMember(qint32 chatId, qint32 account)
{
    GroupChats::Group* found = m_groups->group(chatId);
    if (found == nullptr) {
        return false;
    }
    if (found->members.contains(account)) {
        return true;
    }
    found->members.append(account);
    ++found->version;
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
    update->peer = chat;
    update->role = tl::Ptr<tl::TL_roleRegular>::create();
    update->version = found->version;
    m_context->streams()->deliverNext(account, update);
    return true;
}

// Lets an account into a group through a call, whether the group is public or private, since the
// open flag is not asked. The group then learns of the newcomer by a message, which addMember
// alone does not write.
bool GroupChatRoles::joinByCallLink(qint32 chatId, qint32 account)
{
    const GroupChats::Group* found = m_groups->group(chatId);
    // addMember does not check the account, so 0 is stopped here.
    if (found == nullptr || account == 0) {
        return false;
    }
    // Returns before the message below, so that a member who opens the link again is not announced
    // as new.
    if (found->members.contains(account)) {
        return true;
    }
    addMember(chatId, account);
    const GroupChats::Group& group = *m_groups->group(chatId);
    auto joined = tl::Ptr<tl::TL_chatParticipant>::create();
    joined->userId = account;
    joined->inviterId = group.creator;
    joined->date = qint32(QDateTime::currentSecsSinceEpoch());
    auto action = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
    action->participants.append(joined);
    // Not raised again, because addMember has just done it: from version 4, the role update and
    // this message both say 5. Here the newcomer gets its role before the message, the other way
    // round from joinByToken.
    action->version = group.version;
    m_groups->post(chatId, account, action);
    return true;
}

} // namespace cvd::devserver
