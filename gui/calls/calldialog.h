#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::gui {

class CallWidget;

// The call shown in the main window's dialog layer while the call interface is in its dialog mode
// (CallGuiMode::Dialog): a call widget in its dialog mode with a 120 x 90 local preview, in place of
// the call screen or the call window. It closes when the mode changes away or the call becomes
// inactive or active. Nothing in the program switches to that mode; only tests open this dialog.
class CallDialog : public Dialog
{
    Q_OBJECT

public:
    CallDialog();
    ~CallDialog() override;

    CallWidget* callWidget() const { return m_callWidget; }

    void onShown() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onLocalVideoSizeChanged(QSize newSize);

private:
    // Twice the control panel's width (at least 300 px each) plus margins, and the video's
    // height at the local camera's aspect ratio (4:3 without one) above the control panel.
    void fitCallWidget();

    CallWidget* m_callWidget;
    bool m_fitting = false;
};

} // namespace cvd::gui
