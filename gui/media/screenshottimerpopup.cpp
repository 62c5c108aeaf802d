/*
 * Counts down in a small floating window and then starts a capture of all screens. Showing the
 * popup hides the main window and restarts the count; the timer then drives the label until it
 * reaches zero or the user skips ahead. Both ways meet in finishCountdown(). Cancelling brings the
 * main window back at once, while after a capture the screenshot helper does that.
 */
#include "gui/media/screenshottimerpopup.h"

#include "gui/media/screenshothelper.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

FlatButton* makeButton(QWidget* parent, const QString& text)
{
    return new FlatButton(parent, text, guiStyle().color(ColorSlot::Accent), px(20), px(9),
                          StyleFont(px(13), 0, 1));
}

} // namespace

ScreenshotTimerPopup::ScreenshotTimerPopup()
    : CVFloatingWindow(NotResizable, Qt::Tool | Qt::WindowStaysOnTopHint, nullptr)
    , m_template(tr("Screenshot capture after <b>%1</b> sec..."))
    , m_label(new Label(this, QString(), StyleFont(px(14), 0, 0)))
    , m_add(makeButton(this, QStringLiteral("+")))
    , m_captureNow(makeButton(this, tr("Capture now")))
    , m_cancel(makeButton(this, tr("Cancel")))
{
    setWindowTitle(tr("Screenshot"));
    m_add->setSize(px(30), px(30));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ScreenshotTimerPopup::onTimerTick);
    connect(m_add, &AbstractButton::clicked, this, &ScreenshotTimerPopup::onAddTimeClicked);
    connect(m_captureNow, &AbstractButton::clicked, this, &ScreenshotTimerPopup::onCaptureNowClicked);
    connect(m_cancel, &AbstractButton::clicked, this, [this] {
        hide();
        UiFacade::instance()->activateMainWindow();
    });
    refreshLabel();
    adjustSize();
    // refreshLabel() has already placed the children, but before adjustSize() fixed the window's
    // size, so they are placed again.
    layoutContent(contentRect());
}

void ScreenshotTimerPopup::adjustSize()
{
    setFixedSize(px(360), px(200));
}

void ScreenshotTimerPopup::refreshLabel()
{
    m_label->setMarkedText(m_template.arg(m_seconds));
    // The text's width changes with the number, for example from 10 to 9, so the label is resized
    // and the row centred again.
    m_label->resize(m_label->sizeHint());
    layoutContent(contentRect());
}

// The helper is not kept, as it deletes itself when its session ends.
void ScreenshotTimerPopup::capture()
{
    (new ScreenshotHelper())->start(-1);
}

void ScreenshotTimerPopup::onTimerTick()
{
    --m_seconds;
    refreshLabel();
    if (m_seconds <= 0) {
        finishCountdown();
    }
}

void ScreenshotTimerPopup::onAddTimeClicked()
{
    // The timer is not restarted, so the second under way still ends on time.
    m_seconds += AddedSeconds;
    refreshLabel();
}

void ScreenshotTimerPopup::onCaptureNowClicked()
{
    finishCountdown();
}

void ScreenshotTimerPopup::finishCountdown()
{
    m_timer.stop();
    hide();
    // The popup is hidden first and the grab waits CaptureDelayMs. With this as context, the call
    // is dropped if the popup is destroyed meanwhile.
    QTimer::singleShot(CaptureDelayMs, this, &ScreenshotTimerPopup::capture);
}

bool ScreenshotTimerPopup::isDraggableAt(const QPoint& pos) const
{
    for (const QWidget* button : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_captureNow),
                                  static_cast<QWidget*>(m_cancel)}) {
        if (button->geometry().contains(pos)) {
            return false;
        }
    }
    return true;
}

void ScreenshotTimerPopup::layoutContent(const QRect&)
{
    const int gap = px(5);
    const int rowGap = px(24);
    // In a 360 wide window with gap 5, a label of 200 and a plus button of 30, x0 is 125 / 2 = 62
    // and the plus button starts at 267.
    const int x0 = (width() - gap - m_label->width() - m_add->width()) / 2;
    const int y0 = (height() - rowGap - m_add->height() - m_captureNow->height()) / 2;
    m_label->move(x0, y0 + (m_add->height() - m_label->height()) / 2);
    m_add->move(x0 + m_label->width() + gap, y0);
    // QRect::bottom() is the last row inside the button: with y0 58 and height 30 it is 87, so a
    // row gap of 24 gives 111.
    m_captureNow->move(m_label->x(), m_add->geometry().bottom() + rowGap);
    m_cancel->move(m_add->geometry().right() - m_cancel->width(), m_captureNow->y());
}

void ScreenshotTimerPopup::paintContent(QPainter&, const QRect&) {}

void ScreenshotTimerPopup::showEvent(QShowEvent* event)
{
    CVFloatingWindow::showEvent(event);
    UiFacade::instance()->hideMainWindow();
    m_seconds = StartSeconds;
    refreshLabel();
    m_timer.start();
}

void ScreenshotTimerPopup::hideEvent(QHideEvent* event)
{
    CVFloatingWindow::hideEvent(event);
    // Stops the count however the popup gets hidden, so Cancel needs no stop of its own.
    m_timer.stop();
}

} // namespace cvd::gui
