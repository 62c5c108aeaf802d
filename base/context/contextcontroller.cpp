/*
 * Sends an organization's messages, replies, media and edits to the server and reports the user's
 * status, with a timed retry for the status. An outgoing message first enters the context's
 * registry under a local id, then is registered under a random id and sent; an error carries that
 * random id back to find the message and mark it failed. A message whose link preview is still
 * loading waits in m_awaitingPreview, and sending another message, reply or media to the same chat
 * first sends the waiting ones as text, which keeps the chat's order. Callbacks hold keys and
 * random ids instead of message pointers, since a message may be gone by the time they run.
 */
#include "base/context/contextcontroller.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/inputcontent.h"
#include "base/context/messagekey.h"
#include "base/context/randommessageidgenerator.h"
#include "base/context/sentmessage.h"
#include "base/context/webpagesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/peerid.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/errorregistry.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// The fields a local outgoing message and reply share.
template <typename Message>
tl::Ptr<Message> localMessage(CVPeerData* peer, qint32 id, const QString& text,
                              const tl::Ptr<tl::TLMessageMedia>& media)
{
    auto message = tl::Ptr<Message>::create();
    message->isUnread = true;
    message->isOutgoing = true;
    message->isEdited = false;
    message->id = id;
    message->fromId = peer->senderId();
    message->toId = peer->tlPeer();
    // Server time rather than the local clock, so that the message is dated on the same scale as
    // those that come from the server.
    message->date = Clock::instance().serverNow();
    message->message = plainRichText(text);
    message->media = media;
    message->viewsCount = 0;
    message->reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    return message;
}

} // namespace

ContextController::ContextController(Context* context)
    : m_context(context)
    , m_contactsRetry(this)
{
    // This timer gets its slot in onStatusError, because the slot has to carry the status to
    // repeat; the contacts timer below keeps one slot for good and picks the request by state.
    m_statusRetry.setSingleShot(true);
    m_contactsRetry.setObjectName(QStringLiteral("contactsRetryTimer"));
    m_contactsRetry.setSingleShot(true);
    // The contacts come first; the statuses follow once they are loaded.
    connect(&m_contactsRetry, &QTimer::timeout, this, [this] {
        if (m_contactsState == 0) {
            loadContacts();
        } else {
            loadStatuses();
        }
    });
}

IOrganizationContext* ContextController::context() const
{
    return m_context;
}

// Reports the status and replaces a retry still pending for an earlier one, so an outdated status
// is not sent after a newer one. A guest's context reports nothing.
void ContextController::updateStatus(qint32 status)
{
    if (m_context->isTemporary()) {
        return;
    }
    m_statusRetry.stop();
    // Stopping is not enough: each retry connects a new slot holding its own status, and without
    // the disconnect the next timeout would run the old slots too.
    m_statusRetry.disconnect(this);
    // The request's flag is false for status 1 and true for every other value, so 0 and 2 both
    // send true.
    m_statusRequest = send(tl::Ptr<tl::account::TLPUpdateStatus>::create(status != 1),
                           rpc::RpcCallbackEx<tl::CVLVoid>::create(
                               [this](const tl::CVLVoid&) { m_backoff.reset(); },
                               [this, status](const Error& error) { onStatusError(status, error); }),
                           {StatusTimeoutMs, 3}, 0);
}

void ContextController::onStatusError(qint32 status, const Error& error)
{
    // The network service stopped under the request (quit, restart, log-out): the next session
    // reports anew once the account is active again.
    if (error.code() == SessionCleanupErrorCode) {
        log(logcat::ContextController, LogLevel::Info, 0, "TLPUpdateStatus", error.toString());
        m_backoff.reset();
        return;
    }
    log(logcat::ContextController, LogLevel::Error, 0, "TLPUpdateStatus", error.toString());
    if (!error.isRetryable()) {
        m_backoff.reset();
        return;
    }
    // Reached for retryable errors only. The backoff is reset on success and on the errors that
    // end the retries, so a later failure starts its delays afresh.
    m_statusRetry.setInterval(m_backoff.nextDelayMs(error));
    connect(&m_statusRetry, &QTimer::timeout, this, [this, status] { updateStatus(status); });
    m_statusRetry.start();
}

