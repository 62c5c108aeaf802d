/*
 * Answers the calls that act on messages already stored, from editing and deleting to reactions
 * and forwarding. A handler resolves the caller's peer with placeOf, checks the message, and
 * changes the stored dialog, which its members share. The accounts concerned learn of a change
 * through announce, which builds an update per account with that account's view of the peer and
 * its next sequence number. Forwarding goes through store instead, as the copies are new messages.
 * What one account hides is kept in the dialog under that account, so the others still see it.
 */
#include "devserver/accounts/accountbook.h"
#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/accountdialogs.h"
#include "devserver/dialogs/accountprofiles.h"
#include "devserver/files/sentmedia.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

// Deleting for everyone and hiding for oneself share remove(), told apart by its flag. The
// handlers capture this, so the object must outlive them.
void AccountDialogs::handleChanges(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::messages::TLPEditMessage::TypeId,
                         [this](const DevServer::Call& call) { return edit(call); });
    fixtures->setHandler(tl::messages::TLPDeleteMessages::TypeId,
                         [this](const DevServer::Call& call) { return remove(call, true); });
    fixtures->setHandler(tl::messages::TLPHideMessages::TypeId,
                         [this](const DevServer::Call& call) { return remove(call, false); });
    fixtures->setHandler(tl::messages::TLPDeleteHistory::TypeId,
                         [this](const DevServer::Call& call) { return clearHistory(call); });
    fixtures->setHandler(tl::messages::TLPSendReaction::TypeId,
                         [this](const DevServer::Call& call) { return react(call); });
    fixtures->setHandler(tl::messages::TLPGetMessagesReactions::TypeId,
                         [this](const DevServer::Call& call) { return reactionsOf(call); });
    fixtures->setHandler(tl::messages::TLPForwardMessages::TypeId,
                         [this](const DevServer::Call& call) { return forward(call); });
    fixtures->setHandler(tl::messages::TLPGetMessageReadStatus::TypeId,
                         [this](const DevServer::Call& call) { return readStatus(call); });
}

// A group match wins; otherwise the peer is looked up as a one-to-one dialog. The lookups fill
// account and other through the pointers. A peer that matches neither leaves dialog null, so
// callers test it before they use the rest.
AccountDialogs::Place AccountDialogs::placeOf(const DevServer::Call& call, tl::TLInputPeer* peer)
{
    Place place;
    if (Group* group = groupOf(call, peer, &place.account, &place.other)) {
        place.dialog = &group->dialog;
        place.group = true;
    } else {
        place.dialog = dialogOf(call, peer, &place.account, &place.other);
    }
    return place;
}

QList<qint32> AccountDialogs::membersOf(const Place& place) const
{
    return place.group ? m_groups.value(place.other).members : QList<qint32>{place.account, place.other};
}

// In a one-to-one dialog each side sees the other as the peer: in a place with account 5 and other
// 9, account 5 is given user 9 and account 9 is given user 5. A group has the same peer for all
// its members.
tl::Ptr<tl::TLPeer> AccountDialogs::peerOf(const Place& place, qint32 account)
{
    if (place.group) {
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = place.other;
        return chat;
    }
    auto user = tl::Ptr<tl::TL_peerUser>::create();
    user->userId = account == place.account ? place.other : place.account;
    return user;
}

tl::Ptr<tl::TLMessage> AccountDialogs::messageOf(const Place& place, qint32 account, qint32 id) const
{
    return place.group ? messageIn(place.other, account, id) : messageFor(account, id, *place.dialog);
}

qint32 AccountDialogs::store(const Place& place, const StoredMessage& message, qint64 randomId)
{
    if (place.group) {
        return postMessage(place.other, message, randomId);
    }
    StoredMessage stored = message;
    // The recipient is worked out from the writer, whatever message.to held, which lets forward()
    // leave it unset: in a place of 5 and 9, a message from 9 goes to 5.
    stored.to = place.account == message.from ? place.other : place.account;
    // Ids count up from lastId, which remove() doesn't lower, so a deleted id isn't given out
    // again. The insert comes before the deliveries because messageFor reads the message back from
    // the dialog.
    const qint32 id = ++place.dialog->lastId;
    place.dialog->messages.insert(id, stored);
    // The first message of a dialog carries the partner, whom either side may not know yet.
    const bool first = id == 1;
    // The writer's copy carries the randomId of the request, the partner's gets 0. This delivery
    // comes before the block test, so a block changes nothing on the writer's side.
    deliver(stored.from, messageFor(stored.from, id, *place.dialog), randomId,
            first ? introduce(stored.from, stored.to) : nullptr);
    if (m_profiles->hasBlocked(stored.to, stored.from)) {
        // Never shown to the one who blocked its writer, not even in the chat's history.
        place.dialog->hidden[stored.to].insert(id);
    } else {
        deliver(stored.to, messageFor(stored.to, id, *place.dialog), 0,
                first ? introduce(stored.to, stored.from) : nullptr);
    }
    return id;
}

