#pragma once

#include <QList>

namespace cvd::base {

class CVPhotoMedia;
class HistoryMessage;

// What the links of a photo or gallery item read of it.
class PhotoItem
{
public:
    virtual ~PhotoItem() = default;

    // In display order; one photo for a single photo item.
    virtual QList<CVPhotoMedia*> photos() const = 0;
    // Repaints the item, which shows whether its photo loads.
    virtual void requestUpdate() = 0;
    // The message the item shows; null when it stands alone.
    virtual HistoryMessage* parent() const { return nullptr; }

protected:
    PhotoItem() = default;
    PhotoItem(const PhotoItem&) = default;
    PhotoItem& operator=(const PhotoItem&) = default;
};

} // namespace cvd::base
