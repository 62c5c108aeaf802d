#include "gui/screens/mainwindow.h"

#include "gui/screens/overlaylayer.h"
#include "gui/style/guistyle.h"

#include <QEvent>

namespace cvd::gui {

MainWindow::MainWindow() = default;

void MainWindow::showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst)
{
    if (!m_overlay) {
        m_overlay = new OverlayLayer(this);
        m_overlay->setGeometry(rect());
    }
    m_overlay->showDialog(dialog, closeOnOutsideClick, closeOthersFirst);
}

bool MainWindow::isCaptionArea(const QPoint& point)
{
    // The title bar row along the top drags the window.
    return point.y() < guiStyle().metric(Metric::TitleBarHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    SysMainWindow::resizeEvent(event);
    if (m_overlay) {
        m_overlay->setGeometry(rect());
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    SysMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
        emit stateChanged();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    SysMainWindow::showEvent(event);
    emit stateChanged();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    SysMainWindow::hideEvent(event);
    emit stateChanged();
}

} // namespace cvd::gui
