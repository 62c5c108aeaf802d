// The user's reactions on messages.

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/history/messagereaction.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvpeerdata.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/core/tlptrvector.h"
#include "tl/core/tltypeboxed.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {

// Toggles one emoji of the user on a message in two steps: sendReaction computes the full set the
// user should have and sends it, and onReactionSent applies the change to the counters after the
// server accepts. Whether the emoji was chosen is settled at sending and carried to the answer,
// which decides between taking back and adding. The message is looked up again by its key then,
// and its current reactions are the starting point. A failure needs no undoing, since nothing was
// changed locally before the answer.
tl::Ptr<tl::reactions::TLReaction> emojiReaction(const QString& emoji)
{
    auto reaction = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
    reaction->emoticon = emoji;
    return reaction;
}

// The user's reaction set longest ago gives way: one user less, no longer the user's.
void dropOldestChosen(QList<MessageReaction>& reactions)
{
    auto oldest = reactions.end();
    for (auto it = reactions.begin(); it != reactions.end(); ++it) {
        if (it->isChosen() && (oldest == reactions.end() || it->chosenAt() < oldest->chosenAt())) {
            oldest = it;
        }
    }
    // With nothing chosen there is nothing to give way, and end() must not be dereferenced below.
    if (oldest == reactions.end()) {
        return;
    }
    // An entry the user shares with others stays: a count of 3 becomes 2 with its chosen time
    // cleared. With a count of 1 the user was the last, so the entry goes instead of staying at 0.
    if (oldest->count() <= 1) {
        reactions.erase(oldest);
    } else {
        oldest->setCount(oldest->count() - 1);
        oldest->setChosenAt(0);
    }
}

} // namespace

void ContextController::sendReaction(const PeerId& peerId, qint32 messageId, const QString& emoji)
{
    CVPeerData* peer = writablePeer(peerId);
    HistoryMessage* message = peer != nullptr ? m_context->model()->message({peerId, messageId}) : nullptr;
    if (message == nullptr) {
        return;
    }
    // Sorting works on a copy, so the order shown on the message is kept. Newest first matters
    // below, where cutting the end of the list removes the oldest.
    QList<MessageReaction> byTime = message->reactions();
    std::stable_sort(byTime.begin(), byTime.end(), [](const MessageReaction& a, const MessageReaction& b) {
        return a.chosenAt() > b.chosenAt();
    });
    bool wasChosen = false;
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::reactions::TLReaction>> chosen;
    for (const MessageReaction& reaction : std::as_const(byTime)) {
        if (!reaction.isChosen()) {
            continue;
        }
        // The request carries the whole remaining set, not a difference, so taking a reaction back
        // means leaving its emoji out.
        if (reaction.reaction() == emoji) {
            wasChosen = true;
        } else {
            chosen.append(emojiReaction(reaction.reaction()));
        }
    }
    if (!wasChosen) {
        // The new emoji goes to the front as the newest. With a limit of 3 and reactions chosen at
        // times 30, 20 and 10, the list becomes new, 30, 20 and the one from 10 falls off.
        chosen.prepend(emojiReaction(emoji));
        // Clamped at 0 because a negative limit could not serve as a list size.
        const qsizetype limit = std::max(config::serverConfig().maxUserReactionsPerMessage, 0);
        if (chosen.size() > limit) {
            chosen.resize(limit);
        }
    }
    send(tl::Ptr<tl::messages::TLPSendReaction>::create(peer->inputPeer(), messageId, chosen),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this, peerId, messageId, emoji, wasChosen](const tl::CVLVoid&) {
                 onReactionSent(peerId, messageId, emoji, wasChosen);
             },
             [this](const Error& error) { onReactionError(error); }),
         {SendTimeoutMs, 3}, 0);
}

void ContextController::onReactionSent(const PeerId& peerId, qint32 messageId, const QString& emoji,
                                       bool wasChosen)
{
    // The message may have gone while the request was out.
    HistoryMessage* message = m_context->model()->message({peerId, messageId});
    if (message == nullptr) {
        return;
    }
    QList<MessageReaction> reactions = message->reactions();
    auto found = std::find_if(reactions.begin(), reactions.end(), [&emoji](const MessageReaction& reaction) {
        return reaction.reaction() == emoji;
    });
    if (wasChosen) {
        // The reactions may have changed while the request was out; if the emoji is no longer the
        // user's, lowering the count again would take away someone else's.
        if (found == reactions.end() || !found->isChosen()) {
            return;
        }
        if (found->count() <= 1) {
            reactions.erase(found);
        } else {
            found->setCount(found->count() - 1);
            found->setChosenAt(0);
        }
    } else {
        const qint64 now = Clock::instance().serverNow();
        const qsizetype chosenCount =
            std::count_if(reactions.cbegin(), reactions.cend(),
                          [](const MessageReaction& reaction) { return reaction.isChosen(); });
        const bool present = found != reactions.end();
        // Room is made just when this emoji would add to the user's reactions; one already chosen
        // takes no further place.
        if (!(present && found->isChosen()) &&
            chosenCount >= config::serverConfig().maxUserReactionsPerMessage) {
            dropOldestChosen(reactions);
        }
        // The search is repeated because dropping the oldest may have erased an entry, which
        // invalidates the earlier iterator.
        found = std::find_if(reactions.begin(), reactions.end(), [&emoji](const MessageReaction& reaction) {
            return reaction.reaction() == emoji;
        });
        // An emoji nobody used yet starts at the front with count 1; one that others chose, say
        // with count 4, goes to 5 in its place. Both get the server's time, which decides later
        // which reaction is the oldest.
        if (found == reactions.end()) {
            reactions.prepend(MessageReaction(emoji, 1, now));
        } else {
            found->setCount(found->count() + 1);
            found->setChosenAt(now);
        }
    }
    if (message->setReactions(reactions)) {
        message->requestUpdate(true);
    }
}

void ContextController::onReactionError(const Error& error)
{
    log(logcat::ContextController, LogLevel::Error, 0, "TLPSendReaction", error.toString());
    ApiUi* ui = ApiUi::instance();
    if (ui == nullptr) {
        return;
    }
    // Reaching the limit has its own text, since trying again, as the general message suggests,
    // would not help there.
    if (error.code() == errorCodeForTypeId(tl::TL_errorBadRequestTooManyReactions::TypeId)) {
        ui->showErrorMessage(tr("Message reactions limit reached."), QString());
    } else {
        ui->showErrorMessage(tr("An error occured. Please try again."), QString());
    }
}

} // namespace cvd::base
