/*
 * Serves the requests that alter or query messages already stored in a chat shared by several
 * accounts: editing, deleting, hiding, clearing, reacting, forwarding and read status. Each
 * handler lets ChatPlaces resolve the calling account and the dialog, and refuses or answers empty
 * when there is no dialog. Editing and deleting work on the dialog's one copy of a message,
 * whereas hiding and clearing add ids to the caller's own hidden set. These changes are then sent
 * by announce, which numbers an update separately for each receiving account; forwarded copies go
 * to ChatPlaces::store instead.
 */
#include "devserver/dialogs/messagechanges.h"

#include "core/serverconfig.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/chatplaces.h"
#include "devserver/dialogs/shownmessage.h"
#include "devserver/files/sentmedia.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

MessageChanges::MessageChanges(ChatContext* context, ChatPlaces* places)
    : m_context(context)
    , m_places(places)
{}

// The handlers capture this and use the context and places on each call, so all three have to stay
// alive as long as the table can call them. Delete and hide share one method and differ by a flag.
void MessageChanges::handle(FixtureTable* fixtures)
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

// Every account has its own stream, so the update is built anew for each: accounts at 4 and 9 get
// numbers 5 and 10, along with the peer that names the chat for them. The callback runs before
// this returns, which is why callers can capture locals by reference.
void MessageChanges::announce(const ChatPlace& place, const QList<qint32>& accounts, const UpdateFor& update)
{
    for (const qint32 account : accounts) {
        const qint32 seq = m_context->streams()->seq(account) + 1;
        m_context->streams()->deliver(account, seq, update(account, place.peerFor(account), seq));
    }
}

DevServer::Reply MessageChanges::edit(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPEditMessage>(call);
    const ChatPlace place = m_places->placeOf(call, request.peer.get());
    // The default iterator fills in when there is no dialog. It is never compared or read, because
    // the condition below tests the dialog first.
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
    // Starts from the current media, so an edit that brings only text leaves the attachment in
    // place.
    tl::Ptr<tl::TLMessageMedia> media = found->media;
    if (auto* text = request.content->asInputMessageContentText()) {
        written = text->text;
    } else if (auto* withMedia = request.content->asInputMessageContentMedia()) {
        if (m_context->media() == nullptr) {
            return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
        }
        // keep gets the address of the local media, and the message is written only after a
        // Result. Any other reply goes back to the caller with the message as it was.
        if (DevServer::Reply verdict = m_context->media()->keep(
                withMedia->media, qint32(QDateTime::currentSecsSinceEpoch()), &media);
            verdict.kind != DevServer::Reply::Result) {
            return verdict;
        }
        written = withMedia->text;
    }
    // Just the plain string is stored. Media sent without a text gives an empty string and so
    // clears the old caption.
    const auto* rich = written ? written->asRichText() : nullptr;
    found->text = rich != nullptr ? rich->text.toQString() : QString();
    found->media = media;
    found->edited = true;
    const qint32 id = found.key();
    announce(place, m_places->membersOf(place), [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
        auto text = tl::Ptr<tl::messages::TL_richText>::create();
        text->text = found->text;
        auto update = tl::Ptr<tl::updates::TL_userUpdateEditMessage>::create();
        update->organizationId = m_context->organizationId();
        update->peer = peer;
        update->messageId = id;
        update->newText = text;
        update->newMedia = media ? media : tl::Ptr<tl::TL_messageMediaEmpty>::create();
        update->seq = seq;
        return update;
    });
    return done();
}

