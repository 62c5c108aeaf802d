#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/audioitem.h"
#include "gui/text/richtext.h"

#include <QWeakPointer>

namespace cvd::base {
class CVAudioMedia;
}

namespace cvd::gui {

// A voice message: the round play control, the caption and the position and duration line.
class HistoryAudio final : public HistoryMedia, public base::AudioItem
{
public:
    explicit HistoryAudio(base::CVAudioMedia* audio);
    ~HistoryAudio() override;

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaAudio; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override;
    QString text() const override { return tr("Voice message"); }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;
    bool isPlayable() const override { return true; }
    QSharedPointer<mmedia::MediaTrack> mediaTrack() override;

    base::CVAudioMedia* audio() const override { return m_audio; }
    QSharedPointer<mmedia::MediaTrackBase> playbackTrack() override;
    // The track while something holds it; null otherwise.
    QSharedPointer<mmedia::MediaTrack> liveTrack() const { return m_track.toStrongRef(); }
    // "00:42 / 01:15": the position of the live track and the duration.
    QString timeLine() const;

private:
    void startAutomaticDownload();

    base::CVAudioMedia* m_audio;
    QWeakPointer<mmedia::MediaTrack> m_track;
    RichText m_caption;
};

} // namespace cvd::gui
