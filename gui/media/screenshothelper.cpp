/*
 * Runs a capture from grabbing the screens to queueing the accepted picture for upload. Accepting
 * in one window or cancelling in any ends the session for all of them through finish(), which also
 * releases the helper.
 */
#include "gui/media/screenshothelper.h"

#include "base/context/context.h"
#include "base/files/filetasksmanager.h"
#include "base/files/pixmapuploadtask.h"
#include "base/manager/cvappmanager.h"
#include "gui/media/screenshoteditwindow.h"
#include "gui/screens/uifacade.h"

#include <QGuiApplication>
#include <QScreen>

namespace cvd::gui {

namespace {

// The active context when a chat is open in it.
base::Context* openChatContext()
{
    base::Context* context = base::activeContext();
    return context != nullptr && !context->currentPeerId().isNone() ? context : nullptr;
}

} // namespace

ScreenshotHelper::ScreenshotHelper() = default;

void ScreenshotHelper::start(int screenIndex)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With two screens the accepted values are -1, 0 and 1.
    if (openChatContext() == nullptr || screenIndex < -1 || screenIndex >= screens.size()) {
        // The countdown hid the main window: it comes back.
        finish();
        return;
    }
    if (screenIndex == -1) {
        for (QScreen* screen : screens) {
            capture(screen);
        }
    } else {
        capture(screens.at(screenIndex));
    }
}

void ScreenshotHelper::capture(QScreen* screen)
{
    const QRect geometry = screen->geometry();
    auto* window = new ScreenshotEditWindow(nullptr, nullptr);
    window->resize(geometry.size());
    window->move(geometry.topLeft());
    // Grabbed before show(), so the window is not part of its own picture.
    window->setPixmap(screen->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height()));
    window->show();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    connect(window, &ScreenshotEditWindow::accepted, this, [this, window] { send(window); });
    connect(window, &ScreenshotEditWindow::canceled, this, &ScreenshotHelper::finish);
    m_windows.append(window);
}

void ScreenshotHelper::send(ScreenshotEditWindow* window)
{
    // Must be read before finish(), because the edit windows are deleted on close.
    const QPixmap picture = window->result();
    // Looked up again, since the open chat may have changed during editing: the picture goes to
    // the one open now. Without a chat or a picture nothing is queued, but the session still ends.
    base::Context* context = openChatContext();
    if (!picture.isNull() && context != nullptr) {
        FileTasksManager::instance()->addTask(FileTaskPtr(new PixmapUploadTask(
            context, context->currentPeerId(), picture, PixmapUploadTask::ScreenshotImage)));
    }
    finish();
}

void ScreenshotHelper::finish()
{
    for (ScreenshotEditWindow* window : std::as_const(m_windows)) {
        window->close();
    }
    m_windows.clear();
    UiFacade::instance()->activateMainWindow();
    // Deferred, because finish() can be running inside start() or a signal from one of the
    // windows.
    deleteLater();
}

} // namespace cvd::gui
