#pragma once

#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

#include <QMargins>
#include <QTimer>

namespace cvd::gui {

// The base of the floating panels shown next to a control: fades in and out, hides itself a
// moment after the pointer leaves it, and draws a small shadow around the content that a subclass
// sizes, lays out and paints through its hooks.
class ToolBox : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    explicit ToolBox(QWidget* parent);

    // Shows the box, fading it in when hidden; a non-zero time hides it again after that long.
    void showFor(int ms);
    // Hides the box after the time, or at once for 0.
    void hideAfter(int ms);
    void setHideOnLeave(bool hide) { m_hideOnLeave = hide; }
    bool hidesOnLeave() const { return m_hideOnLeave; }
    void setContentMargins(const QMargins& margins) { m_contentMargins = margins; }
    QRect contentRect() const;
    void adjustToContent();
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }
    // Whether Escape sent to the receiver is the box's to take while it shows: the receiver is in
    // the box's window and not in a dialog shown over it.
    bool takesEscapeFrom(const QWidget* receiver) const;
    int hideTimerInterval() const { return m_hideTimer.interval(); }

    virtual int contentWidth() const = 0;
    virtual int contentHeight() const = 0;

signals:
    void fadedOut();

protected:
    virtual void prepareToShow();
    virtual void layoutContent();
    virtual void paintContent(QPainter& painter);

    // The corner value of pop-ups.
    static int cornerValue();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fadeOut();

    QTimer m_hideTimer;
    QMargins m_contentMargins;
    bool m_hideOnLeave = true;
};

} // namespace cvd::gui
