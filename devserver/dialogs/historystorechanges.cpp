/*
 * Answers requests that change or query stored chats: marking one read, saving a draft, deleting
 * or hiding messages, reacting, and listing reactions or readers. setChangeHandlers registers the
 * handlers, which share a shape: parse the request, turn its peer into a chat key, hand fault a
 * text describing the event, and stop if an Error reply comes back, before any state is touched. A
 * change then goes through publish, which numbers it on the User stream. Reactions are not written
 * into stored messages; the account's own choices are kept apart and merged in when reactions are
 * read.
 */
#include "devserver/dialogs/historystore.h"
#include "devserver/dialogs/keptdraft.h"
#include "devserver/dialogs/updatestreams.h"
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

namespace {

QString joined(const tl::core::TLvector<tl::core::TLint>& ids)
{
    QStringList texts;
    for (const auto& id : ids) {
        texts.append(QString::number(id.value));
    }
    return texts.join(QLatin1Char(','));
}

// The field is read from the concrete class, so each message type that should show reactions needs
// its own cast here. Another type gives null, which callers treat as no stored reactions.
tl::Ptr<tl::reactions::TLMessageReactions> reactionsOf(const tl::TLMessage& message)
{
    if (const auto* plain = dynamic_cast<const tl::TL_message*>(&message)) {
        return plain->reactions;
    }
    if (const auto* reply = dynamic_cast<const tl::TL_messageReply*>(&message)) {
        return reply->reactions;
    }
    if (const auto* forwarded = dynamic_cast<const tl::TL_messageForwarded*>(&message)) {
        return forwarded->reactions;
    }
    return {};
}

} // namespace

// Maps a request's peer to the form used in updates, copying the id across. The casts are valid
// because the type id has been matched first. A kind without a case comes back as the bookmarks
// peer, never as null.
tl::Ptr<tl::TLPeer> HistoryStore::peerOf(const tl::TLInputPeer& peer)
{
    switch (peer.typeId()) {
    case tl::TL_inputPeerChat::TypeId: {
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = static_cast<const tl::TL_inputPeerChat&>(peer).chatId;
        return chat;
    }
    case tl::TL_inputPeerUser::TypeId: {
        auto user = tl::Ptr<tl::TL_peerUser>::create();
        user->userId = static_cast<const tl::TL_inputPeerUser&>(peer).userId;
        return user;
    }
    case tl::TL_inputPeerChannel::TypeId: {
        auto channel = tl::Ptr<tl::TL_peerChannel>::create();
        channel->channelId = static_cast<const tl::TL_inputPeerChannel&>(peer).channelId;
        return channel;
    }
    case tl::TL_inputPeerAnonymousChat::TypeId: {
        auto chat = tl::Ptr<tl::TL_peerAnonymousChat>::create();
        chat->anonChatId = static_cast<const tl::TL_inputPeerAnonymousChat&>(peer).anonChatId;
        return chat;
    }
    default:
        return tl::Ptr<tl::TL_peerBookmarks>::create();
    }
}

// A template because organizationId and seq are set through the concrete update type. Without
// update streams this does nothing, and the handlers still change their state and answer.
template <typename U> void HistoryStore::publish(const tl::Ptr<U>& update)
{
    if (m_updates == nullptr) {
        return;
    }
    // The next number is the stream's current one plus one, so a stream at 7 sends 8. The update
    // is stamped before it is recorded, and recorded before the push, so the number pushed already
    // has its update in the stream.
    const qint32 seq = m_updates->seq(UpdateStreams::User) + 1;
    update->organizationId = m_updates->organizationId();
    update->seq = seq;
    m_updates->record(UpdateStreams::User, seq, update);
    m_updates->push(UpdateStreams::User, {seq});
}

