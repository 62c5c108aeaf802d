#pragma once

#include "core/cvsingleton.h"
#include "gui/screens/mediapreviewwindow.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScreen;

namespace cvd::base {
class CVPhotoMedia;
}

namespace cvd::gui {

class MainWindow;

// The one door through which start-up, the contexts and the API wrapper reach the screens.
class UiFacade : public QObject, public CVSingleton<UiFacade>
{
    Q_OBJECT

public:
    ~UiFacade() override;

    // Builds the main window the facade owns on its native frame, with the style's icon and sizes;
    // false when it cannot be built.
    bool createMainWindow();
    // The first call lays the frame around the window, centred on the primary screen, and shows
    // it; later calls show it.
    void showMainWindow();
    // Restores a hidden or minimized main window, shows, activates, raises and focuses it.
    void activateMainWindow();
    // Deletes the preview window and the main window (at quit).
    void destroyWindows();
    // Null when there is no main window.
    QWidget* mainWindow() const { return m_mainWindow; }
    // A window made elsewhere (not owned) takes the main window's place.
    void setMainWindow(QWidget* window);
    // The main window's screen, null without a main window.
    QScreen* screen() const;
    // True when the main window exists and is hidden or minimized.
    bool isMainWindowHidden() const;

    // A notice, or an error notice in the attention colour, without buttons in the main window's
    // overlay; the dialog id may be empty. Nothing without a main window.
    void showMessage(const QString& text, const QString& dialogId);
    void showErrorMessage(const QString& text, const QString& dialogId);
    // Hands a Dialog to the main window's overlay layer; without a main window nothing happens and
    // the dialog stays the caller's.
    void showDialog(QObject* dialog, int closeOnOutsideClick, int closeOthersFirst);
    // Shows the photo in the preview window, made on first use at the main window screen's top left.
    void showPhotoPreview(base::CVPhotoMedia* photo);
    void setMediaPreviewFactory(MediaPreviewWindow::Factory factory);

signals:
    // The main window's activation or visibility changed.
    void mainWndStateChanged();

private:
    friend class CVSingleton<UiFacade>;
    UiFacade();
    void showNotice(const QString& text, const QString& dialogId, bool attention);

    std::unique_ptr<MainWindow> m_ownedWindow;
    QPointer<QWidget> m_mainWindow;
    bool m_frameReady = false;
    MediaPreviewWindow::Factory m_previewFactory;
    std::unique_ptr<MediaPreviewWindow> m_previewWindow;
};

} // namespace cvd::gui
