#include "base/history/historycommandsendmessage.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::base {

HistoryInputCommand::Result HistoryCommandSendMessage::run(History* history, const QString& text,
                                                           const QSharedPointer<tl::TLMessageMedia>& media,
                                                           const QSharedPointer<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr) {
        return NotDone;
    }
    if (isTooLong(text)) {
        return TextTooLong;
    }
    return history->context()->controller()->sendMessage(peer->peerId(), text, media, inputMedia) ? Done
                                                                                                  : NotDone;
}

} // namespace cvd::base