// Runs update at once, so callers may capture locals by reference. Accounts have separate streams,
// hence a number taken per account: with a stream at 41 the update carries 42, and deliver is
// given the same 42. The two must agree.
void AccountDialogs::announce(const Place& place, const QList<qint32>& accounts, const UpdateFor& update)
{
    for (const qint32 account : accounts) {
        const qint32 seq = m_streams[account].seq + 1;
        deliver(account, seq, update(account, peerOf(place, account), seq));
    }
}

DevServer::Reply AccountDialogs::edit(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPEditMessage>(call);
    const Place place = placeOf(call, request.peer.get());
    // Without a dialog this is a default-built iterator that must not be compared or read. The
    // null test comes first in the condition below for that reason.
    const auto found = place.dialog != nullptr ? place.dialog->messages.find(request.messageId.value)
                                               : QMap<qint32, StoredMessage>::iterator();
    if (place.dialog == nullptr || found == place.dialog->messages.end() || found->action ||
        !request.content) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // Only the writer changes a message.
    if (found->from != place.account) {
        auto forbidden = tl::Ptr<tl::TL_errorForbiddenActionForMessages>::create();
        forbidden->messages.append(found.key());
        return DevServer::Reply::error(forbidden);
    }
    tl::Ptr<tl::messages::TLRichText> written;
    // Starts from the media already attached, so an edit that sends text alone keeps it; keep() is
    // given the pointer to put new media in its place.
    tl::Ptr<tl::TLMessageMedia> media = found->media;
    if (auto* text = request.content->asInputMessageContentText()) {
        written = text->text;
    } else if (auto* withMedia = request.content->asInputMessageContentMedia()) {
        if (m_media == nullptr) {
            return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
        }
        // A refusal goes back to the caller before the stored message is touched, so a failed edit
        // leaves it as it was.
        if (DevServer::Reply verdict =
                m_media->keep(withMedia->media, qint32(QDateTime::currentSecsSinceEpoch()), &media);
            verdict.kind != DevServer::Reply::Result) {
            return verdict;
        }
        written = withMedia->text;
    }
    // Without rich text the string is empty, so new media sent with no caption clears the old
    // text.
    const auto* rich = written ? written->asRichText() : nullptr;
    found->text = rich != nullptr ? rich->text.toQString() : QString();
    found->media = media;
    found->edited = true;
    const qint32 id = found.key();
    announce(place, membersOf(place), [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
        auto text = tl::Ptr<tl::messages::TL_richText>::create();
        text->text = found->text;
        auto update = tl::Ptr<tl::updates::TL_userUpdateEditMessage>::create();
        update->organizationId = m_organizationId;
        update->peer = peer;
        update->messageId = id;
        update->newText = text;
        update->newMedia = media ? media : tl::Ptr<tl::TL_messageMediaEmpty>::create();
        update->seq = seq;
        return update;
    });
    return done();
}

