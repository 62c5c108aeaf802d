/*
 * Turns a click on a voice message into a transfer or playback step chosen from its present state.
 * The item pointer is null after detach, so the methods test it before use.
 */
#include "gui/text/historyaudiolink.h"

#include "base/objects/cvaudiomedia.h"
#include "gui/screens/uifacade.h"
#include "gui/text/audioitem.h"
#include "mmedia/mediatrackbase.h"
#include "mmedia/player.h"

namespace cvd::base {

CVAudioMedia* HistoryAudioLink::audio() const
{
    return m_item != nullptr ? m_item->audio() : nullptr;
}

void HistoryAudioLink::onClick()
{
    CVAudioMedia* audio = m_item != nullptr ? m_item->audio() : nullptr;
    if (audio == nullptr) {
        return;
    }
    if (audio->isDownloading()) {
        audio->cancelDownload();
    } else if (!audio->isDownloaded()) {
        // A running download was ruled out above, so a second one is not started here.
        audio->download(QString());
    } else if (const QSharedPointer<mmedia::MediaTrackBase> track = m_item->playbackTrack();
               track && track->isValid()) {
        mmedia::Player* player = mmedia::Player::instance();
        // The track must also be the player's current one, because pause and resume name no track;
        // otherwise it is played anew.
        if (track->isPlaying() && player->currentTrack() == track) {
            player->pause();
        } else if (track->isPaused() && player->currentTrack() == track) {
            player->resume(0);
        } else {
            player->play(track);
            gui::UiFacade::instance()->showAudioPlayer(track);
        }
    }
}

bool HistoryAudioLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryAudioLink*>(other);
    // A detached link equals nothing, not even another detached link.
    return link != nullptr && m_item != nullptr && link->m_item == m_item;
}

} // namespace cvd::base
