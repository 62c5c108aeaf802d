/*
 * Builds the schema form of a stored message for one account. userMessage picks the message class
 * from the stored fields, filled sets what the three classes share, and reactionsFor adds the
 * counts with the account's own choices. The result depends on the viewer: direction, unread flag
 * and chosen reactions differ between accounts for the same stored message.
 */
#include "devserver/dialogs/shownmessage.h"

#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QMap>

namespace cvd::devserver {

// The user id sits two wrappers deep: the sender holds a composite id, which holds the id object
// with the number.
tl::Ptr<tl::TLSenderId> userSender(qint32 userId)
{
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = userId;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

// Turns the lists kept by account into counts by emoji. The sorted map gives the counters a steady
// order, which the hash of accounts would not.
tl::Ptr<tl::reactions::TL_messageReactions> reactionsFor(const StoredMessage& stored, qint32 account)
{
    QMap<QString, qint32> counts;
    for (auto it = stored.reactions.cbegin(); it != stored.reactions.cend(); ++it) {
        for (const QString& emoji : it.value()) {
            ++counts[emoji];
        }
    }
    const QStringList own = stored.reactions.value(account);
    auto reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
        emoji->emoticon = it.key();
        auto chosenAt = tl::Ptr<tl::TL_realDateTime>::create();
        // The latest choice first; 0 for a reaction the account did not choose.
        const qsizetype position = own.indexOf(it.key());
        // The timestamp is a rank, not a clock time. With two own choices, the first in the list
        // gets 2 - 0 = 2 and the second 2 - 1 = 1, so the latest has the highest value.
        chosenAt->timestamp = position < 0 ? 0 : qint64(own.size() - position);
        auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        counter->reaction = emoji;
        counter->count = it.value();
        counter->chosenAt = chosenAt;
        reactions->reactionCounters.append(counter);
    }
    return reactions;
}

namespace {

// A user's message, or a reply when it answers another, with what every such message carries.
template <typename Message>
tl::Ptr<Message> filled(qint32 id, bool outgoing, bool unread, const tl::Ptr<tl::TLSenderId>& from,
                        const tl::Ptr<tl::TLPeer>& to, qint32 date, const QString& written,
                        const tl::Ptr<tl::TLMessageMedia>& media,
                        const tl::Ptr<tl::reactions::TL_messageReactions>& reactions)
{
    auto text = tl::Ptr<tl::messages::TL_richText>::create();
    text->text = written;
    auto message = tl::Ptr<Message>::create();
    message->id = id;
    message->isOutgoing = outgoing;
    message->isUnread = unread;
    message->fromId = from;
    message->toId = to;
    message->date = date;
    message->message = text;
    // Missing media is sent as the empty media object, so the field is never null.
    if (media) {
        message->media = media;
    } else {
        message->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
    }
    message->reactions = reactions;
    return message;
}

} // namespace

tl::Ptr<tl::TLMessage> userMessage(const StoredMessage& stored, qint32 id, qint32 account,
                                   const tl::Ptr<tl::TLPeer>& to, bool unread,
                                   const tl::Ptr<tl::TLSenderId>& sender)
{
    // Direction follows the stored writer, even when another sender is given to be shown.
    const bool outgoing = stored.from == account;
    const auto reactions = reactionsFor(stored, account);
    const tl::Ptr<tl::TLSenderId> from = sender ? sender : userSender(stored.from);
    // Tested before the reply, so a message with both an original writer and a reply id is shown
    // as a forwarded copy. 0 means that the field is not set.
    if (stored.originalFrom != 0) {
        auto copy = filled<tl::TL_messageForwarded>(id, outgoing, unread, from, to, stored.date, stored.text,
                                                    stored.media, reactions);
        copy->originalFrom = userSender(stored.originalFrom);
        copy->originalDate = stored.originalDate;
        return copy;
    }
    if (stored.replyTo != 0) {
        auto reply = filled<tl::TL_messageReply>(id, outgoing, unread, from, to, stored.date, stored.text,
                                                 stored.media, reactions);
        reply->replyTo = stored.replyTo;
        reply->isEdited = stored.edited;
        return reply;
    }
    auto message = filled<tl::TL_message>(id, outgoing, unread, from, to, stored.date, stored.text,
                                          stored.media, reactions);
    message->isEdited = stored.edited;
    return message;
}

} // namespace cvd::devserver
