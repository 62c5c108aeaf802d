/*
 * Turns requests for shared media and the audio bar into calls on the main screen, reached through
 * the facade's window. The window or its main screen may be null, and then the request is dropped.
 */
#include "gui/media/mediaopener.h"

#include "gui/history/items/mediatrack.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void MediaOpener::showMediaOverview(base::SharedMediaType kind, base::CVPeerData* peer)
{
    m_facade->showScreen(ScreenId::Main);
    if (MainWindow* main = m_facade->window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showMediaOverview(peer, kind);
    }
}

void MediaOpener::showSharedMedia(base::SharedMediaType kind, base::CVPeerData* peer)
{
    // Null and lock are checked only here: showMediaOverview() switches the screen without asking
    // about either.
    if (peer == nullptr || m_facade->isLocked()) {
        return;
    }
    showMediaOverview(kind, peer);
}

void MediaOpener::showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    MainWindow* main = m_facade->window();
    const auto played = qSharedPointerDynamicCast<mmedia::MediaTrack>(track);
    // A track does not switch screens: while another screen is current, or when the cast to
    // MediaTrack fails, the call does nothing.
    if (main != nullptr && played && main->currentScreenId() == ScreenId::Main &&
        main->mainScreen() != nullptr) {
        main->mainScreen()->showAudioPlayer(played);
    }
}

base::SharedMediaType MediaOpener::mediaOverviewKind() const
{
    const MainWindow* main = m_facade->window();
    return main != nullptr && main->mainScreen() != nullptr ? main->mainScreen()->visibleMediaOverviewKind()
                                                            : base::SharedMediaType::Photos;
}

} // namespace cvd::gui
