/*
 * Turns presses and clicks on the title strip into moves, closing and maximizing of the window
 * passed to the constructor.
 */
#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class CVFloatingWindow;
class IconButton;

// The thin title bar of a floating window: the logo, maximize and close.
class CVFloatingWindowHeader : public CVWidget
{
    Q_OBJECT

public:
    CVFloatingWindowHeader(CVFloatingWindow* window, bool noClose, bool closeOnDoubleClick);

    void setNoClose(bool noClose);
    bool isNoClose() const { return m_noClose; }
    void setCloseOnDoubleClick(bool on) { m_closeOnDoubleClick = on; }
    IconButton* closeButton() const { return m_closeButton; }
    IconButton* maximizeButton() const { return m_maximizeButton; }
    // Reads the current size and m_noClose, so it has to run again after either changes.
    void layoutButtons();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CVFloatingWindow* m_window;
    bool m_noClose;
    // Independent of m_noClose: a double click can close a window that shows no close button.
    bool m_closeOnDoubleClick;
    IconButton* m_closeButton;
    IconButton* m_maximizeButton;
};

} // namespace cvd::gui
