#include "gui/drawing/whiteboardwindow.h"

#include "base/calls/callsmanager.h"
#include "gui/drawing/painterwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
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

void WhiteboardWindow::closeEvent(QCloseEvent* event)
{
    CVFloatingWindow::closeEvent(event);
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        manager->disableDesktopSharing();
    }
}

} // namespace cvd::gui
