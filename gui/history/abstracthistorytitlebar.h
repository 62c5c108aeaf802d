#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// What the chat view asks of the bar above the chat: it is made by the factory the view is given
// (HistoryView::setTitleBarFactory), placed and shown by the view, and reads the shown chat from
// the view it was made for. Its signals are connected by the view.
class AbstractHistoryTitleBar : public CVWidget
{
    Q_OBJECT

public:
    explicit AbstractHistoryTitleBar(QWidget* parent);
    ~AbstractHistoryTitleBar() override;

    // Shows the view's current chat again; hides itself when the view shows none.
    virtual void refresh() = 0;
    virtual void setBackButtonVisible(bool visible) = 0;
    virtual void setAvatarShown(bool shown) = 0;
    // The chats page searches this chat's messages.
    virtual void setSearchChecked(bool checked) = 0;

signals:
    void backClicked();
    void searchClicked();
    void scheduledCallClicked();
    void videoCallClicked();
    void audioCallClicked();
    void conferenceCallClicked();
    void conferenceCallEntered();
    void conferenceCallLeaved();
    void screenCallClicked();
    // The pointer rested on a group chat's status line: the view shows the members, or hides them.
    void peerDetailsRequested();
    void peerDetailsHidden();
    // The close button of the bar inside a call screen's chat panel.
    void closeClicked();
};

} // namespace cvd::gui
