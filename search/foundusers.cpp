/*
 * Turns the raw user objects of a found page into registered users: nulls and unwanted kinds are
 * dropped before registration, users with a chat, on request, after it.
 */
#include "search/foundusers.h"

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvuser.h"
#include "tl/generated/tl.h"

namespace cvd::search {

bool hasExistingChat(base::ContextModel& model, const base::CVUser& user)
{
    const base::History* history = model.history(user.peerId(), false);
    return history != nullptr && (history->isInDialogs() || !history->isEmpty());
}

QList<const base::CVUser*> registerFoundUsers(base::ContextModel& model,
                                              const QList<tl::Ptr<tl::TLUser>>& objects, FoundKinds kinds,
                                              bool excludeExistingChats)
{
    QList<const base::CVUser*> found;
    for (const tl::Ptr<tl::TLUser>& object : objects) {
        // A bot passes for either kind; an ordinary user passes only for UsersAndBots. An object
        // that is neither is not registered at all.
        if (object.isNull() || (object->asUserBot() == nullptr &&
                                (kinds == FoundKinds::BotsOnly || object->asUser() == nullptr))) {
            continue;
        }
        const base::CVUser* user = model.addUser(object, true);
        // The chat check needs the registered user's peer id, so a user left out here has still
        // been added to the model.
        if (user != nullptr && !(excludeExistingChats && hasExistingChat(model, *user))) {
            found.append(user);
        }
    }
    return found;
}

} // namespace cvd::search
