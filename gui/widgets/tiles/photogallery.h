#pragma once

#include "base/objects/cvphotomediacollectionsubscriber.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

namespace cvd::gui {

// The photos of a collection in justified rows, kept in step with it; tiles carry the media ids.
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

private:
    void addTile(base::CVPhotoMedia* media);
};

} // namespace cvd::gui
