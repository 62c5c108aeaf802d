// The message tables of the registry: messages by chat and id, sent messages by random id,
// replies by the message they reply to, and the messages that show each media object.

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/logcategories.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

// Finds the chat's table, then the id in it. Both steps use value(), so asking for an unknown chat
// creates no table.
HistoryMessage* ContextModel::message(const MessageKey& key) const
{
    const QHash<qint32, HistoryMessage*>* table = m_messages.value(key.peer);
    return table != nullptr ? table->value(key.id) : nullptr;
}

QList<HistoryMessage*> ContextModel::messagesOf(const PeerId& peerId) const
{
    const QHash<qint32, HistoryMessage*>* table = m_messages.value(peerId);
    return table != nullptr ? table->values() : QList<HistoryMessage*>();
}

// Files the message under its chat and id without replacing: when the id is taken, the first
// message stays, and the new one is left unregistered with false returned.
bool ContextModel::registerMessage(HistoryMessage* message)
{
    // A reference to the stored pointer, so assigning the new table also files it in m_messages.
    // It must not be used once m_messages may have changed, since a rehash invalidates it.
    QHash<qint32, HistoryMessage*>*& table = m_messages[message->peerId()];
    if (table == nullptr) {
        table = new QHash<qint32, HistoryMessage*>;
    }
    if (table->contains(message->id())) {
        log(logcat::Model, LogLevel::Error, 0,
            QStringLiteral("registerMessage: message(%1) already exists").arg(message->id()));
        return false;
    }
    table->insert(message->id(), message);
    // The replies that quote the message show it from now on.
    refreshLinkedMessages(MessageKey{message->peerId(), message->id()});
    return true;
}

// Removes by chat and id without comparing pointers, and doesn't delete the message. A caller that
// may hold a copy has to check first, as destroyMessage() does.
bool ContextModel::unregisterMessage(HistoryMessage* message)
{
    const PeerId key = message->peerId();
    auto found = m_messages.find(key);
    if (found == m_messages.end()) {
        log(logcat::Model, LogLevel::Error, 0,
            QStringLiteral("unregisterMessage: rid(%1) messages table not exists").arg(qint32(key.id)));
        return false;
    }
    QHash<qint32, HistoryMessage*>* table = found.value();
    if (table->remove(message->id()) == 0) {
        log(logcat::Model, LogLevel::Error, 0,
            QStringLiteral("unregisterMessage: message(%1) not exists").arg(message->id()));
        return false;
    }
    // An emptied table is freed at once. The iterator is still valid here because the inner table
    // changed, not m_messages.
    if (table->isEmpty()) {
        delete table;
        m_messages.erase(found);
    }
    return true;
}

// Takes the message out of the tables before deleting it, so that they keep no dangling pointer.
// The key is copied up front because it is still needed after the delete.
void ContextModel::destroyMessage(HistoryMessage* message)
{
    const MessageKey key{message->peerId(), message->id()};
    // A copy that lost its key to another message is not the registered one.
    if (this->message(key) == message) {
        unregisterMessage(message);
    }
    message->clearReply();
    if (!message->isLocal()) {
        message->history()->removeFromMediaSlots(message->id());
    }
    // Neither of these two tables is keyed by the message, so both are swept by pointer.
    m_sentMessages.removeIf([message](const auto& it) { return it.value().message == message; });
    m_mediaMessages.removeIf([message](const auto& it) { return it.value() == message; });
    delete message;
    // By now message(key) gives null or the other message that holds the key, so a reply that
    // looks it up can't reach the deleted one.
    refreshLinkedMessages(key);
}

HistoryMessage* ContextModel::addMessage(const tl::Ptr<tl::TLMessage>& object, bool detached)
{
    if (object.isNull()) {
        return nullptr;
    }
    const PeerId to = PeerId::fromTLPeer(object->toId);
    const PeerId from = PeerId::fromSenderId(object->fromId);
    // A message to the own user belongs to the dialog with its sender. If the own user is 7, a
    // message from 12 to 7 and one from 7 to 12 both go under 12. While no own user is set, the
    // recipient is used.
    const bool toSelf = m_selfUser != nullptr && to == m_selfUser->peerId();
    const PeerId dialog = toSelf ? from : to;
    if (dialog.isNone()) {
        return nullptr;
    }
    History* h = history(dialog, true);
    return h != nullptr ? h->addMessage(object, detached) : nullptr;
}

void ContextModel::addMessages(const QList<tl::Ptr<tl::TLMessage>>& messages, bool detached)
{
    for (const auto& object : messages) {
        addMessage(object, detached);
    }
}

HistoryMessage* ContextModel::addForwardCopy(const PeerId& target, qint32 localId,
                                             const HistoryMessage* source)
{
    return addForwardCopyAs(target, localId, nullptr, source);
}

