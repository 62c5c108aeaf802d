#pragma once

#include "base/calls/desktopcapturesourceid.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class ScreenSharingDialogContent;

// Lets the user choose the screen or window to share; a click on a tile answers and closes it,
// closing it otherwise answers nothing.
class ScreenSharingDialog : public Dialog
{
    Q_OBJECT

public:
    ScreenSharingDialog();

    ScreenSharingDialogContent* content() const { return m_content; }

    // Loads the sources the calls library can capture now.
    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;

signals:
    void sourceSelected(cvd::rtclib::DesktopCaptureSourceId sourceId);

private:
    ScreenSharingDialogContent* m_content;
};

} // namespace cvd::gui
