#pragma once

#include "gui/widgets/dialog.h"

class QPushButton;

namespace cvd::gui {

// Asks whether to end a meeting or call for everybody or only to leave it.
class CallDropDialog : public Dialog
{
    Q_OBJECT

public:
    enum DropType : int
    {
        EndForAll = 0,
        Leave = 1,
    };

    explicit CallDropDialog(bool isMeeting);

    int selectedDropType() const { return m_selected; }
    QPushButton* endForAllButton() const { return m_endForAll; }
    QPushButton* leaveButton() const { return m_leave; }

    bool apply() override;
    int contentHeight() const override;

signals:
    void callDropTypeSelected(int dropType);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_endForAll;
    QPushButton* m_leave;
    QPushButton* m_cancel;
    int m_selected = Leave;
};

} // namespace cvd::gui
