/*
 * Turns the server's reaction counters into MessageReaction values. messageReactionsFromTL
 * converts a list entry by entry through fromTL, which accepts emoji reactions, while the position
 * in the emoji list is left to the first call of emoji().
 */
#include "base/history/messagereaction.h"

#include "base/history/emojilookup.h"
#include "core/cvexception.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

constexpr const char* Location = "TLSharedDataType::cdata";

} // namespace

MessageReaction::MessageReaction(const QString& reaction, qint32 count, qint64 chosenAt)
    : m_reaction(reaction)
    , m_count(count)
    , m_chosenAt(chosenAt)
{}

MessageReaction MessageReaction::fromTL(const tl::Ptr<tl::reactions::TLReactionCounter>& counter)
{
    if (counter->reaction.isNull()) {
        throw CVException(Location, "data == nullptr");
    }
    const tl::reactions::TL_reactionEmoji* emoji = counter->reaction->asReactionEmoji();
    if (emoji == nullptr) {
        throw tl::core::TLBadTypeIdException(Location, counter->reaction->typeId(),
                                             tl::reactions::TL_reactionEmoji::TypeId);
    }
    // A missing time, or one that is not a real date, becomes 0, which isChosen() reads as not set
    // by the current user.
    const tl::TL_realDateTime* chosenAt = counter->chosenAt ? counter->chosenAt->asRealDateTime() : nullptr;
    return MessageReaction(emoji->emoticon.toQString(), counter->count,
                           chosenAt ? chosenAt->timestamp.value : 0);
}

qint32 MessageReaction::emoji() const
{
    // 0 stands both for not looked up yet and for not found. Without a lookup instance the field
    // stays 0, so a call made once the instance exists can still find the emoji.
    if (m_emoji == 0) {
        if (const EmojiLookup* lookup = EmojiLookup::instance()) {
            m_emoji = lookup->emojiAt(m_reaction);
        }
    }
    return m_emoji;
}

QList<MessageReaction> messageReactionsFromTL(const tl::Ptr<tl::reactions::TLMessageReactions>& reactions)
{
    QList<MessageReaction> result;
    result.reserve(reactions->reactionCounters.size());
    for (const tl::Ptr<tl::reactions::TLReactionCounter>& counter : reactions->reactionCounters) {
        result.append(MessageReaction::fromTL(counter));
    }
    return result;
}

} // namespace cvd::base
