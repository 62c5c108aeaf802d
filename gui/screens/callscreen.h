#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "gui/screens/abstractscreen.h"

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class CallWidget;

// Screen 5 of the main window: the current call inside the main window (call GUI mode 1), its
// call widget filling the screen. Idle until the window switches to it with a call running.
class CallScreen : public AbstractScreen, public base::ContextMember, public calls::CallWatcher
{
    Q_OBJECT

public:
    enum Mode : int
    {
        Idle = 0,
        Join = 1,
        Call = 2,
    };

    CallScreen(QWidget* parent, base::Context* context);
    ~CallScreen() override;

    CallWidget* callWidget() const { return m_callWidget; }
    int mode() const { return m_mode; }
    bool isActive() const { return m_active; }
    qint32 centralVideoSubscriptionId() const;

    void prepareToShow() override;
    void onHidden() override {}
    bool isStartupScreen() const override { return false; }
    void activate() override;
    void deactivate() override;
    void onCallStateChanged(CallStates state) override;

signals:
    void videoClicked(qint32 subscriptionId);
    void videoHovered(qint32 subscriptionId);
    void scrollVideosButtonClicked(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showChildren() override;

private:
    void setMode(int mode);
    void leave();

    CallWidget* m_callWidget;
    bool m_active = false;
    int m_mode = Idle;
};

} // namespace cvd::gui
