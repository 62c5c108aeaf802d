/*
 * Forwards the chosen messages to the chat, then sends the composed text or media as messages of
 * their own. There is no length check because sendInParts splits a long text.
 */
#include "base/history/historycommandforward.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/history/history.h"
#include "base/history/historycommandsendmessage.h"
#include "base/objects/cvpeerdata.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

HistoryInputCommand::Result HistoryCommandForward::run(History* history, const QString& text,
                                                       const tl::Ptr<tl::TLMessageMedia>& media,
                                                       const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr || m_source == nullptr || m_messages.isEmpty()) {
        return NotDone;
    }
    ContextController* controller = history->context()->controller();
    controller->forwardMessages(m_source->peerId(), peer->peerId(), m_messages);
    // The comment follows the forwarded messages, in parts when it is long.
    if (!text.isEmpty()) {
        HistoryCommandSendMessage::sendInParts(history, text, media, inputMedia);
    } else if (inputMedia != nullptr) {
        // Media without a text need their own call, as sendInParts loops over the text and would
        // send nothing for an empty one.
        controller->sendMessage(peer->peerId(), text, media, inputMedia);
    }
    return Done;
}

} // namespace cvd::base
