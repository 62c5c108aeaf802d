/*
 * Runs a playback bar for one track at a time, with a playlist made from the voice messages of
 * that track's chat. setTrack() is the central path: it moves ownership to the new track, rebuilds
 * the playlist when the chat changes, and refreshes texts and layout. The buttons drive the shared
 * mmedia::Player, while a timer polls the track to update the display and to start it once its
 * download is complete. m_items owns the media objects behind the playlist, so the code lets go of
 * tracks before it clears the items.
 */
#include "gui/media/audio/audioplayer.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvmediadata.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/history/items/mediatrack.h"
#include "gui/media/audio/audiooverviewpopup.h"
#include "gui/media/audio/volumeslider.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/slider.h"
#include "mmedia/player.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace cvd::gui {

namespace {

// Compared with the item's type in onAudioFinished() to decide whether playback moves on by
// itself.
constexpr int DocumentKind = 0;
constexpr int RefreshMs = 250;
// Slider values under this count as mute: 0.015 reaches the player as 0, while 0.02 passes
// unchanged.
constexpr float MuteBelow = 0.02f;

IconButton* makeButton(QWidget* parent, IconSlot slot, const QString& name)
{
    auto* button =
        new IconButton(parent, guiStyle().iconOrEmpty(slot), 0, guiStyle().color(ColorSlot::BlueGrey), 0,
                       guiStyle().color(ColorSlot::Accent));
    button->setAccessibleName(name);
    return button;
}

} // namespace

// Both pop-ups are created on the parent, not on the bar, so the bar's rectangle doesn't clip
// them; that is also why the destructor has to delete them itself. The position slider runs from 0
// to 10000, so a progress of 0.25 is shown as 2500.
AudioPlayer::AudioPlayer(QWidget* parent, base::Context* context)
    : CVWidget(parent)
    , ContextMember(context)
    , m_sliderHeight(px(3))
    , m_sliderAnimation(easeLinear)
    , m_previous(makeButton(this, IconSlot::AudioPrevious, tr("Previous")))
    , m_play(makeButton(this, IconSlot::AudioPlay, tr("Play")))
    , m_next(makeButton(this, IconSlot::AudioNext, tr("Next")))
    , m_position(new Slider(this, Slider::Horizontal, 0.0f, 10000.0f))
    , m_title(new Label(this, tr("Audio"), guiStyle().font(FontSlot::Body)))
    , m_time(new Label(this, QStringLiteral("00:00 / 00:00"), guiStyle().font(FontSlot::Body)))
    , m_volume(makeButton(this, IconSlot::AudioVolume, tr("Volume")))
    , m_repeatButton(makeButton(this, IconSlot::AudioRepeat, tr("Repeat")))
    , m_close(makeButton(this, IconSlot::CloseSmallAlt, tr("Close")))
    , m_volumeSlider(new VolumeSlider(parent))
    , m_overview(new AudioOverviewPopup(parent, context))
{
    // Each step changes the height and the top together, which holds the bottom edge still: in a
    // bar 40 high at scale 1, a value of 3 gives y 34 and a value of 6 gives y 31, both ending at
    // 37.
    m_sliderAnimation.setUpdateCallback([this] {
        m_position->setGeometry(m_position->x(), height() - m_sliderAnimation.value() - px(3),
                                m_position->width(), m_sliderAnimation.value());
    });
    m_play->setIcons(guiStyle().iconOrEmpty(IconSlot::AudioPlay),
                     guiStyle().iconOrEmpty(IconSlot::AudioPause));
    m_play->setCheckable(true);
    m_repeatButton->setCheckable(true);
    m_position->setKnobVisible(false);
    m_position->setDragEnabled(false);
    m_position->setAccessibleName(tr("Position"));
    m_position->resize(px(200), px(3));
    // Lets eventFilter() see the slider's focus changes, which grow it when the pointer is
    // elsewhere.
    m_position->installEventFilter(this);
    m_title->setColors(guiStyle().color(ColorSlot::GreyText), guiStyle().color(ColorSlot::GreyText));
    m_time->setColors(guiStyle().color(ColorSlot::GreyText), guiStyle().color(ColorSlot::GreyText));
    m_volumeSlider->hide();
    m_overview->hide();
    resize(px(200), px(40));

    connect(m_previous, &AbstractButton::clicked, this, &AudioPlayer::onButtonPrevClicked);
    connect(m_next, &AbstractButton::clicked, this, &AudioPlayer::onButtonNextClicked);
    connect(m_play, &AbstractButton::clicked, this, &AudioPlayer::onButtonPlayPauseClicked);
    connect(m_close, &AbstractButton::clicked, this, &AudioPlayer::onButtonCloseClicked);
    connect(m_volume, &AbstractButton::clicked, this, &AudioPlayer::onButtonVolumeClicked);
    connect(m_repeatButton, &AbstractButton::clicked, this, &AudioPlayer::onButtonRepeatClicked);
    connect(m_position, &Slider::valueChanged, this, &AudioPlayer::onPositionChanged);
    connect(m_volumeSlider, &VolumeSlider::volumeChanged, this, &AudioPlayer::onVolumeChanged);
    // showVolumeSlider() checks the button; it stays checked until the slider has faded out.
    connect(m_volumeSlider, &ToolBox::fadedOut, this, [this] { m_volume->setChecked(false); });
    connect(mmedia::Player::instance(), &mmedia::Player::finished, this, &AudioPlayer::onAudioFinished);
    connect(m_volume, &AbstractButton::mouseEnter, this, &AudioPlayer::showVolumeSlider);
    connect(m_volume, &AbstractButton::mouseLeave, this, &AudioPlayer::hideVolumeSlider);
    connect(m_title, &Label::mouseEntered, this, &AudioPlayer::showAudioOverview);
    connect(m_title, &Label::mouseLeaved, this, &AudioPlayer::hideAudioOverview);
    connect(m_time, &Label::mouseEntered, this, &AudioPlayer::showAudioOverview);
    connect(m_time, &Label::mouseLeaved, this, &AudioPlayer::hideAudioOverview);
    m_refreshTimer.setInterval(RefreshMs);
    // The handler ignores its argument, so 0 serves for a plain refresh. The timer itself is
    // started and stopped by setTrack().
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { onHistoryIdUpdated(0); });
}