// Handles each id on its own, so a request can succeed in part. Deleting 3, 4 and 5, where 3 is
// the caller's, 4 is another's and 5 is unknown, removes and announces 3, then returns an error
// naming 4, and ignores 5. With forEveryone false the writer does not matter and the messages stay
// stored.
DevServer::Reply MessageChanges::remove(const DevServer::Call& call, bool forEveryone)
{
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
    const ChatPlace place = m_places->placeOf(call, target.get());
    if (place.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLint>> removed;
    auto forbidden = tl::Ptr<tl::TL_errorForbiddenActionForMessages>::create();
    for (const qint32 id : std::as_const(asked)) {
        const auto found = place.dialog->messages.constFind(id);
        // Skipping ids already gone or hidden also covers an id listed twice, since its first turn
        // has removed or hidden it.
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
        if (forEveryone) {
            place.dialog->messages.remove(id);
        } else {
            place.dialog->hidden[place.account].insert(id);
        }
    }
    if (!removed.isEmpty()) {
        // A delete concerns the chat's members, while a hide is announced to the caller's account
        // alone. The callback's return type is spelled out since its two branches return different
        // update types.
        announce(
            place, forEveryone ? m_places->membersOf(place) : QList<qint32>{place.account},
            [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                if (forEveryone) {
                    auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteMessages>::create();
                    update->organizationId = m_context->organizationId();
                    update->peer = peer;
                    update->messages = removed;
                    update->seq = seq;
                    return update;
                }
                auto update = tl::Ptr<tl::updates::TL_userUpdateHideMessages>::create();
                update->organizationId = m_context->organizationId();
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

DevServer::Reply MessageChanges::clearHistory(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPDeleteHistory>(call);
    const ChatPlace place = m_places->placeOf(call, request.peer.get());
    if (place.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    const qint32 until = request.maxId.value;
    QSet<qint32>& hidden = place.dialog->hidden[place.account];
    // The map is ordered by id, so the loop can stop at the first one past the limit: of 2, 5 and
    // 9 with a limit of 5, the first two are hidden. The messages stay stored for the other
    // accounts.
    for (auto it = place.dialog->messages.cbegin(); it != place.dialog->messages.cend() && it.key() <= until;
         ++it) {
        hidden.insert(it.key());
    }
    // What was cleared counts as read.
    const qint32 read = place.dialog->markRead(place.account, until);
    announce(place, {place.account}, [&](qint32, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteHistory>::create();
        update->organizationId = m_context->organizationId();
        update->peer = peer;
        update->deletedUntil = until;
        // The result of markRead is sent as a decrease: 3 becomes -3, and a negative result
        // becomes 0.
        update->unreadDelta = -std::max(read, 0);
        update->seq = seq;
        return update;
    });
    return done();
}

// Sets the caller's whole reaction list on a message. The limits are checked before anything is
// written, so a refusal leaves the earlier choice standing.
DevServer::Reply MessageChanges::react(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPSendReaction>(call);
    const ChatPlace place = m_places->placeOf(call, request.peer.get());
    const auto found = place.dialog != nullptr ? place.dialog->messages.find(request.messageId.value)
                                               : QMap<qint32, StoredMessage>::iterator();
    if (place.dialog == nullptr || found == place.dialog->messages.end() || found->action) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    QStringList chosen;
    for (const auto& reaction : request.reactions) {
        const auto* emoji = reaction ? reaction->asReactionEmoji() : nullptr;
        // Repeats are dropped before counting, so the same emoji sent twice uses one place in the
        // limit.
        if (emoji != nullptr && !chosen.contains(emoji->emoticon.toQString())) {
            chosen.append(emoji->emoticon.toQString());
        }
    }
    // What the service lets one user set on a message, and the reactions a message holds.
    const config::ServerConfig limits;
    // Collects the distinct reactions as they would be after the change. The caller's old entry is
    // left out because it is about to be replaced: with A and B from others and the caller going
    // from C to B and D, held is A, B and D.
    QSet<QString> held(chosen.cbegin(), chosen.cend());
    for (auto it = found->reactions.cbegin(); it != found->reactions.cend(); ++it) {
        if (it.key() != place.account) {
            held.unite(QSet<QString>(it.value().cbegin(), it.value().cend()));
        }
    }
    if (chosen.size() > limits.maxUserReactionsPerMessage ||
        held.size() > limits.maxUniqueReactionsPerMessage) {
        return refused(tl::TL_errorBadRequestTooManyReactions::TypeId);
    }
    if (chosen.isEmpty()) {
        found->reactions.remove(place.account);
    } else {
        found->reactions.insert(place.account, chosen);
    }
    const qint32 id = found.key();
    // Copied after the change, so that each account's update is built from the new state.
    // reactionsFor gets the receiving account, not the caller.
    const StoredMessage stored = *found;
    announce(place, m_places->membersOf(place),
             [&](qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 seq) {
                 auto update = tl::Ptr<tl::updates::TL_userUpdateMessageReactions>::create();
                 update->organizationId = m_context->organizationId();
                 update->peer = peer;
                 update->messageId = id;
                 update->reactions = reactionsFor(stored, account);
                 update->seq = seq;
                 return update;
             });
    return done();
}

DevServer::Reply MessageChanges::reactionsOf(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPGetMessagesReactions>(call);
    const ChatPlace place = m_places->placeOf(call, request.peer.get());
    auto answer = tl::Ptr<tl::messages::TL_getMessagesReactionsResponse>::create();
    // A chat of no stored messages, as its history is served empty, holds no reactions.
    if (place.dialog == nullptr) {
        return DevServer::Reply::result(answer);
    }
    const QSet<qint32> hidden = place.dialog->hidden.value(place.account);
    for (const auto& id : request.messages) {
        const auto found = place.dialog->messages.constFind(id.value);
        // Unknown ids, action messages and those the caller has hidden are left out of the answer
        // without an error.
        if (found != place.dialog->messages.cend() && !found->action && !hidden.contains(id.value)) {
            answer->reactions.insert(id, reactionsFor(*found, place.account));
        }
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply MessageChanges::readStatus(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPGetMessageReadStatus>(call);
    const ChatPlace place = m_places->placeOf(call, request.peer.get());
    const auto found = place.dialog != nullptr ? place.dialog->messages.constFind(request.messageId.value)
                                               : QMap<qint32, StoredMessage>::const_iterator();
    if (place.dialog == nullptr || found == place.dialog->messages.cend()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto status = tl::Ptr<tl::messages::TL_messageReadStatus>::create();
    for (const qint32 member : m_places->membersOf(place)) {
        // A member has read the message once their mark reaches its id: for message 7, marks 9 and
        // 7 count and 4 does not. The writer is not listed.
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

// Works in two passes: first every item is checked and copied, then the copies are stored. One bad
// item thus refuses the whole request with nothing stored, and the lookups are finished before the
// target, possibly the same chat, changes.
DevServer::Reply MessageChanges::forward(const DevServer::Call& call)
{
    const auto request = readRequest<tl::messages::TLPForwardMessages>(call);
    const ChatPlace from = m_places->placeOf(call, request.fromPeer.get());
    const ChatPlace to = m_places->placeOf(call, request.peer.get());
    if (from.dialog == nullptr || to.dialog == nullptr) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    QList<QPair<StoredMessage, qint64>> copies;
    for (const auto& item : request.messages) {
        const auto* forwarded = item ? item->asInputMessageForwarded() : nullptr;
        // An item that is null or of another kind gets the end iterator, so it meets the same
        // refusal as an unknown id.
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
            // A forward of a forward keeps naming the first writer: if 1 wrote a message and 2
            // forwarded it, a copy of 2's message still carries 1 and the date of 1's message. An
            // originalFrom of 0 means no origin is recorded, and then the message's own writer and
            // date are used.
            copy.originalFrom = found->originalFrom != 0 ? found->originalFrom : found->from;
            copy.originalDate = found->originalFrom != 0 ? found->originalDate : found->date;
        }
        copies.append({copy, forwarded->randomId.value});
    }
    for (const auto& [copy, randomId] : std::as_const(copies)) {
        m_places->store(to, copy, randomId);
    }
    return done();
}

} // namespace cvd::devserver
