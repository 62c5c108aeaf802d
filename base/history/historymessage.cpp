#include "base/history/historymessage.h"

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {

QString plainText(const QSharedPointer<tl::messages::TLRichText>& text)
{
    const auto* rich = text ? text->asRichText() : nullptr;
    return rich != nullptr ? rich->text.toQString() : QString();
}

bool isMedia(const QSharedPointer<tl::TLMessageMedia>& media)
{
    return media && media->typeId() != tl::TL_messageMediaEmpty::TypeId;
}

} // namespace

HistoryMessage::HistoryMessage(History* history, qint32 id)
    : HistoryItem(history)
    , m_id(id)
{}

HistoryMessage::HistoryMessage(History* history, tl::TLMessage& message)
    : HistoryItem(history)
    , m_id(message.id.value)
    , m_date(message.date.value)
{
    ContextModel* model = history->model();
    m_sender = model->sender(message.fromId, true);
    setUnread(message.isUnread);
    setOut(message.isOutgoing);
    if (const auto* plain = message.asMessage()) {
        setText(plainText(plain->message));
        setEdited(plain->isEdited);
        m_hasMedia = isMedia(plain->media);
    } else if (const auto* reply = message.asMessageReply()) {
        setText(plainText(reply->message));
        setEdited(reply->isEdited);
        setReplyTo(reply->replyTo.value);
        m_hasMedia = isMedia(reply->media);
    } else if (const auto* forwarded = message.asMessageForwarded()) {
        setText(plainText(forwarded->message));
        m_originalSender = model->sender(forwarded->originalFrom, true);
        m_hasMedia = isMedia(forwarded->media);
    } else if (const auto* empty = message.asMessageEmpty()) {
        setDeleted(empty->isDeleted);
        setHidden(empty->isHidden);
    }
}

void HistoryMessage::setText(const QString& text)
{
    m_text = text.left(MaxTextLength);
}

bool HistoryMessage::isRead() const
{
    return !isUnread() || history() == nullptr || m_id <= history()->inboxReadMark();
}

bool HistoryMessage::setReactions(QList<MessageReaction> reactions)
{
    std::sort(reactions.begin(), reactions.end(),
              [](const MessageReaction& a, const MessageReaction& b) { return a.reaction() < b.reaction(); });
    if (reactions == m_reactions) {
        return false;
    }
    m_reactions = std::move(reactions);
    return true;
}

void HistoryMessage::setReplyTo(qint32 id)
{
    if (id == m_replyTo) {
        return;
    }
    ContextModel* model = history()->model();
    if (m_replyTo != 0) {
        model->removeLinkedMessage(MessageKey{peerId(), m_replyTo}, this);
    }
    m_replyTo = id;
    m_replyMessage = nullptr;
    if (m_replyTo != 0) {
        model->linkMessage(MessageKey{peerId(), m_replyTo}, this);
        refreshReply(false);
    }
}

void HistoryMessage::refreshReply(bool requestUpdate)
{
    m_replyMessage = m_replyTo != 0 ? history()->model()->message(MessageKey{peerId(), m_replyTo}) : nullptr;
    if (requestUpdate) {
        HistoryItem::requestUpdate(true);
    }
}

} // namespace cvd::base
