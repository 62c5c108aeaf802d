#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"
#include "mmedia/mediatrackowner.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>

#include <map>
#include <memory>

namespace cvd::base {
class History;
} // namespace cvd::base

namespace cvd::mmedia {
class MediaTrack;
}

namespace cvd::gui {

class AudioOverviewPopup;
class HistoryMedia;
class IconButton;
class Label;
class Slider;
class VolumeSlider;

// The thin bar above the main screen's page and view while a voice message or an audio document
// plays: previous, play/pause and next over the chat's voice messages, the track's name and time
// or download progress, volume, repeat, close and a position bar along its bottom edge.
class AudioPlayer : public CVWidget, public base::ContextMember, public mmedia::MediaTrackOwner
{
    Q_OBJECT

public:
    AudioPlayer(QWidget* parent, base::Context* context);
    ~AudioPlayer() override;

    // Makes the track current; null empties the bar and asks to hide it.
    void setTrack(const QSharedPointer<mmedia::MediaTrack>& track);
    const QSharedPointer<mmedia::MediaTrack>& track() const { return m_track; }
    const QList<QSharedPointer<mmedia::MediaTrack>>& playlist() const { return m_playlist; }
    bool isRepeating() const { return m_repeat; }
    bool isMuted() const { return m_muted; }

    IconButton* previousButton() const { return m_previous; }
    IconButton* playButton() const { return m_play; }
    IconButton* nextButton() const { return m_next; }
    IconButton* volumeButton() const { return m_volume; }
    IconButton* repeatButton() const { return m_repeatButton; }
    IconButton* closeButton() const { return m_close; }
    Slider* positionSlider() const { return m_position; }
    Label* titleLabel() const { return m_title; }
    Label* timeLabel() const { return m_time; }
    VolumeSlider* volumeSlider() const;
    AudioOverviewPopup* overviewPopup() const;

    bool isHistoriesListener() const override { return true; }
    void onHistoryCleared(base::History* history) override;
    void onHistoryIdUpdated(quint64) override;
    void onTrackDetached(mmedia::MediaTrackBase* track) override;

signals:
    void hideMe();

public slots:
    void onButtonPrevClicked();
    void onButtonNextClicked();
    void onButtonPlayPauseClicked();
    void onButtonCloseClicked();
    void onButtonVolumeClicked();
    void onButtonRepeatClicked();
    void onPositionChanged();
    void onVolumeChanged();
    void onAudioFinished();
    void showVolumeSlider();
    void hideVolumeSlider();
    void showAudioOverview();
    void hideAudioOverview();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPlaylist();
    void refreshTexts();
    void layoutBar();
    void step(int direction);
    // The position bar grows while the pointer is over the bar or the keyboard is in it.
    void growSlider(bool grown);
    // The chat of the track's message, read while the track is new: its message may go later.
    static base::PeerId peerOf(const QSharedPointer<mmedia::MediaTrack>& track);
    base::History* history() const;

    int m_sliderHeight;
    QSharedPointer<mmedia::MediaTrack> m_track;
    // The chat whose voice messages the playlist holds.
    base::PeerId m_peer;
    bool m_notDownloaded = false;
    AnimatedValue<int> m_sliderAnimation;
    bool m_repeat = false;
    bool m_muted = false;
    float m_savedVolume = 1.0f;
    QList<QSharedPointer<mmedia::MediaTrack>> m_playlist;
    // The items the playlist's tracks play from, one per voice message of the chat, by message id.
    std::map<qint32, std::unique_ptr<HistoryMedia>> m_items;
    // Follows the playing time, which the player tells no bar of.
    QTimer m_refreshTimer;
    IconButton* m_previous;
    IconButton* m_play;
    IconButton* m_next;
    Slider* m_position;
    Label* m_title;
    Label* m_time;
    IconButton* m_volume;
    IconButton* m_repeatButton;
    IconButton* m_close;
    QPointer<VolumeSlider> m_volumeSlider;
    QPointer<AudioOverviewPopup> m_overview;
};

} // namespace cvd::gui
