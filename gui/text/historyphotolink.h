#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVPhotoMedia;
class PhotoItem;

// The photo of a photo item. A click on a photo being uploaded gives the upload up. Otherwise,
// with automatic photo download on, a click opens the preview; with it off, a click on a photo not
// yet loaded starts loading it, a click while it loads cancels, and a click on a loaded photo
// opens the preview.
class HistoryPhotoLink : public Link
{
public:
    explicit HistoryPhotoLink(PhotoItem* item)
        : m_item(item)
    {}

    LinkKind kind() const override { return LinkKind::HistoryPhoto; }
    void onClick() override;
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

    CVPhotoMedia* photo() const;
    // Has the photo's context save its largest size where the user chooses, proposing the caption
    // up to its first dot, made safe, as the name.
    void saveAs() const;

    // The click on one photo of the item: the preview pages from it through the item's message
    // (galleryIndex is its place in a gallery, -1 for a single photo).
    static void clickPhoto(PhotoItem* item, CVPhotoMedia* photo, int galleryIndex);

private:
    PhotoItem* m_item;
};

} // namespace cvd::base
