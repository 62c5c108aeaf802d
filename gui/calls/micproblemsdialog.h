#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Checkbox;
class Label;

// Tells the user that the microphone gives no sound, with "Show settings", "Close" and "Don't
// show it anymore"; closing stores whether the notice stays on.
class MicProblemsDialog : public Dialog
{
    Q_OBJECT

public:
    MicProblemsDialog();
    ~MicProblemsDialog() override;

    bool isDontShowChecked() const;
    Checkbox* dontShowBox() const { return m_dontShow; }

    bool apply() override;
    int contentHeight() const override;

signals:
    void showSettingsPressed();
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_text;
    Checkbox* m_dontShow;
};

} // namespace cvd::gui
