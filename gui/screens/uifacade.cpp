#include "gui/screens/uifacade.h"

#include <QScreen>

namespace cvd::gui {

void UiFacade::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

QScreen* UiFacade::screen() const
{
    return m_mainWindow ? m_mainWindow->screen() : nullptr;
}

bool UiFacade::isMainWindowHidden() const
{
    return m_mainWindow && (m_mainWindow->isHidden() || m_mainWindow->isMinimized());
}

} // namespace cvd::gui
