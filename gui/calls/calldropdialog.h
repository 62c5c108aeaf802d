#pragma once

#include "base/calls/calldroptype.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class FlatButton;

// Asks whether to end a meeting or call for everybody or only to leave it. Only its own buttons
// answer: "Cancel", Escape and the frame's close end it without a choice.
class CallDropDialog : public Dialog
{
    Q_OBJECT

public:
    explicit CallDropDialog(bool isMeeting);

    CallDropType dropType() const { return m_dropType; }
    FlatButton* endForAllButton() const { return m_endForAll; }
    FlatButton* leaveButton() const { return m_leave; }
    FlatButton* cancelButton() const { return m_cancel; }

    int contentWidth() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

signals:
    void callDropTypeSelected();

private:
    void choose(CallDropType dropType);

    CallDropType m_dropType = CallDropType::DropForAll;
    FlatButton* m_endForAll;
    FlatButton* m_leave;
    FlatButton* m_cancel;
};

} // namespace cvd::gui
