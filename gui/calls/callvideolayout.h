#pragma once

#include "gui/widgets/animatedvalue.h"

#include <QList>
#include <QMap>
#include <QRect>

namespace cvd::gui {

class CallVideoSurface;
class VideoWidget;

// Places the remote tiles of a video surface in a rectangle: a grid of equal cells filling it,
// or (fit mode) one strip of tiles at their video's aspect ratio that scrolls along its line,
// shows only the tiles lying wholly inside and centres them as a group.
class CallVideoLayout
{
public:
    static constexpr int ScrollMs = 200;
    static constexpr int FadeMs = 300;

    // tiles is the owner's list, read at every layout; owner may be null.
    CallVideoLayout(CallVideoSurface* owner, const QList<VideoWidget*>& tiles, int spacing);

    void setFitVideo(bool fit) { m_fitVideo = fit; }
    void setLineCount(int count) { m_lineCount = count; }
    void setExcludedTile(VideoWidget* tile, bool keepPlace);
    void layout(const QRect& area);
    void fadeIn();
    bool canScrollBack() const;
    bool canScrollForward() const;
    void scrollBack();
    void scrollForward();

    QRect contentRect() const { return m_contentRect; }
    QRect excludedTileRect() const { return m_excludedRect; }
    int spacing() const { return m_spacing; }
    int orientation() const { return m_orientation; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int linesUsed() const { return m_linesUsed; }
    int scrollOffset() const { return m_scrollOffset; }
    bool isScrolling() const { return !m_scroll.isFinished(); }
    const QList<QRect>& tileRects() const { return m_tileRects; }

private:
    using Lines = QList<QList<VideoWidget*>>;

    bool prepareAspectRatios();
    float relativeLength(VideoWidget* tile) const;
    int tileLength(VideoWidget* tile, int thickness, int natural) const;
    Lines buildLines(int direction) const;
    void onScrollStep();
    void onOpacityStep();

    CallVideoSurface* m_owner;
    const QList<VideoWidget*>& m_tiles;
    int m_spacing;
    bool m_fitVideo = false;
    int m_lineCount = 0;
    VideoWidget* m_excludedTile = nullptr;
    bool m_keepExcludedPlace = false;
    int m_orientation = 1;
    QRect m_area;
    QRect m_contentRect;
    QRect m_excludedRect;
    QMap<VideoWidget*, float> m_aspectRatios;
    int m_columns = 1;
    int m_rows = 1;
    int m_linesUsed = 0;
    QList<QRect> m_tileRects;
    int m_scrollOffset = 0;
    AnimatedValue<int> m_scroll;
    AnimatedValue<float> m_opacity;
};

} // namespace cvd::gui