AudioPlayer::~AudioPlayer()
{
    // The pop-ups are the parent's children; the parent may have let go of them first.
    if (m_volumeSlider) {
        m_volumeSlider->deleteLater();
    }
    if (m_overview) {
        m_overview->deleteLater();
    }
    // Emptying m_track before detaching means that a notice reaching onTrackDetached() during
    // teardown no longer matches the current track.
    if (const QSharedPointer<mmedia::MediaTrack> track = std::exchange(m_track, {})) {
        track->setOwner(nullptr);
    }
    m_playlist.clear();
    m_items.clear();
}

VolumeSlider* AudioPlayer::volumeSlider() const
{
    return m_volumeSlider;
}

AudioOverviewPopup* AudioPlayer::overviewPopup() const
{
    return m_overview;
}

// Follows the track to its media item and on to the message. A missing link at any step gives an
// empty peer, for which history() returns null.
base::PeerId AudioPlayer::peerOf(const QSharedPointer<mmedia::MediaTrack>& track)
{
    const HistoryMedia* item = track && track->isValid() ? track->historyMedia() : nullptr;
    const base::HistoryMessage* message = item != nullptr ? item->parent() : nullptr;
    return message != nullptr ? message->peerId() : base::PeerId();
}

// Looks the chat up by its key on every call instead of keeping a pointer that could outlive it.
// Callers must handle null.
base::History* AudioPlayer::history() const
{
    return !m_peer.isNone() && model() != nullptr ? model()->history(m_peer, false) : nullptr;
}

