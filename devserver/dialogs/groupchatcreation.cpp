/*
 * Makes group chats, on a client's request or called directly, and announces them. createChat
 * checks the caller, the title and the alias, gathers the members and passes them to
 * createGroupChat, which picks an id, adds the group to the shared GroupChats store, writes the
 * creation message into its dialog and sends that message to each member. The group has to be
 * stored before the message, and the message before the sending, because each step reads back what
 * the one before it stored.
 */
#include "devserver/dialogs/groupchatcreation.h"

#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/groupchats.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/alias.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>
#include <QRegularExpression>

namespace cvd::devserver {

namespace {

// The shortest alias the configuration allows by default.
constexpr int MinAliasLength = 5;
// Ids of the chats members make start above the demo's own.
constexpr qint32 FirstCreatedChatId = 100;

// Four characters are too few and five are enough. The pattern is static, so it is compiled once
// and not on each call.
bool isWellFormedAlias(const QString& alias)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_]+$"));
    return alias.size() >= MinAliasLength && pattern.match(alias).hasMatch();
}

// The creator's entry carries neither inviter nor date; everybody else counts as invited by the
// creator on the given date.
tl::Ptr<tl::TLChatParticipant> participantOf(qint32 member, qint32 creator, qint32 date)
{
    if (member == creator) {
        auto participant = tl::Ptr<tl::TL_chatParticipantCreator>::create();
        participant->userId = member;
        return participant;
    }
    auto participant = tl::Ptr<tl::TL_chatParticipant>::create();
    participant->userId = member;
    participant->inviterId = creator;
    participant->date = date;
    return participant;
}

} // namespace

GroupChatCreation::GroupChatCreation(ChatContext* context, GroupChats* groups)
    : m_context(context)
    , m_groups(groups)
{}

qint32 GroupChatCreation::freeGroupChatId() const
{
    // With 3 as the last id the new chat gets 100; with 104 it gets 105.
    return qMax(FirstCreatedChatId, m_groups->lastId() + 1);
}

qint32 GroupChatCreation::createGroupChat(const QString& title, const QList<qint32>& members,
                                          const QString& alias)
{
    const qint32 chatId = freeGroupChatId();
    if (alias.isEmpty()) {
        m_groups->add(chatId, title, members);
    } else {
        m_groups->addPublic(chatId, title, alias, members);
    }
    // The creator, version and creation date are read back from the stored group, so the
    // announcement carries the same values as the store.
    GroupChats::Group& group = *m_groups->group(chatId);
    auto created = tl::Ptr<tl::TL_messageActionChatCreate>::create();
    created->title = title;
    created->version = group.version;
    for (const qint32 member : std::as_const(members)) {
        created->participants.append(participantOf(member, group.creator, group.createdAt));
    }
    // The creation message has no text, only an action. It is inserted under its new id before the
    // loop below, where messageIn looks it up by that id for each member.
    StoredMessage event = StoredMessage::written(group.creator, 0, QString(), nullptr, 0);
    event.action = created;
    const qint32 id = ++group.dialog.lastId;
    group.dialog.messages.insert(id, event);
    // Each member learns of the chat with the message that made it.
    for (const qint32 member : std::as_const(members)) {
        auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        entities->chats.append(m_groups->chatFor(chatId, member));
        auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
        update->message = m_groups->messageIn(chatId, member, id);
        m_context->streams()->deliverNext(member, update, entities);
    }
    return chatId;
}

void GroupChatCreation::handle(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::conversation::TLPCreateChat::TypeId,
                         [this](const DevServer::Call& call) { return createChat(call); });
}

DevServer::Reply GroupChatCreation::createChat(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPCreateChat>(call);
    const qint32 creator = m_context->accountOf(call);
    if (!m_context->isOwn() || creator == 0 || !request.chat) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    QString alias;
    QString title;
    // Points into the request's own list, which lives until the method returns. It stays null for
    // a kind of chat that is neither public nor private, and that is refused below.
    const tl::core::TLptrVector<tl::TLInputUser>* users = nullptr;
    if (const auto* open = request.chat->asInputChatPublic()) {
        alias = open->alias.toQString();
        title = open->title.toQString();
        users = &open->users;
        if (!isWellFormedAlias(alias)) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        // The chat has no id yet, so 0 is passed as the alias's owner.
        if (m_context->aliasTaken(alias, 0)) {
            return refused(tl::TL_errorBadRequestAliasOccupied::TypeId);
        }
    } else if (const auto* closed = request.chat->asInputChatPrivate()) {
        title = closed->title.toQString();
        users = &closed->users;
    }
    if (users == nullptr || title.trimmed().isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The creator goes first, as createGroupChat expects. When account 7 names 8, 8, 0 and 7, the
    // list becomes 7, 8.
    QList<qint32> members{creator};
    for (const tl::Ptr<tl::TLInputUser>& user : *users) {
        const auto* plain = user ? user->asInputUser() : nullptr;
        if (plain != nullptr && plain->userId.value != 0 && !members.contains(plain->userId.value)) {
            members.append(plain->userId.value);
        }
    }
    // A private chat leaves the alias empty, which makes createGroupChat add it as private; a
    // public one has passed the length check and cannot be empty here.
    const qint32 chatId = createGroupChat(title, members, alias);
    auto answer = tl::Ptr<tl::conversation::TL_createChatResponse>::create();
    answer->chat = m_groups->chatFor(chatId, creator);
    const GroupChats::Group& group = *m_groups->group(chatId);
    for (const qint32 member : std::as_const(group.members)) {
        answer->participants.append(participantOf(member, group.creator, group.createdAt));
    }
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
