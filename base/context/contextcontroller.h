#pragma once

#include "base/context/messagekey.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>
#include <optional>

namespace cvd {
class Error;
}

namespace tl {
class TLInputMedia;
class TLMessageMedia;
class TLUsersStatuses;
namespace contacts {
class TLContacts;
}
namespace conversation {
class TLConversations;
}
namespace messages {
class TLInputMessageContent;
class TLInputMessageForwarded;
class TL_richText;
} // namespace messages
} // namespace tl

namespace cvd::base {

class CVPeerData;
class CVWebpageMedia;
class Context;
class HistoryMessage;
struct PeerId;

// The messaging actions of one organization context: sending, replying and editing, the ids of
// local messages and the user's online status. A sent message is shown at once under a local id
// and registered by its random id; the server confirms it later through an update.
class ContextController : public QObject, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    static constexpr qint32 StatusTimeoutMs = 2000;
    static constexpr qint32 SendTimeoutMs = 5000;
    static constexpr qint32 ConversationCategories = 3;

    explicit ContextController(Context* context);

    IOrganizationContext* context() const override;

    // 1 online, anything else offline; nothing is sent for a temporary context. A retryable
    // failure is sent again after a back-off.
    void updateStatus(qint32 status);
    // Negative ids of messages that exist only here: from -2147483646 up to -1, then again from
    // -2147483647; 0x80000000 and the server's ids never come.
    qint32 nextLocalMessageId();
    static qint32 localIdAfter(qint32 id) { return id == -1 ? qint32(0x80000001) : id + 1; }
    // Cancels the requests and the pending retry.
    void clear();

    // An outgoing message in the peer's history under the next local id; null without a peer or
    // when the history cannot file it. Read-only peers are the caller's business.
    HistoryMessage* createLocalMessage(CVPeerData* peer, const QString& text,
                                       const tl::Ptr<tl::TLMessageMedia>& media);
    // Shows and sends a message; media is what the chat shows, inputMedia what the request
    // carries (null for text). False for an unknown or read-only peer or no local message.
    bool sendMessage(const PeerId& peerId, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                     const tl::Ptr<tl::TLInputMedia>& inputMedia);
    // Shows a text message at once and sends it once the preview of its link is known: with the
    // preview, or as text when the link has none. False as sendMessage.
    bool sendMessageAwaitingPreview(const PeerId& peerId, const QString& text, const QString& url);
    // Sends a message shown earlier by createLocalMessage with its uploaded media.
    bool sendMediaMessage(HistoryMessage* message, const tl::Ptr<tl::TLInputMedia>& inputMedia);
    void sendMessageReply(const PeerId& peerId, qint32 replyToId, const QString& text,
                          const tl::Ptr<tl::TLMessageMedia>& media,
                          const tl::Ptr<tl::TLInputMedia>& inputMedia);
    // The chat shows the change once the server's edit update arrives.
    void editMessage(const PeerId& peerId, qint32 messageId, const QString& text,
                     const tl::Ptr<tl::TLInputMedia>& inputMedia);

    // Shows a copy of each message in the destination chat and sends one forward of them all.
    void forwardMessages(const PeerId& sourceId, const PeerId& destinationId,
                         const QList<HistoryMessage*>& messages);
    // Sends a failed message again, or restarts its media's failed upload (the message goes when
    // the upload is complete); false when it needs no resend, its chat is read-only, a forward no
    // longer knows where it came from or its media cannot be sent again.
    bool resendMessage(HistoryMessage* message);
    // Shares the card of a contact (or of the own user) into the destination chat.
    void sendContact(const PeerId& destinationId, const PeerId& userId);

    // Takes the user's reaction with the emoji back, or adds it in place of the oldest one over
    // the server's limit; the counters change once the server accepts.
    void sendReaction(const PeerId& peerId, qint32 messageId, const QString& emoji);

    // Once per context, then the users' online statuses; a retryable failure of either is sent
    // again after a back-off.
    void loadContacts();
    qint32 contactsState() const { return m_contactsState; }
    // The next page of a conversation category (0 to 2) while more pages may follow.
    void loadConversations(qint32 category);
    // 0 more may follow, 1 complete, 2 failed for good.
    qint32 conversationsState(qint32 category) const { return m_conversationsStates[category]; }

private:
    void onStatusError(qint32 status, const Error& error);
    // The message of the random id shows the failure; its record goes unless the error is temporary.
    void markSendFailed(const Error& error, quint64 randomId);
    void onSendMessageError(const Error& error, quint64 randomId);
    void onEditMessageError(const Error& error);
    void onForwardMessagesError(const Error& error, const QList<quint64>& randomIds);
    void sendForward(CVPeerData* source, CVPeerData* destination,
                     const QList<tl::Ptr<tl::messages::TLInputMessageForwarded>>& forwarded,
                     const QList<quint64>& randomIds);
    void onReactionSent(const PeerId& peerId, qint32 messageId, const QString& emoji, bool wasChosen);
    void onReactionError(const Error& error);
    void onContactsLoaded(const tl::contacts::TLContacts& result);
    void onContactsLoadError(const Error& error);
    void loadStatuses();
    void onStatusesLoaded(const tl::TLUsersStatuses& result);
    void onStatusesLoadError(const Error& error);
    void onConversationsLoaded(const tl::conversation::TLConversations& result, qint32 category);
    void onConversationsLoadError(const Error& error, qint32 category);
    // Registers the message under a new random id and sends it, after the chat's messages that
    // wait for a preview.
    void sendRegistered(CVPeerData* peer, HistoryMessage* message, std::optional<qint32> replyToId,
                        const tl::Ptr<tl::messages::TLInputMessageContent>& content);
    void registerAndSend(CVPeerData* peer, HistoryMessage* message, std::optional<qint32> replyToId,
                         const tl::Ptr<tl::messages::TLInputMessageContent>& content);
    // Sends a registered message; a reply when replyToId is given (message 0 included).
    void sendContent(CVPeerData* peer, quint64 randomId, std::optional<qint32> replyToId,
                     const tl::Ptr<tl::messages::TLInputMessageContent>& content);
    CVPeerData* writablePeer(const PeerId& peerId) const;
    // A text message shown while its link's preview is on its way.
    struct AwaitingPreview
    {
        MessageKey key;
        QString text;
    };
    // Sends a message that waited for its link's preview, with the preview when there is one,
    // after those of its chat that wait before it; nothing once it went.
    void sendAwaitingPreview(const MessageKey& key, CVWebpageMedia* page);
    // The chat's messages still waiting for a preview go, as text, so the chat keeps its order.
    void sendAwaitingOf(const PeerId& peerId);
    void sendShown(const AwaitingPreview& awaiting, CVWebpageMedia* page);

    Context* m_context;
    QList<AwaitingPreview> m_awaitingPreview;
    AsyncOp m_statusRequest;
    QTimer m_statusRetry;
    RetryBackoff m_backoff;
    qint32 m_localMessageId = qint32(0x80000001);
    AsyncOp m_contactsRequest;
    qint32 m_contactsState = 0;
    QTimer m_contactsRetry;
    RetryBackoff m_contactsBackoff;
    AsyncOp m_conversationsRequests[ConversationCategories];
    qint32 m_conversationsStates[ConversationCategories] = {0, 0, 0};
    // A page being applied: the lists it fills may ask for the next one before its offset moved.
    bool m_conversationsApplying[ConversationCategories] = {false, false, false};
};

} // namespace cvd::base
