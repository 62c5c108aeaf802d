/*
 * Keeps what the media items have in common: the media object or list they show, their link, their
 * size and the message view that owns them. Queries about loading go through media(), so they
 * accept an index and cope with a missing object. Repaint and layout requests are passed to the
 * owner and do nothing without one.
 */
#include "gui/history/items/historymedia.h"

#include "base/objects/cvmediadata.h"
#include "gui/history/items/historymessageview.h"

namespace cvd::gui {

HistoryMedia::HistoryMedia(base::CVMediaData* media, QList<base::CVMediaData*> mediaList)
    : m_media(media)
    , m_mediaList(std::move(mediaList))
{}

HistoryMedia::~HistoryMedia()
{
    // Widgets and menus may still hold the link.
    if (m_link) {
        m_link->detach();
    }
}

bool HistoryMedia::hitTest(int, int, base::LinkPtr& out)
{
    if (!m_link) {
        return false;
    }
    out = m_link;
    return true;
}

bool HistoryMedia::hasFailed() const
{
    return m_media != nullptr && m_media->isFailed();
}

void HistoryMedia::setOwner(HistoryMessageView* owner)
{
    // The message files itself under its media objects in the registry; the view only follows it.
    if (m_owner != nullptr) {
        // The pointer is cleared before the hook runs, so owner() is already null inside
        // onDetached() and the old view is reachable only through the argument.
        HistoryMessageView* old = std::exchange(m_owner, nullptr);
        onDetached(old);
    }
    m_owner = owner;
    if (m_owner != nullptr) {
        onAttached(m_owner);
    }
}

base::HistoryMessage* HistoryMedia::parent() const
{
    if (m_parent != nullptr) {
        return m_parent;
    }
    return m_owner != nullptr ? m_owner->message() : nullptr;
}

base::CVMediaData* HistoryMedia::media(int i) const
{
    // With a list, an index outside it gives null. Without one the index is ignored, so media(3)
    // returns the single object.
    if (!m_mediaList.isEmpty()) {
        return i >= 0 && i < m_mediaList.size() ? m_mediaList.at(i) : nullptr;
    }
    return m_media;
}

qint64 HistoryMedia::mediaId() const
{
    return m_media != nullptr ? m_media->id() : 0;
}

qint64 HistoryMedia::loadedSize(int i) const
{
    const base::CVMediaData* data = media(i);
    return data != nullptr ? data->loadedSize() : 0;
}

qint64 HistoryMedia::totalSize(int i) const
{
    const base::CVMediaData* data = media(i);
    return data != nullptr ? data->size() : 0;
}

float HistoryMedia::progress(int i) const
{
    const qint64 total = totalSize(i);
    // An unknown size of 0 gives 0 instead of a division by zero; 256 of 1024 bytes gives 0.25.
    return total > 0 ? float(loadedSize(i)) / float(total) : 0.0f;
}

bool HistoryMedia::isDownloaded(int i) const
{
    const base::CVMediaData* data = media(i);
    // No media object counts as downloaded, since there is nothing left to fetch.
    return data == nullptr || data->isDownloaded();
}

bool HistoryMedia::isBusy(int i) const
{
    const base::CVMediaData* data = media(i);
    return data != nullptr && (data->isDownloading() || data->isUploading());
}

void HistoryMedia::repaintOwner() const
{
    if (m_owner != nullptr) {
        m_owner->requestUpdate(false);
    }
}

void HistoryMedia::relayoutOwner() const
{
    if (m_owner != nullptr) {
        m_owner->requestUpdate(true);
    }
}

bool HistoryMedia::ownerIsOutgoingBubble() const
{
    return m_owner != nullptr && m_owner->isOutgoingBubble();
}

int HistoryMedia::ownerTimeWidth() const
{
    return m_owner != nullptr ? m_owner->timeWidth() : 0;
}

} // namespace cvd::gui
