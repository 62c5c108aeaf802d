/*
 * Passes typing signals on to the other members of a chat and searches stored messages by text.
 * Both paths turn the caller's peer into a ChatPlace through placeOf, whose dialog is null for an
 * unknown chat, and then treat one-to-one dialogs and groups alike. Neither changes a stored
 * message: the signal goes straight out through the function handed in, and the search leaves out
 * what the caller has hidden.
 */
#include "devserver/dialogs/accountdialogs.h"

#include "devserver/dialogs/shownmessage.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <algorithm>

namespace cvd::devserver {

// The handler keeps its own copy of deliver and captures this, so the dialogs and whatever deliver
// refers to must outlive it. The call is answered with done() even when the peer is unknown or no
// action was sent; nobody is told then.
void AccountDialogs::relayTyping(
    std::function<void(qint32 toAccount, const tl::Ptr<tl::core::CVLObject>& update)> deliver)
{
    m_fixtures->setHandler(tl::messages::TLPSetTyping::TypeId, [this, deliver](const DevServer::Call& call) {
        const auto request = readRequest<tl::messages::TLPSetTyping>(call);
        const ChatPlace place = placeOf(call, request.peer.get());
        if (place.dialog != nullptr && request.action) {
            const QList<qint32> members = membersOf(place);
            for (const qint32 member : members) {
                if (member == place.account) {
                    continue;
                }
                auto typing = tl::Ptr<tl::updates::TL_transientUpdateTyping>::create();
                typing->organizationId = m_context.organizationId();
                typing->userId = userSender(place.account);
                typing->peer = place.peerFor(member);
                typing->action = request.action;
                typing->date = request.date;
                deliver(member, typing);
            }
        }
        return done();
    });
}

QList<tl::Ptr<tl::TLMessage>> AccountDialogs::find(const DevServer::Call& call, const QString& query,
                                                   tl::TLInputPeer* peer)
{
    QList<ChatPlace> places;
    // A named peer that can't be resolved gives an empty result instead of a wider search over the
    // caller's chats.
    if (peer != nullptr) {
        if (const ChatPlace named = placeOf(call, peer); named.dialog != nullptr) {
            places.append(named);
        }
    } else if (m_context.isOwn()) {
        const qint32 account = m_context.accountOf(call);
        const QList<qint32> partners = partnersOf(account);
        for (const qint32 partner : partners) {
            places.append({&m_dialogs[pairOf(account, partner)], account, partner, false});
        }
        const QList<qint32> groups = m_groups.chatsOf(account);
        for (const qint32 chatId : groups) {
            places.append({&m_groups.group(chatId)->dialog, account, chatId, true});
        }
    }
    QList<QPair<qint32, tl::Ptr<tl::TLMessage>>> found;
    for (const ChatPlace& place : std::as_const(places)) {
        const QSet<qint32> hidden = place.dialog->hidden.value(place.account);
        for (auto it = place.dialog->messages.cbegin(); it != place.dialog->messages.cend(); ++it) {
            // Service entries with an action don't match, and an empty query matches nothing,
            // though contains() would accept it everywhere.
            if (!it->action && !hidden.contains(it.key()) && !query.isEmpty() &&
                it->text.contains(query, Qt::CaseInsensitive)) {
                found.append({it->date, messageOf(place, place.account, it.key())});
            }
        }
    }
    // Dates are whole seconds, so ties happen. The stable sort keeps them in the order gathered:
    // ids 4 and 7 of one dialog with the same date stay 4, 7.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<tl::Ptr<tl::TLMessage>> messages;
    for (const auto& entry : std::as_const(found)) {
        messages.append(entry.second);
    }
    return messages;
}

} // namespace cvd::devserver
