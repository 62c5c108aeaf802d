#pragma once

#include "base/objects/cvphotomediacollectionsubscriber.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

namespace cvd::gui {

// The photos of a collection in justified rows, kept in step with it; tiles carry the media ids.
// A screen reader meets each photo as an item of the list, and hears the one the keyboard frames.
class PhotoGallery : public TileLayoutWidget, public base::CVPhotoMediaCollectionSubscriber
{
    Q_OBJECT

public:
    explicit PhotoGallery(QWidget* parent);

    void onCollectionChanged() override;
    void onPhotoAdded(base::CVPhotoMedia* media) override;
    void onPhotoRemoved(qint64 id) override;

signals:
    void changed();

protected:
    void onItemHovered(qint64 id) override;

private:
    void addTile(base::CVPhotoMedia* media);
};

} // namespace cvd::gui
