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
    stored.to = place.account == message.from ? place.other : place.account;
    const qint32 id = ++place.dialog->lastId;
    place.dialog->messages.insert(id, stored);
    // The first message of a dialog carries the partner, whom either side may not know yet.
    const bool first = id == 1;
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
        chosenAt->timestamp = position < 0 ? 0 : qint64(own.size() - position);
        auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        counter->reaction = emoji;
        counter->count = it.value();
        counter->chosenAt = chosenAt;
        reactions->reactionCounters.append(counter);
    }
    return reactions;
}

} // namespace cvd::devserver
