// The message and history kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/history/messagereaction.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/peerid.h"
#include "core/cvexception.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::base {

namespace {

constexpr qint32 AllMessages = 0x7FFFFFFF;

QString plainText(const tl::Ptr<tl::messages::TLRichText>& text)
{
    const auto* rich = text ? text->asRichText() : nullptr;
    return rich != nullptr ? rich->text.toQString() : QString();
}

} // namespace

void UserUpdatesHandler::removeNotifications(const PeerId& peer, qint32 maxMessageId) const
{
    const Context* owner = ContextMember::context();
    if (AppManagerHost* host = appManagerHost(); host != nullptr && owner != nullptr) {
        host->removeNotifications(owner->organizationId(), peer, maxMessageId);
    }
}

HistoryMessage* UserUpdatesHandler::confirmSentMessage(HistoryMessage* message, tl::TLMessage& confirmed)
{
    ContextModel* registry = model();
    message->setFailed(false);
    History* history = message->history();
    if (!message->isMessage() || history == nullptr) {
        return message;
    }
    // The server's copy came first: the local one goes, the registered one stays alone. A server
    // that keeps the local id finds the message itself, which is re-keyed as any other.
    HistoryMessage* known = registry->message(MessageKey{message->peerId(), confirmed.id});
    if (known != nullptr && known != message) {
        history->removeItem(message);
        registry->destroyMessage(message);
        return known;
    }
    registry->unregisterMessage(message);
    message->setId(confirmed.id);
    message->setSender(registry->sender(confirmed.fromId, true));
    message->setDate(confirmed.date);
    message->setOut(confirmed.isOutgoing);
    message->setUnread(confirmed.isUnread);
    message->setHidden(false);
    message->setDeleted(false);
    if (const auto* plain = confirmed.asMessage()) {
        message->setEdited(plain->isEdited);
        message->updateMediaFromServer(plain->media);
    } else if (const auto* reply = confirmed.asMessageReply()) {
        message->setEdited(reply->isEdited);
        message->setReplyTo(reply->replyTo);
        message->updateMediaFromServer(reply->media);
    } else if (const auto* forwarded = confirmed.asMessageForwarded()) {
        message->setOriginalSender(registry->sender(forwarded->originalFrom, true));
        message->updateMediaFromServer(forwarded->media);
    } else if (const auto* empty = confirmed.asMessageEmpty()) {
        message->setDeleted(empty->isDeleted);
        message->setHidden(empty->isHidden);
    }
    history->updateTopMessage(message);
    message->requestUpdate(true);
    registry->registerMessage(message);
    return message;
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewMessage& update)
{
    ContextModel* registry = model();
    Context* owner = ContextMember::context();
    if (registry == nullptr || update.message.isNull()) {
        return;
    }
    if (tl::TL_messageService* service = update.message->asMessageService()) {
        messageAction(*service);
    }
    const auto randomId = quint64(update.randomId.value);
    const SentMessage sent = registry->sentMessage(randomId);
    HistoryMessage* message = nullptr;
    if (!sent.isEmpty()) {
        registry->unregisterSentMessage(randomId);
    }
    if (sent.message != nullptr) {
        message = confirmSentMessage(sent.message, *update.message);
    } else {
        message = registry->addMessage(update.message, false);
    }
    History* history = message != nullptr ? message->history() : nullptr;
    if (history == nullptr) {
        return;
    }
    // A confirmed message the chats list shows last leaves its pending mark there too, however
    // the server's date compares with the local one.
    if (sent.message != nullptr && history->lastMessage() == message) {
        queuePeerUpdate(history->peer(), PeerChange::Messages);
    }
    if (message->isOut()) {
        history->setReadUntil(message->id());
        return;
    }
    if (history->readUntil() == -1) {
        history->initReadUntil(message->id() - 1);
    }
    if (!message->isUnread() || message->id() <= history->serverReadUntil(true)) {
        return;
    }
    history->updateUnreadCount();
    AppManagerHost* host = appManagerHost();
    // A difference replays old messages: they ring no bell.
    const bool shown = host != nullptr && host->notifyMessage(owner, message, !isCatchingUp());
    if (shown || isActiveContext(owner)) {
        owner->queueReceivedMessage(history->peer(), message->id());
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditMessage& update)
{
    ContextModel* registry = model();
    const MessageKey key{PeerId::fromTLPeer(update.peer), update.messageId};
    HistoryMessage* message = registry != nullptr ? registry->message(key) : nullptr;
    if (message == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("EditMessage: message not found"));
        return;
    }
    message->setText(plainText(update.newText));
    if (message->isMessage()) {
        message->setMediaFromTL(update.newMedia);
        message->setHasMedia(!update.newMedia.isNull() &&
                             update.newMedia->typeId() != tl::TL_messageMediaEmpty::TypeId);
    }
    message->setEdited(true);
    message->requestUpdate(true);
    registry->refreshLinkedMessages(key);
    History* history = message->history();
    if (history != nullptr && history->lastMessage() == message) {
        queuePeerUpdate(history->peer(), PeerChange::Messages);
    }
}