void HistoryStore::setChangeHandlers(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::messages::TLPReadHistory::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPReadHistory>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        const qint32 maxId = request.maxId.value;
        if (DevServer::Reply failed = fault(chat, QStringLiteral("read %1 %2").arg(chat).arg(maxId));
            failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        const qint32 old = readMark(chat);
        // A read mark moves only forward. A repeated or lower id is answered as done, with no
        // update and no sequence number used.
        if (maxId > old) {
            m_readMarks.insert(chat, maxId);
            // The other sessions are told how many ids the account has read now.
            auto update = tl::Ptr<tl::updates::TL_userUpdateReadHistory>::create();
            update->peer = peerOf(*request.peer);
            update->readUntil = maxId;
            // The delta is negative because the unread count falls: from mark 5 to 9 it is -4. A
            // negative old mark counts as 0, so going from -1 to 3 gives -3.
            update->unreadDelta = std::max(old, 0) - maxId;
            publish(update);
        }
        return done();
    });
    fixtures->setHandler(tl::conversation::TLPUpdateDraft::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::conversation::TLPUpdateDraft>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        const QString kind =
            request.draft ? QStringLiteral("0x%1").arg(request.draft->typeId(), 8, 16, QLatin1Char('0'))
                          : QStringLiteral("none");
        if (DevServer::Reply failed = fault(chat, QStringLiteral("draft %1 %2").arg(chat, kind));
            failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        // A request that carries no draft leaves the kept one in place and publishes nothing.
        if (!request.draft) {
            return done();
        }
        // The lookup takes a peer because a forward may name messages of another chat than the one
        // holding the draft. It uses value, so an unknown chat or id gives a null pointer and adds
        // no entry to m_chats.
        const tl::Ptr<tl::messages::TLMessageDraft> saved = keptDraft(
            *request.draft, request.peer.get(),
            [this](tl::TLInputPeer* in, qint32 id) -> tl::Ptr<tl::TLMessage> {
                return in != nullptr ? m_chats.value(chatKey(*in)).value(id) : tl::Ptr<tl::TLMessage>();
            });
        m_drafts.insert(chat, saved);
        auto update = tl::Ptr<tl::updates::TL_userUpdateDraftChanged>::create();
        update->peer = peerOf(*request.peer);
        update->draft = saved;
        publish(update);
        return done();
    });
    // The two requests carry the same fields.
    const auto removal = [this](auto kind, bool forEveryone) {
        // The kind argument matters only for its type, which decltype uses to pick the request to
        // parse. The flag is captured by value because the handler is called after this factory
        // has returned.
        return [this, forEveryone](const DevServer::Call& call) {
            const auto request = readRequest<decltype(kind)>(call);
            const QString chat = request.peer ? chatKey(*request.peer) : QString();
            const QString event = QStringLiteral("%1 %2 %3")
                                      .arg(forEveryone ? "delete" : "hide", chat, joined(request.messages));
            if (DevServer::Reply failed = fault(chat, event); failed.kind == DevServer::Reply::Error) {
                return failed;
            }
            QMap<qint32, tl::Ptr<tl::TLMessage>>& messages = m_chats[chat];
            tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLint>> removed;
            for (const auto& id : request.messages) {
                // Only ids that were really held are reported. Asking for 4, 4 and 9 when just 4
                // is held removes and announces 4 once.
                if (messages.remove(id.value) > 0) {
                    removed.append(id);
                }
            }
            if (removed.isEmpty()) {
                return done();
            }
            // Both requests drop the message from the same map, so the flag decides just the event
            // text and the kind of update.
            if (forEveryone) {
                auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteMessages>::create();
                update->peer = peerOf(*request.peer);
                update->messages = removed;
                publish(update);
            } else {
                auto update = tl::Ptr<tl::updates::TL_userUpdateHideMessages>::create();
                update->peer = peerOf(*request.peer);
                update->messages = removed;
                publish(update);
            }
            return done();
        };
    };
    fixtures->setHandler(tl::messages::TLPDeleteMessages::TypeId,
                         removal(tl::messages::TLPDeleteMessages(), true));
    fixtures->setHandler(tl::messages::TLPHideMessages::TypeId,
                         removal(tl::messages::TLPHideMessages(), false));
    fixtures->setHandler(tl::messages::TLPGetMessagesReactions::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetMessagesReactions>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        if (DevServer::Reply failed =
                fault(chat, QStringLiteral("reactions %1 %2").arg(chat, joined(request.messages)));
            failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        auto reply = tl::Ptr<tl::messages::TL_getMessagesReactionsResponse>::create();
        // value returns a temporary map, and binding it to a const reference keeps it alive while
        // the iterators below point into it.
        const auto& messages = m_chats.value(chat);
        for (const auto& id : request.messages) {
            if (const auto found = messages.find(id.value); found != messages.end()) {
                // A message that is not held, or has no reactions at all, is left out of the
                // reply's map instead of appearing with an empty value.
                if (auto counted = reactions(chat, **found)) {
                    reply->reactions.insert(id, counted);
                }
            }
        }
        return DevServer::Reply::result(reply);
    });
    fixtures->setHandler(tl::messages::TLPSendReaction::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPSendReaction>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        QStringList chosen;
        for (const auto& reaction : request.reactions) {
            if (const auto* emoji = reaction ? reaction->asReactionEmoji() : nullptr) {
                chosen.append(emoji->emoticon.toQString());
            }
        }
        const qint32 id = request.messageId.value;
        if (DevServer::Reply failed = fault(
                chat, QStringLiteral("react %1 %2 %3").arg(chat).arg(id).arg(chosen.join(QLatin1Char(','))));
            failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        const auto& messages = m_chats.value(chat);
        const auto found = messages.find(id);
        if (found == messages.end()) {
            return done();
        }
        // The new list replaces the account's earlier choice as a whole, so an empty one withdraws
        // it. This has to precede the call to reactions below, which reads m_ownReactions to build
        // the update.
        m_ownReactions[chat].insert(id, chosen);
        auto update = tl::Ptr<tl::updates::TL_userUpdateMessageReactions>::create();
        update->peer = peerOf(*request.peer);
        update->messageId = id;
        update->reactions = reactions(chat, **found);
        publish(update);
        return done();
    });
    fixtures->setHandler(tl::messages::TLPGetMessageReadStatus::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPGetMessageReadStatus>(call);
        const QString chat = request.peer ? chatKey(*request.peer) : QString();
        const qint32 id = request.messageId.value;
        if (DevServer::Reply failed = fault(chat, QStringLiteral("readers %1 %2").arg(chat).arg(id));
            failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        // Readers come from setReaders. Where none were set the default value has empty lists, and
        // the reply is still a complete status with no readers.
        const Readers readers = m_readers.value(chat).value(id);
        auto status = tl::Ptr<tl::messages::TL_messageReadStatus>::create();
        for (const qint32 reader : readers.ids) {
            auto userId = tl::Ptr<tl::TL_quenmarkUserId>::create();
            userId->id = reader;
            status->readBy.append(userId);
        }
        auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        for (const auto& user : readers.users) {
            entities->users.append(user);
        }
        status->mentionedUserEntities = entities;
        return DevServer::Reply::result(status);
    });
}

