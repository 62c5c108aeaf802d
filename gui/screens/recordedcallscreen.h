#pragma once

#include "mmedia/callrecord/recordingcallscreen.h"

namespace cvd::gui {

class CallScreen;

// The call screen as the combined call video follows it: its choice of the central video and the
// clicks, hovers and scrolls over its videos. A child of the screen, made on first use.
class RecordedCallScreen : public calls::RecordingCallScreen
{
    Q_OBJECT

public:
    // Null without a screen.
    static RecordedCallScreen* of(CallScreen* screen);

    // 0 while the screen is hidden or shows no remote video in the centre.
    tsubscriptionid centralSubscriptionId() const override;

private:
    explicit RecordedCallScreen(CallScreen* screen);

    CallScreen* m_screen;
};

} // namespace cvd::gui