HistoryMessage* ContextModel::addForwardCopyAs(const PeerId& target, qint32 localId,
                                               anonymous::CVAnonymousUser* sender,
                                               const HistoryMessage* source)
{
    History* h = history(target, true);
    return h != nullptr ? h->createForwardCopy(localId, sender, source) : nullptr;
}

void ContextModel::registerSentMessage(const SentMessage& record)
{
    m_sentMessages.insert(record.randomId, record);
}

SentMessage ContextModel::sentMessageOf(const HistoryMessage* message) const
{
    for (const SentMessage& record : m_sentMessages) {
        if (record.message == message) {
            return record;
        }
    }
    return {};
}

QList<SentMessage> ContextModel::sentMessagesOf(const PeerId& peerId) const
{
    QList<SentMessage> result;
    for (const SentMessage& record : m_sentMessages) {
        // Records without a message are left out, which also lets the sort below dereference both
        // sides.
        if (record.message != nullptr && record.message->peerId() == peerId) {
            result.append(record);
        }
    }
    std::sort(result.begin(), result.end(),
              [](const SentMessage& a, const SentMessage& b) { return a.message->id() < b.message->id(); });
    return result;
}

void ContextModel::unregisterSentMessage(quint64 randomId)
{
    if (m_sentMessages.remove(randomId) == 0) {
        log(logcat::Model, LogLevel::Warn, 0,
            QStringLiteral("unregisterSentMessage() message not found (%1)").arg(randomId));
    }
}

bool ContextModel::linkMessage(const MessageKey& key, HistoryMessage* reply)
{
    m_linkedMessages.insert(key, reply);
    return true;
}

// remove() takes out every equal pair, so a reply linked twice under the key is gone after one
// call.
bool ContextModel::removeLinkedMessage(const MessageKey& key, HistoryMessage* reply)
{
    if (m_linkedMessages.remove(key, reply) == 0) {
        log(logcat::Model, LogLevel::Error, 0, "removeLinkedMessage() message not found");
        return false;
    }
    return true;
}

// The key names the quoted message, which need not be registered; the result tells whether replies
// are linked to it.
bool ContextModel::refreshLinkedMessages(const MessageKey& key)
{
    if (!m_linkedMessages.contains(key)) {
        return false;
    }
    // A refresh may move replies between keys: walk a copy.
    const QList<HistoryMessage*> replies = m_linkedMessages.values(key);
    for (HistoryMessage* reply : replies) {
        reply->refreshReply(false);
        reply->requestUpdate(true);
    }
    return true;
}

// The entry also keeps a link preview alive, since trimMedia() and releaseWebpage() delete pages
// without one. A message attached twice is visited twice by forEachMessageOfMedia().
bool ContextModel::attachMessageToMedia(const CVMedia* media, HistoryMessage* message)
{
    m_mediaMessages.insert(media, message);
    return true;
}

bool ContextModel::detachMessageFromMedia(const CVMedia* media, HistoryMessage* message)
{
    m_mediaMessages.remove(media, message);
    return true;
}

void ContextModel::forEachMessageOfMedia(const CVMedia* media, std::function<void(HistoryMessage*)> f) const
{
    // A copy, so f may attach or detach messages during the walk. It must not destroy one that is
    // still to come, because the list holds plain pointers.
    const QList<HistoryMessage*> messages = m_mediaMessages.values(media);
    for (HistoryMessage* message : messages) {
        f(message);
    }
}

void ContextModel::updateMessagesOf(const CVMedia* media, bool relayout)
{
    forEachMessageOfMedia(media, [relayout](HistoryMessage* message) {
        message->updateMediaState();
        message->requestUpdate(relayout);
    });
}

// The message stays registered without its text and media, so its id can still be found. The
// notification goes last, so listeners see the final state.
void ContextModel::markMessageDeleted(HistoryMessage* message)
{
    message->setDeleted(true);
    message->updateSharedMedia();
    message->setText(QString());
    message->setFailed(false);
    message->updateMediaState();
    message->requestUpdate(true);
    message->setMedia(nullptr);
    if (!message->isRead()) {
        message->history()->updateUnreadBar();
    }
    m_context->notifyMessageChanged(message);
}

void ContextModel::markMessagesOfMediaDeleted(const CVMedia* media)
{
    forEachMessageOfMedia(media, [this](HistoryMessage* message) { markMessageDeleted(message); });
}

void ContextModel::deleteMessages(const PeerId& peerId, const QList<qint32>& ids)
{
    QList<qint32> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    for (qint32 id : std::as_const(sorted)) {
        const MessageKey key{peerId, id};
        if (HistoryMessage* found = message(key)) {
            markMessageDeleted(found);
        }
        // Runs for ids without a registered message too, since a registered reply may quote a
        // message that isn't.
        refreshLinkedMessages(key);
    }
}

void ContextModel::setUnreadCounter(int list, qint32 value)
{
    if (m_unreadCounters[list] == value) {
        return;
    }
    m_unreadCounters[list] = std::max(value, 0);
    m_context->notifyOrganizationUpdated();
}

} // namespace cvd::base
