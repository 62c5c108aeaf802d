#include "gui/screens/uifacade.h"

#include "core/applog.h"
#include "gui/screens/mainwindow.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/messagebox.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>

namespace cvd::gui {

namespace {

constexpr int AppIconSlot = 0;
constexpr int ShadowCornerSlot = 76;

QIcon appIcon()
{
    const StylePixmap* icon = guiStyle().icon(AppIconSlot);
    return icon != nullptr && !icon->isNull() ? QIcon(icon->pixmap()) : QIcon();
}

QImage shadowCorner()
{
    const StylePixmap* corner = guiStyle().icon(ShadowCornerSlot);
    return corner != nullptr ? corner->pixmap().toImage() : QImage();
}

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
    window->attachNativeHandle(appIcon(), guiStyle().scale());
    connect(window.get(), &MainWindow::stateChanged, this, &UiFacade::mainWndStateChanged);
    m_mainWindow = window.get();
    m_ownedWindow = std::move(window);
    m_frameReady = false;
    return true;
}

void UiFacade::showMainWindow()
{
    auto* window = qobject_cast<MainWindow*>(m_mainWindow.data());
    if (window == nullptr || m_frameReady) {
        if (m_mainWindow) {
            m_mainWindow->show();
        }
        return;
    }
    m_frameReady = true;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QRect placement = window->frameGeometry();
        placement.moveCenter(primary->availableGeometry().center());
        window->move(placement.topLeft());
    }
    window->initFrame(shadowCorner());
}

void UiFacade::activateMainWindow()
{
    if (!m_mainWindow) {
        return;
    }
    if (m_mainWindow->isHidden() || m_mainWindow->isMinimized()) {
        m_mainWindow->showNormal();
    }
    m_mainWindow->show();
    m_mainWindow->activateWindow();
    m_mainWindow->raise();
    m_mainWindow->setFocus();
}

void UiFacade::destroyWindows()
{
    m_previewWindow.reset();
    m_mainWindow = nullptr;
    m_ownedWindow.reset();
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

void UiFacade::showMessage(const QString& text, const QString& dialogId)
{
    showNotice(text, dialogId, false);
}

void UiFacade::showErrorMessage(const QString& text, const QString& dialogId)
{
    showNotice(text, dialogId, true);
}

void UiFacade::showNotice(const QString& text, const QString& dialogId, bool attention)
{
    auto* window = qobject_cast<MainWindow*>(m_mainWindow.data());
    if (window == nullptr) {
        return;
    }
    auto* box = new MessageBox(text, MessageBox::NoButtons, attention);
    box->setDialogId(dialogId);
    window->showDialog(box, true, false);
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
