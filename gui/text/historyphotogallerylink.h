#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVPhotoMedia;
class PhotoItem;

// A photo of a gallery item: the gallery keeps one link and sets its index to the photo under the
// cursor before handing it out. A click acts on that photo as on a single photo.
class HistoryPhotoGalleryLink : public Link
{
public:
    explicit HistoryPhotoGalleryLink(PhotoItem* gallery)
        : m_gallery(gallery)
    {}

    LinkKind kind() const override { return LinkKind::HistoryPhotoGallery; }
    void onClick() override;
    // The same gallery, whatever the index.
    bool equals(const Link* other) const override;
    void detach() override { m_gallery = nullptr; }

    void setIndex(qint32 index) { m_index = index; }
    qint32 index() const { return m_index; }
    // Null when the index lies outside the gallery.
    CVPhotoMedia* photo() const;

private:
    qint32 m_index = -1;
    PhotoItem* m_gallery;
};

} // namespace cvd::base
