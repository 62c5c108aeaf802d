// Forwarding messages, sending failed messages again and sharing contact cards.

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/inputcontent.h"
#include "base/context/phonewithplus.h"
#include "base/context/randommessageidgenerator.h"
#include "base/context/sentmessage.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvmediadata.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerid.h"
#include "core/applog.h"
#include "core/appsettings.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/core/tlptrvector.h"
#include "tl/core/tltypeboxed.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

using ForwardedList = QList<tl::Ptr<tl::messages::TLInputMessageForwarded>>;

// Sends messages that already exist in some form: copies of others, failed ones, and cards filled
// from a user's data. Forwards and resent messages are tied to their requests by random ids,
// registered with the model before the request goes out, so that a later error can be traced back
// to the message on screen. Both forwardMessages and resendMessage hand forwards to sendForward,
// whose failures come back through onForwardMessagesError. A contact card takes the ordinary
// sendMessage path instead.
tl::Ptr<tl::messages::TLInputMessageForwarded> forwardedItem(qint32 id, quint64 randomId)
{
    return tl::Ptr<tl::messages::TL_inputMessageForwarded>::create(id, qint64(randomId));
}

} // namespace

// Works in two stages: each message gets a local copy, a random id and a record, then one request
// carries the whole list. The two lists grow in step, one entry per message, so a single error can
// reach every copy. With an unknown source or an unwritable destination nothing is shown or sent.
void ContextController::forwardMessages(const PeerId& sourceId, const PeerId& destinationId,
                                        const QList<HistoryMessage*>& messages)
{
    ContextModel* model = m_context->model();
    CVPeerData* source = model->peer(sourceId);
    CVPeerData* destination = writablePeer(destinationId);
    if (source == nullptr || destination == nullptr) {
        return;
    }
    ForwardedList forwarded;
    QList<quint64> randomIds;
    for (HistoryMessage* message : messages) {
        const bool withoutAuthor = config::appSettings().anonymousForwarding() || source->isAnonymousChat();
        // The copy may be null; the message is still registered and forwarded then, and just the
        // author is left unset.
        HistoryMessage* copy = model->addForwardCopy(destinationId, nextLocalMessageId(), message);
        if (copy != nullptr && !withoutAuthor) {
            copy->setOriginalSender(message->sender());
        }
        const quint64 randomId = quint64(RandomMessageIdGenerator::instance()->next());
        // The record keeps the source peer and the message's id there, because a resend needs
        // both: message 57 of a chat is requested again as 57 from that chat, not by the copy's
        // negative local id.
        model->registerSentMessage({randomId, copy, source, message->id()});
        randomIds.append(randomId);
        forwarded.append(forwardedItem(message->id(), randomId));
    }
    sendForward(source, destination, forwarded, randomIds);
    m_context->notifyMessageSent(destination);
}

void ContextController::sendForward(CVPeerData* source, CVPeerData* destination,
                                    const ForwardedList& forwarded, const QList<quint64>& randomIds)
{
    // Texts of this chat that still wait for a link preview go out first, otherwise the forward
    // would overtake messages shown before it.
    sendAwaitingOf(destination->peerId());
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::messages::TLInputMessageForwarded>> list;
    for (const auto& item : forwarded) {
        list.append(item);
    }
    // Success needs no work here, as the server's update confirms the copies. The failure lambda
    // holds the random ids by value, since the caller's list is gone when the answer arrives.
    send(tl::Ptr<tl::messages::TLPForwardMessages>::create(source->inputPeer(), destination->inputPeer(),
                                                           list, config::appSettings().anonymousForwarding(),
                                                           true),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [](const tl::CVLVoid&) {},
             [this, randomIds](const Error& error) { onForwardMessagesError(error, randomIds); }),
         {SendTimeoutMs, 3}, 0);
}

void ContextController::onForwardMessagesError(const Error& error, const QList<quint64>& randomIds)
{
    log(logcat::ContextController, LogLevel::Error, 0, "TLPForwardMessages", error.toString());
    // The request succeeds or fails as a whole, so a forward of three messages marks three copies.
    for (const quint64 randomId : randomIds) {
        markSendFailed(error, randomId);
    }
    if (error.code() == errorCodeForTypeId(tl::TL_errorAlreadyProcessed::TypeId)) {
        RandomMessageIdGenerator::instance()->reseed(true);
    }
}

// Every check that can refuse comes before the record, the failed flag and the request are
// touched, so a false result leaves the message as it was.
bool ContextController::resendMessage(HistoryMessage* message)
{
    if (message == nullptr || !message->needsResend()) {
        return false;
    }
    // The message goes once its upload is complete.
    if (CVMedia* media = message->media(); media != nullptr && media->isMediaData()) {
        if (auto* data = static_cast<CVMediaData*>(media); data->uploadFailed()) {
            data->retryUpload();
            return true;
        }
    }
    CVPeerData* peer = message->history() != nullptr ? message->history()->peer() : nullptr;
    if (peer == nullptr || peer->isReadOnly()) {
        return false;
    }
    ContextModel* model = m_context->model();
    // A temporary error keeps the record, and the retry then reuses its random id. Once the record
    // is gone, an ordinary message gets a new id below, while a forward has lost its source and is
    // refused.
    SentMessage record = model->sentMessageOf(message);
    // A forward goes again only from where it came.
    if (!record.isForward() && message->isForwarded()) {
        return false;
    }
    tl::Ptr<tl::TLInputMedia> inputMedia;
    // A forward skips this because its request names the source message instead of carrying media.
    if (!record.isForward() && message->hasMedia()) {
        inputMedia = message->media() != nullptr ? message->media()->toTLInputMedia() : nullptr;
        if (!inputMedia) {
            log(logcat::ContextController, LogLevel::Warn, 0, "resendMessage() no input media");
            return false;
        }
    }
    if (record.isEmpty()) {
        record = {quint64(RandomMessageIdGenerator::instance()->next()), message, nullptr, 0};
        model->registerSentMessage(record);
    }
    message->setFailed(false);
    if (record.isForward()) {
        sendForward(record.forwardSource, peer, {forwardedItem(record.sourceMessageId, record.randomId)},
                    {record.randomId});
    } else {
        // The reply is decided by isReply() and not by the id, since a reply to message 0 is valid
        // and must differ from no reply at all.
        sendContent(peer, record.randomId,
                    message->isReply() ? std::optional(message->replyTo()) : std::nullopt,
                    inputContent(message->text(), inputMedia));
    }
    message->requestUpdate(false);
    m_context->notifyMessageSent(peer);
    return true;
}

void ContextController::sendContact(const PeerId& destinationId, const PeerId& userId)
{
    CVUser* user = m_context->model()->user(qint32(userId.id));
    if (user == nullptr || !(user->isContact() || user->isSelf())) {
        return;
    }
    auto input = tl::Ptr<tl::TL_inputMediaContact>::create();
    input->phoneNumber = phoneWithPlus(user->phone());
    input->email = user->email();
    input->firstName = user->firstName();
    input->lastName = user->lastName();
    // The same card is built twice: input travels in the request, shown is what the chat displays,
    // and the user id is set on the latter alone.
    auto shown = tl::Ptr<tl::TL_messageMediaContact>::create();
    shown->phoneNumber = input->phoneNumber;
    shown->email = input->email;
    shown->firstName = input->firstName;
    shown->lastName = input->lastName;
    shown->userId = qint32(userId.id);
    if (!sendMessage(destinationId, QString(), shown, input)) {
        log(logcat::ContextController, LogLevel::Error, 0, "sendContact() sendMessage failed");
    }
}

} // namespace cvd::base
