#pragma once

#include "base/calls/callwatcher.h"
#include "base/calls/videorenderertype.h"

#include <QMetaObject>
#include <QWidget>

class QScreen;

namespace cvd::gui {

// A red frame around the screen the user shares in a call, over everything and transparent to
// the mouse; sharing a window shows none. The window is shaped to the frame: without a compositing
// manager its inside would cover the screen, and be shared, black. It follows the call, the shared screen's
// mute and the screens' geometry itself.
class ScreensharingHighlightWindow : public QWidget, public calls::CallWatcher
{
    Q_OBJECT

public:
    explicit ScreensharingHighlightWindow(QWidget* parent = nullptr);

    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    int penWidth() const { return m_penWidth; }

    void onCallStateChanged(CallStates state) override;

public slots:
    void onScreenAdded(QScreen* screen);
    void onScreenRemoved(QScreen* screen);
    void onScreenGeometryChanged(const QRect& geometry);
    void onVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool placeOnSharedScreen();
    void showPlaced(bool wanted);
    void followCallsManager();

    int m_penWidth;
    bool m_highlighted = false;
    QMetaObject::Connection m_muteConnection;
};

} // namespace cvd::gui
