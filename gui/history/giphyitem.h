#pragma once

#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QSharedPointer>

namespace cvd::base {
class CVGiphyMedia;
}

namespace cvd::mmedia {
class MediaTrack;
}

namespace cvd::gui {

// One tile of the GIF grid; it owns its media, loads it when painted and plays it while in view.
class GiphyItem : public TileLayoutItem
{
public:
    GiphyItem(TileLayout* layout, base::CVGiphyMedia* media, int width, int height);
    ~GiphyItem() override;

    base::CVGiphyMedia* media() const { return m_media; }
    bool isDownloadRequested() const { return m_downloadRequested; }
    bool isPlaybackStarted() const { return m_playbackStarted; }

    void paint(QPainter& painter) override;
    void onOutOfView() override;
    void onFarOutOfView() override;

private:
    base::CVGiphyMedia* m_media;
    bool m_downloadRequested = false;
    QSharedPointer<mmedia::MediaTrack> m_track;
    bool m_playbackStarted = false;
};

} // namespace cvd::gui
