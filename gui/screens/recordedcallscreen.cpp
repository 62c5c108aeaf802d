/*
 * Presents a call screen through the recording interface by forwarding its signals and answering
 * for its central video.
 */
#include "gui/screens/recordedcallscreen.h"

#include "gui/screens/callscreen.h"

namespace cvd::gui {

RecordedCallScreen::RecordedCallScreen(CallScreen* screen)
    : calls::RecordingCallScreen(screen)
    , m_screen(screen)
{
    connect(screen, &CallScreen::videoClicked, this, &RecordedCallScreen::videoClicked);
    connect(screen, &CallScreen::videoHovered, this, &RecordedCallScreen::videoHovered);
    connect(screen, &CallScreen::scrollVideosButtonClicked, this,
            &RecordedCallScreen::scrollVideosButtonClicked);
}

// A direct child found on the screen is reused, so repeated calls give the same adapter and the
// signals are not forwarded twice.
RecordedCallScreen* RecordedCallScreen::of(CallScreen* screen)
{
    if (screen == nullptr) {
        return nullptr;
    }
    if (auto* existing = screen->findChild<RecordedCallScreen*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new RecordedCallScreen(screen);
}

tsubscriptionid RecordedCallScreen::centralSubscriptionId() const
{
    // Visibility is checked first, so a hidden screen's remembered video is not reported.
    return m_screen->isVisible() ? m_screen->centralVideoSubscriptionId() : 0;
}

} // namespace cvd::gui
