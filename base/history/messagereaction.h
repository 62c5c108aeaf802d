#pragma once

#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace tl::reactions {
class TLMessageReactions;
class TLReactionCounter;
} // namespace tl::reactions

namespace cvd::base {

// One reaction on a message: its emoji text, how many users set it and when the current user
// did (0: not set). The emoji is looked up in the emoji list on first use and kept; a copy keeps it.
class MessageReaction
{
public:
    MessageReaction(const QString& reaction, qint32 count, qint64 chosenAt);

    // Throws CVException without a reaction and TLBadTypeIdException for a reaction of another kind.
    static MessageReaction fromTL(const tl::Ptr<tl::reactions::TLReactionCounter>& counter);

    // The emoji list position (1-based) of the emoji the text begins with; 0 for none, which is
    // looked up again on the next call.
    qint32 emoji() const;
    const QString& reaction() const { return m_reaction; }
    qint32 count() const { return m_count; }
    void setCount(qint32 count) { m_count = count; }
    qint64 chosenAt() const { return m_chosenAt; }
    void setChosenAt(qint64 chosenAt) { m_chosenAt = chosenAt; }
    bool isChosen() const { return m_chosenAt != 0; }

    // The text and the count; when and the emoji do not count.
    friend bool operator==(const MessageReaction& a, const MessageReaction& b)
    {
        return a.m_reaction == b.m_reaction && a.m_count == b.m_count;
    }

private:
    mutable qint32 m_emoji = 0;
    QString m_reaction;
    qint32 m_count;
    qint64 m_chosenAt;
};

// The message's reactions in the server's order; an entry that throws drops the whole list.
QList<MessageReaction> messageReactionsFromTL(const tl::Ptr<tl::reactions::TLMessageReactions>& reactions);

} // namespace cvd::base
