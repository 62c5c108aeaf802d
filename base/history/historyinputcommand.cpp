/*
 * Holds the checks the commands share, and the fallback for a pending link preview, which drops
 * the url and runs the command at once with empty media.
 */
#include "base/history/historyinputcommand.h"

#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVPeerData* HistoryInputCommand::writablePeer(History* history)
{
    if (history == nullptr || history->peer() == nullptr || history->peer()->isReadOnly()) {
        return nullptr;
    }
    return history->peer();
}

HistoryInputCommand::Result HistoryInputCommand::runAwaitingPreview(History* history, const QString& text,
                                                                    const QString&)
{
    return run(history, text, tl::Ptr<tl::TL_messageMediaEmpty>::create(), nullptr);
}

bool HistoryInputCommand::isTooLong(const QString& text)
{
    // QString counts UTF-16 units, so an emoji outside the basic plane counts as 2. A text of
    // exactly the limit passes.
    return text.size() > config::serverConfig().maxMessageLength;
}

} // namespace cvd::base