// Makes the given track current; an empty pointer clears the bar and asks for it to be hidden.
// Passing the track already held changes no ownership and only refreshes the display.
void AudioPlayer::setTrack(const QSharedPointer<mmedia::MediaTrack>& track)
{
    if (track != m_track) {
        // Done while m_track still refers to the old track, since its state decides whether the
        // player has to stop.
        if (m_track && (m_track->isPlaying() || m_track->isPaused())) {
            mmedia::Player::instance()->stop({});
        }
        // Remembered so the playlist is rebuilt only on a change of chat. Stepping within one chat
        // keeps the list, and with it the items the tracks belong to.
        const base::PeerId before = m_peer;
        if (m_track) {
            m_track->setOwner(nullptr);
        }
        m_track = track;
        m_peer = peerOf(m_track);
        if (m_track) {
            // Tells onHistoryIdUpdated() to start this track when its file arrives.
            m_notDownloaded = !m_track->isDownloaded();
            m_track->setOwner(this);
            m_refreshTimer.start();
        } else {
            m_notDownloaded = false;
            m_refreshTimer.stop();
            emit hideMe();
        }
        if (m_peer != before) {
            rebuildPlaylist();
        }
    }
    refreshTexts();
    layoutBar();
    update();
}

// Refills the playlist from the current chat and leaves it empty when there is none. The tracks
// here come from newly created items, so the entry for the current message may be a different
// object from m_track.
void AudioPlayer::rebuildPlaylist()
{
    m_playlist.clear();
    m_items.clear();
    const base::History* history = this->history();
    if (history == nullptr) {
        return;
    }
    // The order of these keys becomes the playlist order, and step() counts on lower indexes being
    // older messages.
    const QList<qint32> ids = history->mediaSlot(base::SharedMediaType::VoiceMessages).keys();
    for (const qint32 id : ids) {
        base::HistoryMessage* message = model()->message({history->peerId(), id});
        if (message == nullptr) {
            continue;
        }
        std::unique_ptr<HistoryMedia> item = createHistoryMedia(*message);
        if (!item || !item->isPlayable()) {
            continue;
        }
        item->setParent(message);
        // An item is kept only together with a valid track; otherwise it is destroyed at the end
        // of this pass. Storing it matters because peerOf() and step() reach it again through
        // historyMedia().
        if (const QSharedPointer<mmedia::MediaTrack> track = item->mediaTrack(); track && track->isValid()) {
            m_playlist.append(track);
            m_items[id] = std::move(item);
        }
    }
}

// Shows one of three states: download progress, a missing sound device, or the playing position.
// Without a valid track the previous texts stay.
void AudioPlayer::refreshTexts()
{
    if (!m_track || !m_track->isValid()) {
        return;
    }
    if (m_track->isDownloading()) {
        const HistoryMedia* item = m_track->historyMedia();
        const qint64 loaded = item != nullptr ? item->loadedSize(0) : 0;
        const qint64 total = item != nullptr ? item->totalSize(0) : 0;
        m_time->setText(tr("Loading  ") + formatLoadProgress(loaded, total) + QStringLiteral("..."));
        // The same slider shows download progress here, so half a file puts it at 5000.
        m_position->setValue((item != nullptr ? item->progress(0) : 0.0f) * 10000.0f);
    } else if (m_track->isAudio() && !mmedia::Player::instance()->canPlayAudio()) {
        m_time->setText(tr("No sound device"));
        m_position->setValue(0);
    } else {
        // Integer division drops the remainder: a position of 65400 is formatted from 65.
        m_time->setText(QStringLiteral("%0 / %1")
                            .replace(QLatin1String("%0"), formatDuration(m_track->position() / 1000))
                            .replace(QLatin1String("%1"), formatDuration(m_track->duration() / 1000)));
        m_position->setValue(m_track->progress() * 10000.0f);
    }
    m_play->setChecked(m_track->isPlaying());
    // What is left between the next and volume buttons after three gaps and the time text. With
    // volume at 400, next ending at 120, gaps of 12 and a time 90 wide, that is 400 - 120 - 36 -
    // 90 = 154. A narrow bar gives 0 instead of a negative width.
    const int room = qMax(0, m_volume->x() - (m_next->x() + m_next->width()) - 3 * px(12) - m_time->width());
    m_title->setText(
        guiStyle().font(FontSlot::Body)->metrics.elidedText(m_track->name(), Qt::ElideRight, room));
}

