#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Checkbox;
class Label;

// Tells the user that the microphone gives no sound, with "Close" and "Don't show it anymore";
// whichever way it closes, it stores whether the notice stays on.
class MicProblemsDialog : public Dialog
{
    Q_OBJECT

public:
    MicProblemsDialog();

    bool dontShowAgain() const;
    Checkbox* dontShowBox() const { return m_dontShow; }

    bool apply() override;
    bool canClose() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

signals:
    void showSettingsPressed();
    void closed();

private:
    void storeShowSetting() const;

    Label* m_text;
    Checkbox* m_dontShow;
};

} // namespace cvd::gui
