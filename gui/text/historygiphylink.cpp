/*
 * Lets a click on a GIF cancel its load, start one or open the preview, depending on its state. A
 * detached link has no item and ignores clicks.
 */
#include "gui/text/historygiphylink.h"

#include "base/history/historymessage.h"
#include "base/objects/cvgiphymedia.h"
#include "gui/screens/uifacade.h"
#include "gui/text/giphyitem.h"

namespace cvd::base {

void HistoryGiphyLink::onClick()
{
    CVGiphyMedia* giphy = m_item != nullptr ? m_item->giphy() : nullptr;
    if (giphy == nullptr) {
        return;
    }
    if (giphy->isDownloading()) {
        giphy->cancelDownload();
    } else if (giphy->isDownloaded()) {
        // The inline playback is stopped before the preview opens. The parent passed on is null
        // for a GIF that stands alone.
        m_item->stopPlayback();
        gui::UiFacade::instance()->showMediaPreview(base::SharedMediaType::Gifs, giphy, m_item->parent(), -1);
    } else {
        giphy->download(QString());
    }
}

bool HistoryGiphyLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryGiphyLink*>(other);
    return link != nullptr && m_item != nullptr && link->m_item == m_item;
}

} // namespace cvd::base