qint32 ContextController::nextLocalMessageId()
{
    // The counter moves on with each call, even when the registry then shows no message for the
    // id.
    m_localMessageId = localIdAfter(m_localMessageId);
    return m_localMessageId;
}

// Null stands both for a peer the registry does not hold and for a read-only one, so callers need
// a single test before they send.
CVPeerData* ContextController::writablePeer(const PeerId& peerId) const
{
    CVPeerData* peer = m_context->model()->peer(peerId);
    return peer != nullptr && !peer->isReadOnly() ? peer : nullptr;
}

HistoryMessage* ContextController::createLocalMessage(CVPeerData* peer, const QString& text,
                                                      const tl::Ptr<tl::TLMessageMedia>& media)
{
    if (peer == nullptr) {
        return nullptr;
    }
    auto message = localMessage<tl::TL_message>(peer, nextLocalMessageId(), text, media);
    // Set here and not in localMessage because the shared fields are limited to those a reply is
    // given as well.
    message->isBroadcast = false;
    return m_context->model()->addMessage(message, false);
}

// False means that nothing was sent: the peer is not writable or the registry returned no message.
// True means the request was handed over, not that the server took it; a later failure arrives in
// onSendMessageError.
bool ContextController::sendMessage(const PeerId& peerId, const QString& text,
                                    const tl::Ptr<tl::TLMessageMedia>& media,
                                    const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(peerId);
    if (peer == nullptr) {
        return false;
    }
    HistoryMessage* message = createLocalMessage(peer, text, media);
    if (message == nullptr) {
        return false;
    }
    sendRegistered(peer, message, std::nullopt, inputContent(text, inputMedia));
    return true;
}

// Shows the message at once with empty media and holds back its request until the page of the url
// is reported. True therefore means shown and waiting, not sent.
bool ContextController::sendMessageAwaitingPreview(const PeerId& peerId, const QString& text,
                                                   const QString& url)
{
    CVPeerData* peer = writablePeer(peerId);
    if (peer == nullptr) {
        return false;
    }
    HistoryMessage* message = createLocalMessage(peer, text, tl::Ptr<tl::TL_messageMediaEmpty>::create());
    if (message == nullptr) {
        return false;
    }
    // The message is found again by its key: its chat may have dropped it meanwhile.
    const MessageKey key{peerId, message->id()};
    // The entry must be in the list before the page is asked for, because sendAwaitingPreview
    // ignores a key it does not find there.
    m_awaitingPreview.append({key, text});
    m_context->webpagesManager()->whenLoaded(
        url, [this, key](CVWebpageMedia* page) { sendAwaitingPreview(key, page); });
    return true;
}

void ContextController::sendAwaitingPreview(const MessageKey& key, CVWebpageMedia* page)
{
    const auto isKey = [&key](const AwaitingPreview& awaiting) { return awaiting.key == key; };
    // The message may have gone out as text already, ahead of a later one to its chat, or clear()
    // may have emptied the list; sending now would repeat or revive it.
    if (std::none_of(m_awaitingPreview.cbegin(), m_awaitingPreview.cend(), isKey)) {
        return;
    }
    // The chat's messages that wait before it go first, as text.
    for (;;) {
        const auto it =
            std::find_if(m_awaitingPreview.cbegin(), m_awaitingPreview.cend(),
                         [&key](const AwaitingPreview& awaiting) { return awaiting.key.peer == key.peer; });
        // Copied before the erase, which invalidates the iterator and the entry behind it.
        const AwaitingPreview awaiting = *it;
        m_awaitingPreview.erase(it);
        const bool own = awaiting.key == key;
        sendShown(awaiting, own ? page : nullptr);
        if (own) {
            return;
        }
    }
}

// Sends everything that waits in the chat, oldest first and without previews. The search starts
// over after each entry because the erase invalidates the iterator and sendShown notifies the
// context's members.
void ContextController::sendAwaitingOf(const PeerId& peerId)
{
    for (;;) {
        const auto it =
            std::find_if(m_awaitingPreview.cbegin(), m_awaitingPreview.cend(),
                         [&peerId](const AwaitingPreview& awaiting) { return awaiting.key.peer == peerId; });
        if (it == m_awaitingPreview.cend()) {
            return;
        }
        const AwaitingPreview awaiting = *it;
        m_awaitingPreview.erase(it);
        sendShown(awaiting, nullptr);
    }
}

