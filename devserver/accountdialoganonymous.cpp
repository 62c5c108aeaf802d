#include "core/errorregistry.h"
#include "core/randomutils.h"
#include "devserver/accountbook.h"
#include "devserver/accountdialogs.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

// Ids of the anonymous groups start apart from the chats', those of channels above the groups'.
constexpr qint64 FirstAnonymousGroupId = 0x500000001LL;
constexpr qint32 FirstChannelId = 300;

DevServer::Reply refused(quint32 errorTypeId)
{
    return DevServer::Reply::error(FixtureTable::errorObject(errorCodeForTypeId(errorTypeId)));
}

DevServer::Reply done()
{
    return DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create());
}

QString newToken()
{
    QByteArray bytes(12, '\0');
    if (!randomBytes(bytes.data(), int(bytes.size()))) {
        return QString();
    }
    return QString::fromLatin1(bytes.toHex());
}

tl::Ptr<tl::TLRole> roleOf(bool member, bool creator)
{
    if (creator) {
        return tl::Ptr<tl::TL_roleCreator>::create();
    }
    if (member) {
        return tl::Ptr<tl::TL_roleRegular>::create();
    }
    return tl::Ptr<tl::TL_roleOutsider>::create();
}

} // namespace

void AccountDialogs::handleAnonymousGroups(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId,
                         [this](const DevServer::Call& call) { return createAnonymousGroup(call); });
    fixtures->setHandler(
        tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::anonymous::TLPJoinAnonymousConversationByToken>(call);
            const qint64 id = anonymousGroupOfToken(request.token.toQString());
            return joinAnonymousGroup(id, m_accounts->accountOf(call), request.name.toQString())
                       ? done()
                       : refused(tl::TL_errorNotFound::TypeId);
        });
    fixtures->setHandler(
        tl::anonymous::TLPJoinPublicAnonymousConversation::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::anonymous::TLPJoinPublicAnonymousConversation>(call);
            const auto found = m_anonymousGroups.constFind(request.anonChatId.value);
            const bool open = found != m_anonymousGroups.cend() && found->open;
            return open && joinAnonymousGroup(request.anonChatId.value, m_accounts->accountOf(call),
                                              request.name.toQString())
                       ? done()
                       : refused(tl::TL_errorNotFound::TypeId);
        });
    fixtures->setHandler(tl::conversation::TLPCreateChannel::TypeId,
                         [this](const DevServer::Call& call) { return createChannel(call); });
}

tl::Ptr<tl::anonymous::TLAnonymousChat> AccountDialogs::anonymousGroupFor(qint64 id, qint32 account) const
{
    const AnonymousGroup group = m_anonymousGroups.value(id);
    const bool member = group.members.contains(account);
    const bool creator = member && account == group.creator;
    if (group.open) {
        auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic>::create();
        chat->id = id;
        chat->title = group.title;
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->role = roleOf(member, creator);
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
        chat->participantsCount = qint32(group.members.size());
        chat->version = group.version;
        chat->alias = group.alias;
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        chat->callInvitationToken = member ? group.callToken : QString();
        return chat;
    }
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = id;
    chat->title = group.title;
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->role = roleOf(member, creator);
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->participantsCount = qint32(group.members.size());
    chat->version = group.version;
    // The invitation grants entry: only members learn it.
    chat->token = member ? group.token : QString();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->invitationTokenEnabled = true;
    chat->callInvitationToken = member ? group.callToken : QString();
    return chat;
}

qint64 AccountDialogs::anonymousGroupOfToken(const QString& token) const
{
    for (auto it = m_anonymousGroups.cbegin(); !token.isEmpty() && it != m_anonymousGroups.cend(); ++it) {
        if (it->token == token) {
            return it.key();
        }
    }
    return 0;
}

QList<qint32> AccountDialogs::anonymousMembersOf(qint64 id) const
{
    return m_anonymousGroups.value(id).members.keys();
}

