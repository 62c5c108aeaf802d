#include "gui/screens/mainwindow.h"

#include "gui/screens/overlaylayer.h"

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

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_overlay) {
        m_overlay->setGeometry(rect());
    }
}

} // namespace cvd::gui
