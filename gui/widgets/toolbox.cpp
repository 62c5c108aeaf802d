/*
 * Runs the show and hide cycle of a floating panel and leaves its size, layout and painting to
 * hooks. showFor(), hideAfter() and the pointer's leaving share one single-shot timer, so starting
 * it again replaces the earlier deadline. When it runs out, fadeOut() begins the hiding, and the
 * pointer's entry stops it.
 */
#include "gui/widgets/toolbox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/dialogholder.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int FadeInMs = 250;
constexpr int FadeOutMs = 200;
constexpr int LeaveDelayMs = 250;

} // namespace

ToolBox::ToolBox(QWidget* parent)
    : CVAnimatedWidget(parent)
    , CVWidgetShadowImpl(true)
    , m_hideTimer(this)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &ToolBox::fadeOut);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    installControlsAccessibility();
}

int ToolBox::cornerValue()
{
    return guiStyle().metric(Metric::PopupRadius);
}

void ToolBox::showFor(int ms)
{
    // Stopping first lets a time of 0 cancel an earlier deadline, so the box stays up.
    m_hideTimer.stop();
    if (ms != 0) {
        m_hideTimer.start(ms);
    }
    // A box that is up and not fading out just gets the new deadline, without a second fade in.
    if (isVisible() && animationState() != FadingOut) {
        return;
    }
    // A box opened again while it fades out shows anew, so that the opening is announced.
    if (isVisible()) {
        cancelAnimation();
        hide();
    }
    prepareToShow();
    raise();
    showAnimated(QPixmap(), FadeInMs);
}

void ToolBox::hideAfter(int ms)
{
    if (ms != 0) {
        m_hideTimer.start(ms);
    } else {
        fadeOut();
    }
}

bool ToolBox::takesEscapeFrom(const QWidget* receiver) const
{
    if (receiver == nullptr || receiver->window() != window()) {
        return false;
    }
    for (const QWidget* widget = receiver; widget != nullptr; widget = widget->parentWidget()) {
        // A dialog holder that also contains the box does not block it, since both belong to the
        // same dialog.
        if (qobject_cast<const DialogHolder*>(widget) != nullptr && !widget->isAncestorOf(this)) {
            return false;
        }
    }
    return true;
}

void ToolBox::fadeOut()
{
    hideAnimated(FadeOutMs);
    emit fadedOut();
}

QRect ToolBox::contentRect() const
{
    return rect().marginsRemoved(m_contentMargins);
}

void ToolBox::adjustToContent()
{
    const int shadow = shadowSize();
    const int r = cornerValue();
    // With margins of 10, a shadow of 5, a corner of 4 and content 100 wide, the box is 20 + 10 +
    // 100 + 4 = 134 wide.
    resize(m_contentMargins.left() + m_contentMargins.right() + 2 * shadow + contentWidth() + r,
           m_contentMargins.top() + m_contentMargins.bottom() + contentHeight() + 2 * shadow + r);
    // Needed because Qt sends no resize event when the size stays the same, though the content may
    // have changed.
    layoutContent();
}

void ToolBox::prepareToShow() {}

void ToolBox::layoutContent() {}

void ToolBox::paintContent(QPainter&) {}

void ToolBox::enterEvent(QEnterEvent*)
{
    m_hideTimer.stop();
}

void ToolBox::leaveEvent(QEvent*)
{
    if (m_hideOnLeave && isVisible()) {
        m_hideTimer.start(LeaveDelayMs);
    }
}

void ToolBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    paintShadow(painter);
    paintContent(painter);
}

void ToolBox::resizeEvent(QResizeEvent*)
{
    updateShadow(contentRect(), cornerValue());
    layoutContent();
}

} // namespace cvd::gui