DevServer::Reply AccountDialogs::createAnonymousGroup(const DevServer::Call& call)
{
    const auto request = readRequest<tl::anonymous::TLPCreateGroupAnonymousChat>(call);
    const qint32 creator = m_accounts->accountOf(call);
    if (!isOwn() || creator == 0 || !request.chat) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    AnonymousGroup group;
    QString ownerName;
    if (const auto* open = request.chat->asInputGroupAnonymousChatPublic()) {
        group.open = true;
        group.alias = open->alias.toQString();
        group.title = open->title.toQString();
        ownerName = open->ownerName.toQString();
        if (!group.alias.isEmpty() && aliasTaken(group.alias, 0)) {
            return refused(tl::TL_errorBadRequestAliasOccupied::TypeId);
        }
    } else if (const auto* closed = request.chat->asInputGroupAnonymousChatPrivate()) {
        group.title = closed->title.toQString();
        ownerName = closed->ownerName.toQString();
    }
    if (group.title.trimmed().isEmpty() || ownerName.trimmed().isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const qint64 id = m_anonymousGroups.isEmpty() ? FirstAnonymousGroupId : m_anonymousGroups.lastKey() + 1;
    group.token = newToken();
    group.callToken = newToken();
    if (group.token.isEmpty() || group.callToken.isEmpty()) {
        return refused(tl::TL_errorInternalServerError::TypeId);
    }
    group.creator = creator;
    group.temporaryUsers = request.allowTempUsers;
    group.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
    group.members.insert(creator, m_nextAnonymousUserId);
    group.names.insert(m_nextAnonymousUserId, ownerName);
    ++m_nextAnonymousUserId;
    m_anonymousGroups.insert(id, group);
    auto owner = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
    auto self = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
    self->anonUserId = group.members.value(creator);
    owner->participantId = self;
    owner->role = tl::Ptr<tl::TL_roleCreator>::create();
    auto answer = tl::Ptr<tl::anonymous::TL_createGroupAnonymousChatResponse>::create();
    answer->anonChat = anonymousGroupFor(id, creator);
    answer->owner = owner;
    return DevServer::Reply::result(answer);
}

bool AccountDialogs::joinAnonymousGroup(qint64 id, qint32 account, const QString& name)
{
    const auto found = m_anonymousGroups.find(id);
    if (found == m_anonymousGroups.end() || account == 0 || name.trimmed().isEmpty()) {
        return false;
    }
    if (found->members.contains(account)) {
        return true;
    }
    found->members.insert(account, m_nextAnonymousUserId);
    found->names.insert(m_nextAnonymousUserId, name);
    ++m_nextAnonymousUserId;
    ++found->version;
    // Every member learns who is in the group now, the newcomer with the group itself.
    for (auto member = found->members.cbegin(); member != found->members.cend(); ++member) {
        auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        entities->anonChats.append(anonymousGroupFor(id, member.key()));
        auto update = tl::Ptr<tl::updates::TL_userUpdateAnonymousConversationParticipants>::create();
        update->organizationId = m_organizationId;
        auto peer = tl::Ptr<tl::TL_peerAnonymousChat>::create();
        peer->anonChatId = id;
        update->peer = peer;
        for (auto other = found->members.cbegin(); other != found->members.cend(); ++other) {
            auto participant = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
            if (other.key() == member.key()) {
                auto self = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
                self->anonUserId = other.value();
                participant->participantId = self;
            } else {
                auto someone = tl::Ptr<tl::TL_anonymousParticipantId>::create();
                someone->anonUserId = other.value();
                participant->participantId = someone;
            }
            participant->role = roleOf(true, other.key() == found->creator);
            update->participants.append(participant);
            if (other.key() == member.key()) {
                auto user = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
                user->id = other.value();
                user->name = found->names.value(other.value());
                entities->anonUsers.append(user);
            } else {
                auto user = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
                user->id = other.value();
                user->name = found->names.value(other.value());
                user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
                entities->anonUsers.append(user);
            }
        }
        update->version = found->version;
        update->seq = m_streams[member.key()].seq + 1;
        deliver(member.key(), update->seq.value, update, entities);
    }
    return true;
}

DevServer::Reply AccountDialogs::createChannel(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPCreateChannel>(call);
    const qint32 creator = m_accounts->accountOf(call);
    const QString alias = request.alias.toQString();
    if (!isOwn() || creator == 0 || request.title.toQString().trimmed().isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    if (!alias.isEmpty() && aliasTaken(alias, 0)) {
        return refused(tl::TL_errorBadRequestAliasOccupied::TypeId);
    }
    const qint32 id = m_channels.isEmpty() ? FirstChannelId : m_channels.lastKey() + 1;
    m_channels.insert(id, Channel{request.title.toQString(), alias, creator});
    auto answer = tl::Ptr<tl::conversation::TL_createChannelResponse>::create();
    answer->channelId = id;
    answer->accessHash = qint64(id) * 7919;
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
