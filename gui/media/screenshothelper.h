#pragma once

#include <QList>
#include <QObject>

class QScreen;

namespace cvd::gui {

class ScreenshotEditWindow;

// One screenshot session: a window over every captured screen, and the picture of the one the user
// accepts goes to the open chat as a screenshot. Made with new and no parent; it deletes itself
// when the session ends. GUI thread only.
class ScreenshotHelper : public QObject
{
    Q_OBJECT

public:
    ScreenshotHelper();

    // -1 captures every screen, another number that screen; without an open chat or for a screen
    // that does not exist nothing is captured and the session ends at once.
    void start(int screenIndex);
    // Closes every window, brings the main window back and deletes the helper.
    void finish();

    const QList<ScreenshotEditWindow*>& windows() const { return m_windows; }

private:
    void capture(QScreen* screen);
    void send(ScreenshotEditWindow* window);

    QList<ScreenshotEditWindow*> m_windows;
};

} // namespace cvd::gui