// Places widgets from both ends towards the middle. The order matters, as each position is
// computed from a neighbour already moved; the title comes last because it takes the remaining
// space.
void AudioPlayer::layoutBar()
{
    const int w = width();
    const int h = height();
    // Centres a widget and lifts it by 3 to leave room for the slider: in a bar 40 high at scale
    // 1, a button 24 high lands at 5.
    const auto top = [h](const QWidget* widget) { return (h - widget->height()) / 2 - px(3); };
    m_previous->move(px(8), top(m_previous));
    m_play->move(m_previous->x() + m_previous->width() + px(12), top(m_play));
    m_next->move(m_play->x() + m_play->width() + px(12) - px(2), top(m_next));
    // Keeps the slider's current height, so a layout pass during the grow animation doesn't reset
    // it, and ends at the same bottom edge as the animation callback.
    m_position->setGeometry(px(4), h - px(3) - m_position->height(), w - px(8), m_position->height());
    m_close->move(w - px(8) - m_close->width(), top(m_close));
    m_repeatButton->move(m_close->x() - px(12) - m_repeatButton->width(), top(m_repeatButton) + px(1));
    m_volume->move(m_repeatButton->x() - px(12) - m_volume->width(), top(m_volume));
    // Fitted to its new text first, because both its own position and the title's room depend on
    // its width.
    m_time->adjustSize();
    const int textTop = (h - guiStyle().font(FontSlot::Body)->metrics.height()) / 2 - px(3);
    m_time->move(m_volume->x() - px(12) - m_time->width(), textTop);
    m_title->setMaxWidth(
        qMax(0, m_volume->x() - (m_next->x() + m_next->width()) - 3 * px(12) - m_time->width()));
    m_title->adjustSize();
    m_title->move(m_next->x() + m_next->width() + px(12), textTop);
}

void AudioPlayer::resizeEvent(QResizeEvent*)
{
    layoutBar();
}

void AudioPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

// Hover and focus both lead here. Each caller first checks the other condition, so the slider
// shrinks only when neither the pointer nor the focus holds it open.
void AudioPlayer::growSlider(bool grown)
{
    if (grown) {
        m_sliderAnimation.animate(px(3), px(6), 120);
    } else {
        m_sliderAnimation.animate(px(6), px(3), 120);
        m_position->resize(m_position->width(), px(3));
    }
}

bool AudioPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // With the pointer over the bar the slider is already grown, so focus changes are left alone.
    // The event is still passed on to the base class.
    if (watched == m_position && !underMouse()) {
        if (event->type() == QEvent::FocusIn) {
            growSlider(true);
        } else if (event->type() == QEvent::FocusOut) {
            growSlider(false);
        }
    }
    return CVWidget::eventFilter(watched, event);
}

void AudioPlayer::enterEvent(QEnterEvent*)
{
    if (!m_position->hasFocus()) {
        growSlider(true);
    }
    // In Qt darker(135) divides the colour's brightness by 1.35, so a value of 135 becomes 100.
    const StyleColor hover(guiStyle().color(ColorSlot::DarkGreyText).color().darker(135));
    m_title->setColors(hover, hover);
    m_time->setColors(hover, hover);
    layoutBar();
}

void AudioPlayer::leaveEvent(QEvent*)
{
    if (!m_position->hasFocus()) {
        growSlider(false);
    }
    m_title->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    m_time->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    layoutBar();
}

void AudioPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_track || !m_track->isValid()) {
        return;
    }
    // Reaches from the bar's top left corner to the end of the time text; releases to the right of
    // that or below it open nothing.
    const QRect area(QPoint(0, 0), m_time->geometry().bottomRight());
    base::History* history = this->history();
    if (area.contains(event->position().toPoint()) && history != nullptr) {
        UiFacade::instance()->showMediaOverview(base::SharedMediaType::VoiceMessages, history->peer());
    }
}

void AudioPlayer::onButtonPlayPauseClicked()
{
    // A track still being transferred has nothing to play or pause yet.
    if (!m_track || m_track->isDownloading() || m_track->isUploading()) {
        return;
    }
    mmedia::Player* player = mmedia::Player::instance();
    if (m_track->isStopped()) {
        player->play(m_track);
    } else if (m_track->isPlaying()) {
        player->pause();
    } else if (m_track->isPaused()) {
        player->resume(0);
    }
    // Taken from the track and not from the click, so the icon follows what playback really does.
    m_play->setChecked(m_track->isPlaying());
}