void ContextController::sendShown(const AwaitingPreview& awaiting, CVWebpageMedia* page)
{
    HistoryMessage* message = m_context->model()->message(awaiting.key);
    CVPeerData* peer = writablePeer(awaiting.key.peer);
    // The entry has left the list by now, so a message dropped from its chat, or a chat that is no
    // longer writable, means it is not sent at all.
    if (message == nullptr || peer == nullptr) {
        return;
    }
    tl::Ptr<tl::TLInputMedia> inputMedia;
    // The local message refers to the page by id alone, while the server gets the page's own input
    // media. Without a page inputMedia stays null and the text goes out by itself.
    if (page != nullptr) {
        auto shown = tl::Ptr<tl::TL_messageMediaWebPage>::create();
        auto empty = tl::Ptr<tl::opengraph::TL_webPageEmpty>::create();
        empty->id = page->id();
        shown->webPage = empty;
        message->setMediaFromTL(shown);
        message->setHasMedia(true);
        message->requestUpdate(true);
        inputMedia = page->toTLInputMedia();
    }
    // Not sendRegistered, which would first send the chat's other waiting messages: with A1 and A2
    // waiting and A1's page loaded, A2 would overtake A1.
    registerAndSend(peer, message, std::nullopt, inputContent(awaiting.text, inputMedia));
}

// Sends a message that already exists, so its chat comes from its history and no new local message
// is made. False when it has no history or peer, or when the chat is read-only.
bool ContextController::sendMediaMessage(HistoryMessage* message, const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = message->history() != nullptr ? message->history()->peer() : nullptr;
    if (peer == nullptr || peer->isReadOnly()) {
        return false;
    }
    auto content = tl::Ptr<tl::messages::TL_inputMessageContentMedia>::create();
    content->text = plainRichText(message->text());
    content->media = inputMedia;
    sendRegistered(peer, message, std::nullopt, content);
    return true;
}

void ContextController::sendMessageReply(const PeerId& peerId, qint32 replyToId, const QString& text,
                                         const tl::Ptr<tl::TLMessageMedia>& media,
                                         const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(peerId);
    if (peer == nullptr) {
        return;
    }
    auto reply = localMessage<tl::TL_messageReply>(peer, nextLocalMessageId(), text, media);
    reply->replyTo = replyToId;
    // The reply goes out even when the history cannot show it.
    HistoryMessage* message = m_context->model()->addMessage(reply, false);
    // The message may be null here. The record is then registered without one, and markSendFailed
    // checks for that before it touches the message.
    sendRegistered(peer, message, replyToId, inputContent(text, inputMedia));
}

void ContextController::sendRegistered(CVPeerData* peer, HistoryMessage* message,
                                       std::optional<qint32> replyToId,
                                       const tl::Ptr<tl::messages::TLInputMessageContent>& content)
{
    // The waiting messages were written earlier, so they have to reach the server before this one.
    sendAwaitingOf(peer->peerId());
    registerAndSend(peer, message, replyToId, content);
}

void ContextController::registerAndSend(CVPeerData* peer, HistoryMessage* message,
                                        std::optional<qint32> replyToId,
                                        const tl::Ptr<tl::messages::TLInputMessageContent>& content)
{
    const quint64 randomId = quint64(RandomMessageIdGenerator::instance()->next());
    // Registered before the request leaves, so that an error finds the record under its random id.
    m_context->model()->registerSentMessage({randomId, message, nullptr, 0});
    sendContent(peer, randomId, replyToId, content);
    // Members hear that the request was handed over, not that the server accepted the message.
    m_context->notifyMessageSent(peer);
}

