/*
 * Sends an edit of the target message through the context's controller, after checking the peer,
 * the target and the text's length. The local media copy is ignored.
 */
#include "base/history/historycommandedit.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

HistoryInputCommand::Result HistoryCommandEdit::run(History* history, const QString& text,
                                                    const tl::Ptr<tl::TLMessageMedia>&,
                                                    const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr || m_target == nullptr || m_target->isLocal()) {
        return NotDone;
    }
    if (isTooLong(text)) {
        return TextTooLong;
    }
    // The call's outcome is not read, so Done means only that the edit was handed over.
    history->context()->controller()->editMessage(peer->peerId(), m_target->id(), text, inputMedia);
    return Done;
}

} // namespace cvd::base
