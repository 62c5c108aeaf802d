#pragma once

#include "gui/screens/overlaylayer.h"

#include <QPointer>
#include <QWidget>

namespace cvd::gui {

// The program's main window as far as the toolkit needs it: the overlay layer its dialogs are shown
// in. The screens, the native frame and the call screen come with the main window's own subsystem.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    MainWindow();

    // Makes the overlay layer on first use and shows the dialog there.
    void showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst);
    // Null until the first dialog.
    OverlayLayer* overlayLayer() const { return m_overlay; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<OverlayLayer> m_overlay;
};

} // namespace cvd::gui
