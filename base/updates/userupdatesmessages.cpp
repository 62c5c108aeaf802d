// The message and history kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/contextmodel.h"
#include "base/objects/peerid.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::base {

void UserUpdatesHandler::deleteMessages(const QSharedPointer<tl::TLPeer>& peer,
                                        const tl::core::TLvector<tl::core::TLint>& ids)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    QList<qint32> messages;
    messages.reserve(ids.size());
    for (const tl::core::TLint& id : ids) {
        messages.append(id);
    }
    registry->deleteMessages(PeerId::fromTLPeer(peer), messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelDeleted&)
{
    notApplied("ChannelDeleted");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteConversation&)
{
    notApplied("DeleteConversation");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteHistory&)
{
    notApplied("DeleteHistory");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDraftChanged&)
{
    notApplied("DraftChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditMessage&)
{
    notApplied("EditMessage");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEmpty&)
{
    writeLog(3, 0, QStringLiteral("empty update"));
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateHideMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateMessageReactions&)
{
    notApplied("MessageReactions");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewMessage&)
{
    notApplied("NewMessage");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateReadHistory&)
{
    notApplied("ReadHistory");
}

} // namespace cvd::base