// Ids that are unknown or already hidden from the caller are skipped without an error, and so is
// the repeat of an id just removed. When deleting for everyone, ids by another writer are refused
// while the rest still go: asked for 3, 4 and 5 with 4 written by someone else, it removes and
// announces 3 and 5, then answers with an error naming 4.
DevServer::Reply AccountDialogs::remove(const DevServer::Call& call, bool forEveryone)
{
    // Held by its own pointer because the request ends with its block while placeOf still needs
    // the peer.
    tl::Ptr<tl::TLInputPeer> target;
    QList<qint32> asked;
    if (forEveryone) {
        const auto request = readRequest<tl::messages::TLPDeleteMessages>(call);
        target = request.peer;
        for (const auto& id : request.messages) {
            asked.append(id.value);
        }
    } else {
        const auto request = readRequest<tl::messages::TLPHideMessages>(call);
        target = request.peer;
        for (const auto& id : request.messages) {
            asked.append(id.value);
        }
    }
    const Place place = placeOf(call, target.get());
    if (place.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLint>> removed;
    auto forbidden = tl::Ptr<tl::TL_errorForbiddenActionForMessages>::create();
    for (const qint32 id : std::as_const(asked)) {
        const auto found = place.dialog->messages.constFind(id);
        if (found == place.dialog->messages.cend() ||
            place.dialog->hidden.value(place.account).contains(id)) {
            continue;
        }
        // Only the writer takes a message back from everyone.
        if (forEveryone && found->from != place.account) {
            forbidden->messages.append(id);
            continue;
        }
        removed.append(id);
        // Deleting takes the message out of the shared map; hiding marks the id for this account
        // and leaves the message to the rest.
        if (forEveryone) {
            place.dialog->messages.remove(id);
        } else {
            place.dialog->hidden[place.account].insert(id);
        }
    }
    // With nothing removed, no update goes out and no sequence number is used up.
    if (!removed.isEmpty()) {
        // Deletion is told to all members, hiding just to the caller's own account. The lambda's
        // return type is spelled out because its branches build different update types.
        announce(
            place, forEveryone ? membersOf(place) : QList<qint32>{place.account},
            [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                if (forEveryone) {
                    auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteMessages>::create();
                    update->organizationId = m_organizationId;
                    update->peer = peer;
                    update->messages = removed;
                    update->seq = seq;
                    return update;
                }
                auto update = tl::Ptr<tl::updates::TL_userUpdateHideMessages>::create();
                update->organizationId = m_organizationId;
                update->peer = peer;
                update->messages = removed;
                update->seq = seq;
                return update;
            });
    }
    if (!forbidden->messages.isEmpty()) {
        return DevServer::Reply::error(forbidden);
    }
    return done();
}

// Hides the messages up to and including maxId from the caller; they stay stored for the other
// members. The update goes out even when there was nothing left to hide.
DevServer::Reply AccountDialogs::clearHistory(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPDeleteHistory>(call);
    const Place place = placeOf(call, request.peer.get());
    if (place.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    const qint32 until = request.maxId.value;
    QSet<qint32>& hidden = place.dialog->hidden[place.account];
    // The map is ordered by id, so the loop can stop at the first id past the limit: of ids 1 to 6
    // with maxId 4, it hides 1 to 4.
    for (auto it = place.dialog->messages.cbegin(); it != place.dialog->messages.cend() && it.key() <= until;
         ++it) {
        hidden.insert(it.key());
    }
    // What was cleared counts as read.
    const qint32 read = place.dialog->markRead(place.account, until);
    announce(place, {place.account}, [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteHistory>::create();
        update->organizationId = m_organizationId;
        update->peer = peer;
        update->deletedUntil = until;
        // A negative result from markRead counts as nothing read: 3 gives a delta of -3, while -1
        // gives 0.
        update->unreadDelta = -std::max(read, 0);
        update->seq = seq;
        return update;
    });
    return done();
}

// Counts the reactions of all accounts per emoji and marks those chosen by account, so the result
// holds for that one viewer. The counters come out sorted by emoji, as counts is a QMap.
tl::Ptr<tl::reactions::TL_messageReactions> AccountDialogs::reactionsFor(const StoredMessage& stored,
                                                                         qint32 account)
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
        // These are ranks, not clock times: with two own choices, the first in the list gets 2 and
        // the second gets 1.
        chosenAt->timestamp = position < 0 ? 0 : qint64(own.size() - position);
        auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        counter->reaction = emoji;
        counter->count = it.value();
        counter->chosenAt = chosenAt;
        reactions->reactionCounters.append(counter);
    }
    return reactions;
}