void ContextController::sendContent(CVPeerData* peer, quint64 randomId, std::optional<qint32> replyToId,
                                    const tl::Ptr<tl::messages::TLInputMessageContent>& content)
{
    // Success changes nothing here, and the record stays registered. The error handler captures
    // the random id, not the message, which may be deleted before the answer comes.
    auto callback = rpc::RpcCallbackEx<tl::CVLVoid>::create(
        [](const tl::CVLVoid&) {},
        [this, randomId](const Error& error) { onSendMessageError(error, randomId); });
    // The presence of a value decides, not the value itself: a reply id of 0 would still be sent
    // as a reply.
    if (replyToId) {
        send(tl::Ptr<tl::messages::TLPSendMessageReply>::create(peer->inputPeer(), *replyToId, content,
                                                                qint64(randomId), true),
             callback, {SendTimeoutMs, 3}, 0);
    } else {
        send(
            tl::Ptr<tl::messages::TLPSendMessage>::create(peer->inputPeer(), content, qint64(randomId), true),
            callback, {SendTimeoutMs, 3}, 0);
    }
}

// Leaves the local message as it is and registers no record, so a failed edit has nothing to undo
// and is only logged and, in the active context, shown to the user.
void ContextController::editMessage(const PeerId& peerId, qint32 messageId, const QString& text,
                                    const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(peerId);
    if (peer == nullptr) {
        return;
    }
    send(tl::Ptr<tl::messages::TLPEditMessage>::create(peer->inputPeer(), messageId,
                                                       inputContent(text, inputMedia), false),
         rpc::RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {},
                                                 [this](const Error& error) { onEditMessageError(error); }),
         {SendTimeoutMs, 3}, 0);
}

void ContextController::markSendFailed(const Error& error, quint64 randomId)
{
    ContextModel* model = m_context->model();
    const SentMessage record = model->sentMessage(randomId);
    if (record.message != nullptr) {
        record.message->setFailed(true);
        record.message->requestUpdate(false);
        // The chats list shows the failure on the chat's last message too.
        if (const History* history = record.message->history();
            history != nullptr && history->lastMessage() == record.message) {
            m_context->queuePeerUpdate(history->peer(), PeerChange::Messages);
        }
    }
    // After a retryable error the record stays, so the message can still be found by the same
    // random id; after a final one it is forgotten, though the message keeps its failed mark.
    if (!error.isRetryable()) {
        model->unregisterSentMessage(randomId);
    }
}

void ContextController::onSendMessageError(const Error& error, quint64 randomId)
{
    // Failed replies arrive here as well and are logged under the same request name, since both
    // requests share one callback.
    log(logcat::ContextController, LogLevel::Error, 0, "TLPSendMessage", error.toString());
    markSendFailed(error, randomId);
    if (error.code() == errorCodeForTypeId(tl::TL_errorAlreadyProcessed::TypeId)) {
        // Later messages draw their random ids from a new seed; this one stays marked as failed
        // and is not sent again here.
        RandomMessageIdGenerator::instance()->reseed(true);
    } else if (error.code() == errorCodeForTypeId(tl::TL_errorBadRequestImageFormatNotSupported::TypeId)) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("Image format is not supported."), QString());
        }
    }
}

void ContextController::onEditMessageError(const Error& error)
{
    log(logcat::ContextController, LogLevel::Error, 0, "TLPEditMessage", error.toString());
    ApiUi* ui = ApiUi::instance();
    // The error is logged in any case, but a user who is looking at another organization is not
    // interrupted by a message about this one.
    if (ui == nullptr || !isActiveContext(m_context)) {
        return;
    }
    if (error.code() == errorCodeForTypeId(tl::TL_errorForbiddenActionForMessages::TypeId)) {
        ui->showMessage(tr("Message wasn't changed due to a limitation"), QString());
    } else {
        ui->showErrorMessage(tr("An error occured. Please try again."), QString());
    }
}

// Returns to the state before any loading or sending. The local id counter is left alone, so
// messages made afterwards continue the numbering.
void ContextController::clear()
{
    m_statusRetry.stop();
    m_statusRetry.disconnect(this);
    m_backoff.reset();
    m_statusRequest.cancel();
    m_contactsRequest.cancel();
    // With state 0 the contacts timer loads the contacts again; any other value would make it go
    // straight to the statuses.
    m_contactsState = 0;
    m_contactsRetry.stop();
    m_contactsBackoff.reset();
    for (qint32 category = 0; category < ConversationCategories; ++category) {
        m_conversationsRequests[category].cancel();
        m_conversationsStates[category] = 0;
    }
    // A preview that arrives after this finds no entry for its key and sends nothing.
    m_awaitingPreview.clear();
    cancelAll();
}

} // namespace cvd::base
