#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/groupchats.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl {
class TLChatParticipant;
}

namespace cvd::devserver {

class AccountChannels;
class AnonymousGroups;
class ChatContext;
class FixtureTable;

// Who is in the group chats of one organization's accounts and what each may do there: the
// creator, the administrators (every member of a private democracy) and the regular members.
// Those who may edit a group rename it and add or remove members; its creator makes it a democracy
// or names the administrators; an administrator renews a private group's invitation token, by which
// anybody of the organization joins, and anybody joins a public group. Every change is a service
// message or a role update in the members' user streams. A channel's new members and an anonymous
// group's invitation take the same requests and are answered by their stores.
class GroupChatRoles
{
public:
    GroupChatRoles(ChatContext* context, GroupChats* groups, AccountChannels* channels,
                   const AnonymousGroups* anonymous);

    // Titles, democracy, administrators, members and invitation tokens.
    void handle(FixtureTable* fixtures);

    // The account joins the group chat (a call link's), told of its role there; false when there is no
    // such chat.
    bool addMember(qint32 chatId, qint32 account);
    // The member adds the accounts of the organization to the group chat, if it may edit the group:
    // the newcomers find the group among their chats with the message that adds them, everybody in
    // it gets that message. False when nobody was added.
    bool addMembers(qint32 chatId, qint32 by, const QList<qint32>& members);
    // The private group chat's creator makes it a democracy or ends that, with a service message.
    // False for anybody else.
    bool setDemocracy(qint32 chatId, qint32 by, bool democracy);
    // The group chat's creator makes the members administrators or regular members again: each
    // learns its role, every member the service message that tells it. False for anybody else.
    bool setAdmins(qint32 chatId, qint32 by, const QList<qint32>& members, bool admin);
    // The account joins the group chat by its call link: told of its role there, and everybody in
    // it, the newcomer too, gets the join's service message; false when there is no such chat.
    bool joinByCallLink(qint32 chatId, qint32 account);
    // Joins the caller to the private group its invitation token names.
    DevServer::Reply joinByToken(const DevServer::Call& call);
    // The members of the group chat with their roles: the creator, the administrators (every
    // member of a private democracy), the others regular.
    QList<tl::Ptr<tl::TLChatParticipant>> participantsOf(qint32 chatId) const;

private:
    // Administrators, and every member of a private democracy.
    static bool mayEdit(const GroupChats::Group& group, qint32 account);
    DevServer::Reply rename(const DevServer::Call& call);
    DevServer::Reply setDemocracy(const DevServer::Call& call);
    DevServer::Reply setStaff(const DevServer::Call& call);
    // Members added by one who may edit the group.
    DevServer::Reply addMembers(const DevServer::Call& call);
    DevServer::Reply removeMembers(const DevServer::Call& call);
    // The caller joins a public group chat; a member adds others; a channel's creator adds members.
    DevServer::Reply join(const DevServer::Call& call);
    // Invitation tokens of private groups: an administrator makes a new one (the old one stops
    // working), anybody of the organization reads the group a token names and joins by it.
    DevServer::Reply renewToken(const DevServer::Call& call);
    DevServer::Reply invitationInfo(const DevServer::Call& call) const;

    ChatContext* m_context;
    GroupChats* m_groups;
    AccountChannels* m_channels;
    const AnonymousGroups* m_anonymous;
};

} // namespace cvd::devserver