// The request lists the caller's whole choice and replaces the previous one. Reactions that aren't
// emoji are dropped, so a list without an emoji takes the caller's reactions away.
DevServer::Reply AccountDialogs::react(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPSendReaction>(call);
    const Place place = placeOf(call, request.peer.get());
    const auto found = place.dialog != nullptr ? place.dialog->messages.find(request.messageId.value)
                                               : QMap<qint32, StoredMessage>::iterator();
    if (place.dialog == nullptr || found == place.dialog->messages.end() || found->action) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    QStringList chosen;
    for (const auto& reaction : request.reactions) {
        if (const auto* emoji = reaction ? reaction->asReactionEmoji() : nullptr) {
            chosen.append(emoji->emoticon.toQString());
        }
    }
    if (chosen.isEmpty()) {
        found->reactions.remove(place.account);
    } else {
        found->reactions.insert(place.account, chosen);
    }
    const qint32 id = found.key();
    const StoredMessage stored = *found;
    announce(place, membersOf(place), [&](qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateMessageReactions>::create();
        update->organizationId = m_organizationId;
        update->peer = peer;
        update->messageId = id;
        // Built anew for each member: the counts agree, but the chosen marks are the member's own.
        update->reactions = reactionsFor(stored, account);
        update->seq = seq;
        return update;
    });
    return done();
}

// Ids that are unknown, hidden from the caller or service entries are left out of the answer. A
// message nobody reacted to is still listed, with no counters.
DevServer::Reply AccountDialogs::reactionsOf(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPGetMessagesReactions>(call);
    const Place place = placeOf(call, request.peer.get());
    if (place.dialog == nullptr) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto answer = tl::Ptr<tl::messages::TL_getMessagesReactionsResponse>::create();
    const QSet<qint32> hidden = place.dialog->hidden.value(place.account);
    for (const auto& id : request.messages) {
        const auto found = place.dialog->messages.constFind(id.value);
        if (found != place.dialog->messages.cend() && !found->action && !hidden.contains(id.value)) {
            answer->reactions.insert(id, reactionsFor(*found, place.account));
        }
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply AccountDialogs::readStatus(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPGetMessageReadStatus>(call);
    const Place place = placeOf(call, request.peer.get());
    const auto found = place.dialog != nullptr ? place.dialog->messages.constFind(request.messageId.value)
                                               : QMap<qint32, StoredMessage>::const_iterator();
    if (place.dialog == nullptr || found == place.dialog->messages.cend()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto status = tl::Ptr<tl::messages::TL_messageReadStatus>::create();
    for (const qint32 member : membersOf(place)) {
        // A read mark covers ids up to and including itself: with a mark at 7, message 7 counts as
        // read and message 8 doesn't. A member without a mark gets 0, which is below the first id.
        if (member != found->from && place.dialog->readMarks.value(member) >= found.key()) {
            auto reader = tl::Ptr<tl::TL_quenmarkUserId>::create();
            reader->id = member;
            status->readBy.append(reader);
        }
    }
    // The members are the caller's contacts: their users travel with the contacts.
    status->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return DevServer::Reply::result(status);
}

// Works in two passes: first the items are checked and copied, then the copies are stored. One bad
// item thus refuses the whole request before anything is posted. Copying first also keeps the
// lookups apart from the inserts when both peers name the same dialog.
DevServer::Reply AccountDialogs::forward(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPForwardMessages>(call);
    const Place from = placeOf(call, request.fromPeer.get());
    const Place to = placeOf(call, request.peer.get());
    if (from.dialog == nullptr || to.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    QList<QPair<StoredMessage, qint64>> copies;
    for (const auto& item : request.messages) {
        const auto* forwarded = item ? item->asInputMessageForwarded() : nullptr;
        // An item of another kind ends up as cend() and is refused together with the unknown ids.
        const auto found = forwarded != nullptr ? from.dialog->messages.constFind(forwarded->id.value)
                                                : from.dialog->messages.cend();
        if (found == from.dialog->messages.cend() || found->action ||
            from.dialog->hidden.value(from.account).contains(found.key())) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        StoredMessage copy;
        copy.from = to.account;
        copy.date = qint32(QDateTime::currentSecsSinceEpoch());
        copy.text = found->text;
        copy.media = found->media;
        if (!request.anonymous.value) {
            // A forwarded forward keeps its first writer. A message by 5 forwarded by 9 has
            // originalFrom 5, and it stays 5 when 12 forwards that copy. After an anonymous
            // forward by 9 nothing is recorded, so a later open forward of that copy names 9.
            copy.originalFrom = found->originalFrom != 0 ? found->originalFrom : found->from;
            copy.originalDate = found->originalFrom != 0 ? found->originalDate : found->date;
        }
        copies.append({copy, forwarded->randomId.value});
    }
    for (const auto& [copy, randomId] : std::as_const(copies)) {
        store(to, copy, randomId);
    }
    return done();
}

} // namespace cvd::devserver
