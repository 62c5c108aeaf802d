#pragma once

#include "gui/widgets/floating/cvfloatingwindow.h"

namespace cvd::gui {

class PainterWidget;

// The whiteboard of a call: a top-level window with a bar-less canvas and its tools window, shared
// into the call as one window. Each showing starts with a blank sheet; closing it ends the sharing.
class WhiteboardWindow : public CVFloatingWindow
{
    Q_OBJECT

public:
    // How long after the window shows its sheet is made and its tools window shows.
    static constexpr int SheetDelayMs = 150;

    WhiteboardWindow();

    PainterWidget* canvas() const { return m_canvas; }

protected:
    void layoutContent(const QRect& contentRect) override;
    void paintContent(QPainter& painter, const QRect& contentRect) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PainterWidget* m_canvas;
};

} // namespace cvd::gui
