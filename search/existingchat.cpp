/*
 * Answers from the history the model holds for the user's peer: a missing one means no chat, and
 * an empty one counts only while it is listed among the dialogs.
 */
#include "search/existingchat.h"

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvuser.h"

namespace cvd::search {

bool hasExistingChat(base::ContextModel& model, const base::CVUser& user)
{
    const base::History* history = model.history(user.peerId(), false);
    return history != nullptr && (history->isInDialogs() || !history->isEmpty());
}

} // namespace cvd::search
