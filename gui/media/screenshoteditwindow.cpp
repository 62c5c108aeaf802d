/*
 * A translucent, frameless shell around the drawing canvas, which does the work and whose accept
 * and cancel signals are passed on. Closing destroys the window, so result() has to be read before
 * close().
 */
#include "gui/media/screenshoteditwindow.h"

#include "gui/drawing/painterwidget.h"

namespace cvd::gui {

ScreenshotEditWindow::ScreenshotEditWindow(QWidget* parent, DrawToolsWidget* panel)
    : CVWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(tr("Screenshot"));
    m_canvas = new PainterWidget(this, panel, panel != nullptr);
    connect(m_canvas, &PainterWidget::accepted, this, &ScreenshotEditWindow::accepted);
    connect(m_canvas, &PainterWidget::canceled, this, &ScreenshotEditWindow::canceled);
}

void ScreenshotEditWindow::setPixmap(const QPixmap& pixmap)
{
    m_canvas->setPixmap(pixmap);
}

QPixmap ScreenshotEditWindow::result() const
{
    return m_canvas->result();
}

void ScreenshotEditWindow::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    // No layout manages the canvas; it is fitted to the whole window by hand here.
    m_canvas->setGeometry(0, 0, width(), height());
}

} // namespace cvd::gui