void HistoryStore::setReaders(const QString& chat, qint32 id, const QList<qint32>& readers,
                              const QList<tl::Ptr<tl::TLUser>>& users)
{
    m_readers[chat].insert(id, {readers, users});
}

// Merges the account's own choices into the message's stored counters, which are taken not to
// include them. With A stored at 2 and own choices A and B, the result is A at 3 and B at 1. The
// stored object is left untouched, so repeated calls do not add up.
tl::Ptr<tl::reactions::TLMessageReactions> HistoryStore::reactions(const QString& chat,
                                                                   const tl::TLMessage& message) const
{
    const auto stored = reactionsOf(message).dynamicCast<tl::reactions::TL_messageReactions>();
    const QStringList own = m_ownReactions.value(chat).value(message.id.value);
    if (own.isEmpty()) {
        return stored;
    }
    // Read once, so that the choices' times differ by their position alone: at 1000 the first gets
    // 1000 and the second 999.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto counted = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    QStringList missing = own;
    const auto chosenAt = [&](const QString& emoji) {
        auto time = tl::Ptr<tl::TL_realDateTime>::create();
        // The latest choice first.
        time->timestamp = now - own.indexOf(emoji);
        return time;
    };
    if (stored) {
        for (const auto& counter : stored->reactionCounters) {
            const auto* emoji = counter && counter->reaction ? counter->reaction->asReactionEmoji() : nullptr;
            if (emoji == nullptr) {
                continue;
            }
            auto copy = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
            copy->reaction = counter->reaction;
            copy->count = counter->count;
            copy->chosenAt = counter->chosenAt;
            const QString text = emoji->emoticon.toQString();
            // removeOne both tests for an own choice and crosses it off, so what remains in
            // missing after the loop has no stored counter yet.
            if (missing.removeOne(text)) {
                copy->count = counter->count.value + 1;
                copy->chosenAt = chosenAt(text);
            }
            counted->reactionCounters.append(copy);
        }
    }
    for (const QString& text : std::as_const(missing)) {
        auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
        emoji->emoticon = text;
        auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        counter->reaction = emoji;
        counter->count = 1;
        counter->chosenAt = chosenAt(text);
        counted->reactionCounters.append(counter);
    }
    return counted;
}

} // namespace cvd::devserver
