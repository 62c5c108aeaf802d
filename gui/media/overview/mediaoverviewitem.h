#pragma once

#include "gui/text/link.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QDateTime>

namespace cvd::gui {

class HistoryMedia;

// A tile of the shared-media overview: one medium of a message (a gallery's photo by its index),
// or the date header above a day's media when it has no media.
class MediaOverviewItem : public TileLayoutItem
{
public:
    MediaOverviewItem(TileLayout* layout, int width, int height, HistoryMedia* media, int galleryIndex,
                      const QDateTime& date);

    void paint(QPainter& painter) override;
    // What a click performs: the media's own link, for a gallery aimed at this tile's photo.
    base::LinkPtr link() const;

    HistoryMedia* media() const { return m_media; }
    int galleryIndex() const { return m_galleryIndex; }
    const QDateTime& date() const { return m_date; }

private:
    HistoryMedia* m_media;
    int m_galleryIndex;
    QDateTime m_date;
};

} // namespace cvd::gui
