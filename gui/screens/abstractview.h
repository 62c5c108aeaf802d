#pragma once

#include "base/context/contextmember.h"
#include "gui/screens/viewid.h"
#include "gui/widgets/cvanimatedwidget.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class CallScreen;
class MainScreen;

// The base of the views right of the main screen's page; a view hears of its context's events
// through the member hooks and of the main screen's moments through the hooks below.
class AbstractView : public CVAnimatedWidget, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr qint32 NewestMessage = 0x7FFFFFFF;

    // The main screen is the parent widget.
    explicit AbstractView(MainScreen* screen);
    AbstractView(QWidget* parent, MainScreen* screen);
    // A view outside the main screen, bound to the context.
    AbstractView(QWidget* parent, base::Context* context);

    virtual ViewId viewId() const = 0;
    // On the view that becomes current, and on the current one when the screen shows again.
    virtual void prepareToShow() {}
    // On the view that stops being current, before it is hidden.
    virtual void onHide() {}
    // On every view when the main screen is hidden.
    virtual void onScreenHidden() {}
    // The context's current peer; null clears.
    virtual void setPeer(base::CVPeerData*) {}
    // Brings a message of the bound chat into view, loading around it, and marks it;
    // NewestMessage brings the newest.
    virtual void showMessage(qint32) {}
    virtual void setCompact(bool) {}
    // True: leaving the view puts it on the back stack.
    virtual bool keepsHistory() const { return true; }
    // True: leaving the view deletes it; it is built again on demand.
    virtual bool deleteWhenLeft() const { return false; }

    // The main screen that is the parent object; null under another parent.
    MainScreen* mainScreen() const;
    // The nearest call screen above the view, as for a chat beside a call; null when none.
    CallScreen* callScreen() const;
    // The main screen's current view is this one.
    bool isCurrent() const;

private:
    MainScreen* m_screen;
};

} // namespace cvd::gui
