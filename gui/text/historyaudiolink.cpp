#include "gui/text/historyaudiolink.h"

#include "base/objects/cvaudiomedia.h"
#include "gui/text/audioitem.h"

namespace cvd::base {

void HistoryAudioLink::onClick()
{
    CVAudioMedia* audio = m_item->audio();
    if (audio == nullptr) {
        return;
    }
    if (audio->isDownloading()) {
        audio->cancelDownload();
    } else if (!audio->isDownloaded()) {
        audio->download(QString());
    }
}

bool HistoryAudioLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryAudioLink*>(other);
    return link != nullptr && link->m_item == m_item;
}

} // namespace cvd::base
