/*
 * Finds the chat a peer names and files new messages in it. The choice between group and
 * one-to-one dialog is made once, in placeOf, and the other methods follow place.group. Groups
 * pass the work on to m_groups, while a one-to-one message is stored and delivered here.
 */
#include "devserver/dialogs/accountdialogs.h"
#include "devserver/dialogs/accountprofiles.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

// dialog stays null when neither lookup matches. Test it before passing the place on, as messageOf
// and store dereference it for one-to-one chats.
ChatPlace AccountDialogs::placeOf(const DevServer::Call& call, tl::TLInputPeer* peer)
{
    ChatPlace place;
    if (GroupChats::Group* group = m_groups.find(call, peer, &place.account, &place.other)) {
        place.dialog = &group->dialog;
        place.group = true;
    } else {
        place.dialog = dialogOf(call, peer, &place.account, &place.other);
    }
    return place;
}

// Saved messages have account and other equal. They list that account once, or it would be served
// twice.
QList<qint32> AccountDialogs::membersOf(const ChatPlace& place) const
{
    if (place.group) {
        return m_groups.membersOf(place.other);
    }
    return place.other == place.account ? QList<qint32>{place.account}
                                        : QList<qint32>{place.account, place.other};
}

tl::Ptr<tl::TLMessage> AccountDialogs::messageOf(const ChatPlace& place, qint32 account, qint32 id) const
{
    return place.group ? m_groups.messageIn(place.other, account, id)
                       : messageFor(account, id, *place.dialog);
}

qint32 AccountDialogs::store(const ChatPlace& place, const StoredMessage& message, qint64 randomId)
{
    if (place.group) {
        return m_groups.post(place.other, message, randomId);
    }
    StoredMessage stored = message;
    // The recipient follows from the writer, not from message.to: between 5 and 9, a message from
    // 9 goes to 5. In saved messages both are the same account.
    stored.to = place.account == message.from ? place.other : place.account;
    const qint32 id = ++place.dialog->lastId;
    // Stored before delivery, because messageFor reads the message back by its id.
    place.dialog->messages.insert(id, stored);
    // Saved messages get a single delivery, with no partner to introduce and no block to check.
    if (stored.to == stored.from) {
        m_context.deliver(stored.from, messageFor(stored.from, id, *place.dialog), randomId, nullptr);
        return id;
    }
    // The first message of a dialog carries the partner, whom either side may not know yet.
    const bool first = id == 1;
    m_context.deliver(stored.from, messageFor(stored.from, id, *place.dialog), randomId,
                      first ? introduce(stored.from, stored.to) : nullptr);
    if (m_profiles->hasBlocked(stored.to, stored.from)) {
        // Never shown to the one who blocked its writer, not even in the chat's history.
        place.dialog->hidden[stored.to].insert(id);
    } else {
        m_context.deliver(stored.to, messageFor(stored.to, id, *place.dialog), 0,
                          first ? introduce(stored.to, stored.from) : nullptr);
    }
    return id;
}

} // namespace cvd::devserver