void UserUpdatesHandler::deleteMessages(const tl::Ptr<tl::TLPeer>& peer,
                                        const tl::core::TLvector<tl::core::TLint>& ids)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    QList<qint32> messages;
    messages.reserve(ids.size());
    for (const tl::core::TLint& id : ids) {
        messages.append(id);
    }
    registry->deleteMessages(PeerId::fromTLPeer(peer), messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateHideMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateReadHistory& update)
{
    const PeerId peer = PeerId::fromTLPeer(update.peer);
    ContextModel* registry = model();
    if (peer.isNone() || registry == nullptr) {
        return;
    }
    History* history = registry->history(peer, false);
    if (history == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ReadHistory: history not found"));
        return;
    }
    // A delta means the account read its incoming messages; none, that the other side read its own.
    const bool inbox = update.unreadDelta != 0;
    history->markRead(update.readUntil, inbox);
    if (inbox) {
        removeNotifications(peer, update.readUntil);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateMessageReactions& update)
{
    ContextModel* registry = model();
    HistoryMessage* message =
        registry != nullptr ? registry->message(MessageKey{PeerId::fromTLPeer(update.peer), update.messageId})
                            : nullptr;
    if (message == nullptr || !message->isMessage() || update.reactions.isNull()) {
        return;
    }
    QList<MessageReaction> reactions;
    try {
        reactions = messageReactionsFromTL(update.reactions);
    } catch (const CVException& error) {
        writeLog(LogLevel::Error, 0, QStringLiteral("MessageReactions: %1").arg(QLatin1String(error.what())));
        return;
    }
    if (message->setReactions(std::move(reactions))) {
        message->requestUpdate(true);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDraftChanged& update)
{
    ContextModel* registry = model();
    History* history =
        registry != nullptr ? registry->history(PeerId::fromTLPeer(update.peer), true) : nullptr;
    if (history == nullptr) {
        return;
    }
    std::unique_ptr<Draft> cloud = Draft::fromTL(update.draft, ContextMember::context());
    // A local draft nobody changed since the last cloud one follows its removal.
    if (cloud == nullptr && history->isDraftSynced()) {
        history->setDraft(nullptr);
    }
    history->setCloudDraft(std::move(cloud));
    history->addToDialogs();
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteHistory& update)
{
    const PeerId peer = PeerId::fromTLPeer(update.peer);
    ContextModel* registry = model();
    History* history = registry != nullptr ? registry->history(peer, false) : nullptr;
    if (history == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("DeleteHistory: history not found"));
        return;
    }
    removeNotifications(peer, update.deletedUntil);
    history->clearUpTo(update.deletedUntil);
}

void UserUpdatesHandler::forgetConversation(CVPeerData* peer, const char* noHistory)
{
    const PeerId peerId = peer->peerId();
    removeNotifications(peerId, AllMessages);
    Context* owner = ContextMember::context();
    if (owner->currentPeerId() == peerId) {
        owner->setCurrentPeer(PeerId());
    }
    if (History* history = peer->history()) {
        history->clear();
    } else {
        writeLog(LogLevel::Error, 0, QLatin1String(noHistory));
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteConversation& update)
{
    const PeerId peerId = PeerId::fromTLPeer(update.peer);
    ContextModel* registry = model();
    CVPeerData* peer = registry != nullptr ? registry->peer(peerId) : nullptr;
    if (peer == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("DeleteConversation: peer not found"));
        return;
    }
    if (CVConversationPeer* conversation = peer->asConversation()) {
        conversation->setRole(CVConversationPeer::Outsider);
    }
    if (peerId.kind == PeerId::Chat || peerId.kind == PeerId::AnonymousChat) {
        registry->removeConferenceCall(peerId);
    }
    if (CVUser* user = peer->asUser()) {
        user->setHasConversation(false);
    }
    forgetConversation(peer, "DeleteConversation: history didn't attached");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelDeleted& update)
{
    ContextModel* registry = model();
    CVChannel* channel = registry != nullptr ? registry->channel(qint64(update.channelId.value)) : nullptr;
    if (channel == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ChannelDeleted: channel not found"));
        return;
    }
    channel->setRole(CVConversationPeer::Outsider);
    if (Context* owner = ContextMember::context()) {
        owner->queueFullChannelUpdate(channel);
    }
    forgetConversation(channel, "ChannelDeleted: history didn't attached");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEmpty&)
{
    writeLog(LogLevel::Error, 0, QStringLiteral("empty update"));
}

} // namespace cvd::base
