#include "gui/drawing/whiteboardwindow.h"

#include "base/calls/callsmanager.h"
#include "gui/drawing/painterwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace cvd::gui {

WhiteboardWindow::WhiteboardWindow()
    : CVFloatingWindow(WithHeader, Qt::Window | Qt::WindowStaysOnTopHint, nullptr)
    , m_canvas(new PainterWidget(this, nullptr, true))
{
    setWindowTitle(tr("%0 - whiteboard").arg(QCoreApplication::applicationName()));
    layoutContent(contentRect());
}

void WhiteboardWindow::layoutContent(const QRect& contentRect)
{
    m_canvas->setGeometry(contentRect);
}

void WhiteboardWindow::paintContent(QPainter&, const QRect&) {}

void WhiteboardWindow::showEvent(QShowEvent* event)
{
    CVFloatingWindow::showEvent(event);
    QTimer::singleShot(SheetDelayMs, this, [this] {
        m_canvas->setPixmap(QPixmap());
        m_canvas->showToolsPopup();
    });
}

// Hidden, not closed: a closed window gives up its native window, and the next opening would be
// shared as another window than the one the call's capture holds.
void WhiteboardWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->disableDesktopSharing();
    }
}

// Escape closes it as its close button does.
void WhiteboardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    CVFloatingWindow::keyPressEvent(event);
}

} // namespace cvd::gui
