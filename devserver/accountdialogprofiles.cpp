#include "core/errorregistry.h"
#include "devserver/accountbook.h"
#include "devserver/accountdialogs.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "tl/generated/account.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

DevServer::Reply refused(quint32 errorTypeId)
{
    return DevServer::Reply::error(FixtureTable::errorObject(errorCodeForTypeId(errorTypeId)));
}

DevServer::Reply done()
{
    return DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create());
}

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

void AccountDialogs::handleProfiles(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::conversation::TLPEditConversationTitle::TypeId,
                         [this](const DevServer::Call& call) { return rename(call); });
    fixtures->setHandler(tl::conversation::TLPUpdateConversationStaff::TypeId,
                         [this](const DevServer::Call& call) { return setStaff(call); });
    fixtures->setHandler(tl::conversation::TLPDeleteConversationUsers::TypeId,
                         [this](const DevServer::Call& call) { return removeMembers(call); });
    fixtures->setHandler(tl::account::TLPBlock::TypeId,
                         [this](const DevServer::Call& call) { return setBlocked(call, true); });
    fixtures->setHandler(tl::account::TLPUnblock::TypeId,
                         [this](const DevServer::Call& call) { return setBlocked(call, false); });
    fixtures->setHandler(tl::users::TLPGetBlocked::TypeId,
                         [this](const DevServer::Call& call) { return blockedOf(call); });
}

qint32 AccountDialogs::roleIn(const Group& group, qint32 account)
{
    if (!group.members.contains(account)) {
        return 0;
    }
    if (account == group.creator) {
        return 6;
    }
    return group.admins.contains(account) ? 2 : 1;
}

DevServer::Reply AccountDialogs::rename(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPEditConversationTitle>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    Group* group = groupOf(call, request.peer.get(), &account, &chatId);
    const QString title = request.title.toQString();
    if (group == nullptr || title.isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    group->title = title;
    auto action = tl::Ptr<tl::TL_messageActionConversationEditTitle>::create();
    action->title = title;
    action->version = ++group->version;
    post(chatId, account, action);
    return done();
}

DevServer::Reply AccountDialogs::setStaff(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPUpdateConversationStaff>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    Group* group = groupOf(call, request.peer.get(), &account, &chatId);
    if (group == nullptr || account != group->creator || !request.role) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const bool admin = request.role->asInputRoleAdmin() != nullptr;
    for (const auto& user : request.users) {
        const qint32 member = userIdOf(user);
        if (member == 0 || member == group->creator || !group->members.contains(member)) {
            continue;
        }
        if (admin) {
            group->admins.insert(member);
        } else {
            group->admins.remove(member);
        }
        ++group->version;
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = chatId;
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
        update->organizationId = m_organizationId;
        update->peer = chat;
        if (admin) {
            update->role = tl::Ptr<tl::TL_roleAdmin>::create();
        } else {
            update->role = tl::Ptr<tl::TL_roleRegular>::create();
        }
        update->version = group->version;
        update->seq = m_streams[member].seq + 1;
        deliver(member, update->seq.value, update);
    }
    return done();
}

DevServer::Reply AccountDialogs::removeMembers(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPDeleteConversationUsers>(call);
    qint32 account = 0;
    qint32 chatId = 0;
    Group* group = groupOf(call, request.peer.get(), &account, &chatId);
    if (group == nullptr || roleIn(*group, account) < 2) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto action = tl::Ptr<tl::TL_messageActionChatDeleteUsers>::create();
    QList<qint32> removed;
    for (const auto& user : request.users) {
        const qint32 member = userIdOf(user);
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
    action->version = ++group->version;
    // Everybody still in it and those removed learn of it.
    post(chatId, account, action);
    for (const qint32 member : removed) {
        group->members.removeAll(member);
        group->admins.remove(member);
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = chatId;
        auto update = tl::Ptr<tl::updates::TL_userUpdateConversationRole>::create();
        update->organizationId = m_organizationId;
        update->peer = chat;
        update->role = tl::Ptr<tl::TL_roleOutsider>::create();
        update->version = group->version;
        update->seq = m_streams[member].seq + 1;
        deliver(member, update->seq.value, update);
    }
    return done();
}

DevServer::Reply AccountDialogs::setBlocked(const DevServer::Call& call, bool blocked)
{
    const qint32 account = m_accounts->accountOf(call);
    qint32 user = 0;
    if (blocked) {
        user = readRequest<tl::account::TLPBlock>(call).userId.value;
    } else {
        user = readRequest<tl::account::TLPUnblock>(call).userId.value;
    }
    if (account == 0 || user == 0 || user == account) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    if (blocked) {
        m_blocked[account].insert(user);
    } else {
        m_blocked[account].remove(user);
    }
    auto update = tl::Ptr<tl::updates::TL_userUpdateUserBlocked>::create();
    update->organizationId = m_organizationId;
    update->userId = user;
    update->blocked = blocked;
    update->seq = m_streams[account].seq + 1;
    deliver(account, update->seq.value, update);
    return done();
}

DevServer::Reply AccountDialogs::blockedOf(const DevServer::Call&) const
{
    // The users themselves are the registry's; the list of whom an account blocked is not kept
    // across sessions here.
    return DevServer::Reply::result(tl::Ptr<tl::users::TL_blocked>::create());
}

bool AccountDialogs::hasBlocked(qint32 account, qint32 other) const
{
    return m_blocked.value(account).contains(other);
}

} // namespace cvd::devserver