// Moves to a neighbouring track in the playlist and plays it, or starts its download first. It
// does nothing when the current track isn't in the list.
void AudioPlayer::step(int direction)
{
    if (!m_track) {
        return;
    }
    int index = -1;
    for (int i = 0; i < m_playlist.size(); ++i) {
        // Compared by media id because the list may hold another object for the same message.
        if (m_playlist.at(i)->mediaId() == m_track->mediaId()) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return;
    }
    const int count = int(m_playlist.size());
    // Next goes to older messages, wrapping at either end.
    const int target =
        direction > 0 ? (index == 0 ? count - 1 : index - 1) : (index == count - 1 ? 0 : index + 1);
    // A copy, not a reference into the list, so the track stays alive whatever setTrack() does to
    // the playlist.
    const QSharedPointer<mmedia::MediaTrack> candidate = m_playlist.at(target);
    // Happens when a list of one wraps onto itself.
    if (candidate == m_track) {
        return;
    }
    if (m_track->isDownloading()) {
        m_track->cancelDownload();
    }
    if (!candidate->isDownloaded() && !candidate->isDownloading() && !candidate->isUploading() &&
        candidate->isValid()) {
        // The new track can't play yet, so the old sound is ended here; the file is then requested
        // and playback left to onHistoryIdUpdated().
        mmedia::Player::instance()->stop({});
        if (HistoryMedia* item = candidate->historyMedia(); item != nullptr && item->media() != nullptr) {
            item->media()->download(QString());
        }
    }
    setTrack(candidate);
    if (m_track->isDownloaded()) {
        mmedia::Player::instance()->play(m_track);
    }
}

void AudioPlayer::onButtonNextClicked()
{
    step(1);
}

void AudioPlayer::onButtonPrevClicked()
{
    step(-1);
}

// Repeat takes precedence. Otherwise only items of DocumentKind go on to the next track, and for
// others playback ends here.
void AudioPlayer::onAudioFinished()
{
    if (!m_track) {
        return;
    }
    if (m_repeat) {
        mmedia::Player::instance()->play(m_track);
        return;
    }
    const HistoryMedia* item = m_track->historyMedia();
    if (item != nullptr && item->type() == DocumentKind) {
        step(1);
    }
}

void AudioPlayer::onButtonCloseClicked()
{
    if (m_track) {
        if (m_track->isDownloading()) {
            m_track->cancelDownload();
        } else if (m_track->isPlaying() || m_track->isPaused()) {
            mmedia::Player::instance()->stop({});
        }
        // The track first: the items going away detach their tracks, which tells the owner.
        const QSharedPointer<mmedia::MediaTrack> track = std::exchange(m_track, {});
        track->setOwner(nullptr);
        // Clearing the key as well makes setTrack() see a changed chat when a track of the same
        // one is taken later, so the playlist emptied below gets rebuilt.
        m_peer = {};
        m_playlist.clear();
        m_items.clear();
        m_refreshTimer.stop();
    }
    emit hideMe();
}

void AudioPlayer::onButtonRepeatClicked()
{
    m_repeat = m_repeatButton->isChecked();
}

void AudioPlayer::onPositionChanged()
{
    if (m_track) {
        // Turns the slider's 0 to 10000 into a position: 2500 in a track of 60000 gives 15000.
        // Adding 0.5 before truncating rounds to the nearest whole unit.
        mmedia::Player::instance()->setPosition(
            qint64(std::trunc(double(m_position->value()) * double(m_track->duration()) / 10000.0 + 0.5)));
    }
}

void AudioPlayer::onVolumeChanged()
{
    if (!m_volumeSlider) {
        return;
    }
    float v = m_volumeSlider->slider()->value();
    // Reaching the threshold while muted brings back the normal icon; falling below it mutes and
    // sends exactly 0. Values above it while not muted go straight to the player.
    if (m_muted && v >= MuteBelow) {
        m_muted = false;
        m_volume->setIcons(guiStyle().iconOrEmpty(IconSlot::AudioVolume),
                           guiStyle().iconOrEmpty(IconSlot::AudioVolume));
    } else if (v < MuteBelow) {
        m_muted = true;
        m_volume->setIcons(guiStyle().iconOrEmpty(IconSlot::AudioVolumeOff),
                           guiStyle().iconOrEmpty(IconSlot::AudioVolumeOff));
        v = 0.0f;
    }
    mmedia::Player::instance()->setVolume(v);
}

