#pragma once

#include "base/calls/callguimode.h"
#include "base/calls/callwatcher.h"
#include "gui/widgets/floating/cvfloatingwindow.h"

namespace cvd::gui {

class CallScreen;
class CallWidget;

// The top-level window that carries a call outside the main window: floating with video
// (CallGuiMode::Window), the strip shown while the user shares the screen
// (CallGuiMode::SharingStrip) or full screen (CallGuiMode::FullScreen). It lives for one mode.
class CallWindow : public CVFloatingWindow, public calls::CallWatcher
{
    Q_OBJECT

public:
    explicit CallWindow(CallGuiMode mode);
    ~CallWindow() override;

    CallGuiMode mode() const { return m_mode; }
    CallWidget* callWidget() const { return m_callWidget; }
    // Whether the main window showed when this window took the call: full screen hides it, and
    // the floating window after it finds it as it was.
    bool mainWindowShownBefore() const { return m_mainWindowShownBefore; }
    void activate();
    void deactivate();

    void onCallStateChanged(CallStates state) override;

public slots:
    // In full screen: back to the call screen, which opens the chat, the participants or the
    // medical console beside the call. The other modes ignore them.
    void onChatClicked();
    void onParticipantsClicked();
    void onWebViewClicked();

protected:
    bool isDraggableAt(const QPoint& pos) const override;
    void layoutContent(const QRect& contentRect) override;
    void paintContent(QPainter& painter, const QRect& contentRect) override;
    void onFullScreenChanged() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void updateHeaderOptions();
    void updateSize();
    void openSidePanel(void (*open)(CallScreen* screen));

    CallGuiMode m_mode;
    CallWidget* m_callWidget;
    bool m_mainWindowShownBefore;
};

} // namespace cvd::gui
