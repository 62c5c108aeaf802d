#include "gui/screens/uifacade.h"

#include "core/applog.h"
#include "gui/screens/mainwindow.h"
#include "gui/widgets/dialog.h"

#include <QScreen>

namespace cvd::gui {

namespace {

constexpr QSize MinimumSize(450, 650);
constexpr QSize InitialSize(1000, 700);

} // namespace

UiFacade::UiFacade() = default;

UiFacade::~UiFacade() = default;

bool UiFacade::createMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    if (window->winId() == 0) {
        AppLog::instance()->write(nullptr, 4, true, 0, "failed to create main window instance");
        return false;
    }
    window->setMinimumSize(MinimumSize);
    window->resize(InitialSize);
    m_mainWindow = window.get();
    m_ownedWindow = std::move(window);
    return true;
}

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

void UiFacade::showDialog(QObject* dialog, int closeOnOutsideClick, int closeOthersFirst)
{
    auto* window = qobject_cast<MainWindow*>(m_mainWindow.data());
    auto* content = qobject_cast<Dialog*>(dialog);
    if (window == nullptr || content == nullptr) {
        return;
    }
    window->showDialog(content, closeOnOutsideClick != 0, closeOthersFirst != 0);
}

void UiFacade::showPhotoPreview(base::CVPhotoMedia* photo)
{
    if (!m_previewWindow) {
        if (!m_previewFactory) {
            return;
        }
        m_previewWindow.reset(m_previewFactory());
        if (!m_previewWindow) {
            return;
        }
        if (QScreen* target = screen()) {
            m_previewWindow->move(target->geometry().topLeft());
        }
    }
    m_previewWindow->showPhoto(photo);
}

void UiFacade::setMediaPreviewFactory(MediaPreviewWindow::Factory factory)
{
    m_previewFactory = std::move(factory);
}

} // namespace cvd::gui