// Toggles mute. Starting at 0.6, the first click saves 0.6 and silences the player, and the second
// sets 0.6 again; showVolumeSlider() then moves the slider to match.
void AudioPlayer::onButtonVolumeClicked()
{
    mmedia::Player* player = mmedia::Player::instance();
    if (m_muted) {
        m_muted = false;
        m_volume->setIcons(guiStyle().iconOrEmpty(IconSlot::AudioVolume),
                           guiStyle().iconOrEmpty(IconSlot::AudioVolume));
        player->setVolume(m_savedVolume);
    } else {
        m_muted = true;
        m_volume->setIcons(guiStyle().iconOrEmpty(IconSlot::AudioVolumeOff),
                           guiStyle().iconOrEmpty(IconSlot::AudioVolumeOff));
        // Has to be read before the player is silenced, or 0 would be saved.
        m_savedVolume = player->volume();
        player->setVolume(0.0f);
    }
    showVolumeSlider();
}

void AudioPlayer::showVolumeSlider()
{
    if (!m_volumeSlider) {
        return;
    }
    m_volume->setChecked(true);
    Slider* slider = m_volumeSlider->slider();
    if (m_muted) {
        // Muted shows 0. After unmuting, the saved volume is used once and reset to 0, which from
        // then on means that the player's own volume is shown.
        slider->setValue(0.0f);
    } else if (m_savedVolume != 0.0f) {
        slider->setValue(m_savedVolume);
        m_savedVolume = 0.0f;
    } else {
        slider->setValue(mmedia::Player::instance()->volume());
    }
    m_volumeSlider->showFor(0);
    // The pop-up is the parent's child, so the point below the button is mapped to the parent's
    // coordinates. A slider 40 wide under a button centred at 300 is placed at 280.
    const QPoint anchor =
        mapTo(parentWidget(), QPoint(m_volume->geometry().center().x(), m_volume->geometry().bottom()));
    m_volumeSlider->move(anchor.x() - m_volumeSlider->width() / 2, anchor.y());
}

void AudioPlayer::hideVolumeSlider()
{
    if (m_volumeSlider) {
        m_volumeSlider->hideAfter(350);
    }
}

void AudioPlayer::showAudioOverview()
{
    // Also skipped while the voice message overview is already on show, since it would repeat the
    // same list.
    if (!m_overview || !m_track || !m_track->isValid() ||
        UiFacade::instance()->mediaOverviewKind() == base::SharedMediaType::VoiceMessages) {
        return;
    }
    // Set on each showing, because the current track may have moved to another chat since the last
    // one.
    if (base::History* history = this->history()) {
        m_overview->setHistory(history);
    }
    m_overview->showFor(0);
    m_overview->move(mapTo(parentWidget(), QPoint(0, height())));
}

void AudioPlayer::hideAudioOverview()
{
    if (m_overview) {
        m_overview->hideAfter(350);
    }
}

void AudioPlayer::onHistoryCleared(base::History* history)
{
    // The chat's messages are gone by now: the bar lets go of them by the chat's key alone.
    if (history != nullptr && !m_peer.isNone() && history->peerId() == m_peer) {
        // The emptied key differs from the old one, so this also clears the playlist and its
        // items.
        setTrack({});
    }
}

// Serves as the timer's tick too, so it must be cheap to repeat and do nothing without a track.
void AudioPlayer::onHistoryIdUpdated(quint64)
{
    if (!m_track) {
        return;
    }
    refreshTexts();
    layoutBar();
    // A track taken before its file was here starts once the download completes.
    if (m_notDownloaded && m_track->isDownloaded()) {
        // Cleared before playing, so the next tick doesn't start the track again.
        m_notDownloaded = false;
        mmedia::Player::instance()->play(m_track);
    }
}

void AudioPlayer::onTrackDetached(mmedia::MediaTrackBase* track)
{
    // A notice from a track that has since been replaced is ignored and can't clear the new one.
    if (track == m_track.get()) {
        m_playlist.clear();
        setTrack({});
    }
}

} // namespace cvd::gui
