#include "base/history/historyinputcommand.h"

#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "core/globalconfig.h"

namespace cvd::base {

CVPeerData* HistoryInputCommand::writablePeer(History* history)
{
    if (history == nullptr || history->peer() == nullptr || history->peer()->isReadOnly()) {
        return nullptr;
    }
    return history->peer();
}

bool HistoryInputCommand::isTooLong(const QString& text)
{
    return text.size() > config::serverConfig().maxMessageLength;
}

} // namespace cvd::base
