/*
 * Declares an inline GIF that serves two interfaces at once: the history lays it out, paints it
 * and plays it as media, while GIF links reach it as a GiphyItem. Both sides end in the same
 * methods and share one weakly held track.
 */
#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/giphyitem.h"

#include <QSize>
#include <QWeakPointer>

namespace cvd::base {
class CVGiphyMedia;
}

namespace cvd::gui {

// A GIF of the GIF search, playing inline once its file is in the cache: before that its
// preview with the ring or the download arrow.
class HistoryGiphy final : public HistoryMedia, public base::GiphyItem
{
public:
    explicit HistoryGiphy(base::CVGiphyMedia* giphy);
    ~HistoryGiphy() override;

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaGiphy; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override {}
    QString text() const override { return tr("Giphy GIF animation"); }
    bool timeOverMedia() const override { return true; }
    bool isPadded() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;
    bool isPlayable() const override { return true; }
    QSharedPointer<mmedia::MediaTrack> mediaTrack() override;
    void play() override;
    void stop() override;

    base::CVGiphyMedia* giphy() const override { return m_giphy; }
    // The qualified name is needed, as a plain parent() would call this override again without
    // end.
    base::HistoryMessage* parent() const override { return HistoryMedia::parent(); }
    void stopPlayback() override { stop(); }
    // Null before the first mediaTrack() call and again once the last strong holder has let go of
    // the track.
    QSharedPointer<mmedia::MediaTrack> liveTrack() const { return m_track.toStrongRef(); }
    const QSize& displaySize() const { return m_displaySize; }

private:
    void paintBox(QPainter& painter, const QRect& box, bool row);

    // Not deleted here; it has to outlive this object, and clones use the same pointer.
    base::CVGiphyMedia* m_giphy;
    QWeakPointer<mmedia::MediaTrack> m_track;
    // The box size at the last paint that asked for playback.
    QSize m_displaySize;
};

} // namespace cvd::gui
