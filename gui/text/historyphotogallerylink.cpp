/*
 * Resolves the current index to a photo of the gallery and hands both to the single-photo click
 * code, so gallery and single photos react alike.
 */
#include "gui/text/historyphotogallerylink.h"

#include "gui/text/historyphotolink.h"
#include "gui/text/photoitem.h"

namespace cvd::base {

void HistoryPhotoGalleryLink::onClick()
{
    if (CVPhotoMedia* photo = this->photo()) {
        HistoryPhotoLink::clickPhoto(m_gallery, photo, m_index);
    }
}

bool HistoryPhotoGalleryLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryPhotoGalleryLink*>(other);
    // Without the null check two detached links would compare equal.
    return link != nullptr && m_gallery != nullptr && link->m_gallery == m_gallery;
}

CVPhotoMedia* HistoryPhotoGalleryLink::photo() const
{
    if (m_gallery == nullptr) {
        return nullptr;
    }
    const QList<CVPhotoMedia*> photos = m_gallery->photos();
    // The index starts at -1, so a click before setIndex finds no photo.
    return m_index >= 0 && m_index < photos.size() ? photos.at(m_index) : nullptr;
}

} // namespace cvd::base
