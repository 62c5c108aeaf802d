#pragma once

#include "gui/widgets/cvwidget.h"

#include <QPixmap>

namespace cvd::gui {

class DrawToolsWidget;
class PainterWidget;

// A frameless window over one screen with its captured picture on an annotation canvas: the user
// marks it up and may select an area, then accepts or cancels on the canvas's bar. Deleted when
// closed.
class ScreenshotEditWindow : public CVWidget
{
    Q_OBJECT

public:
    // Without a panel the canvas has its bar and a tools window of its own.
    ScreenshotEditWindow(QWidget* parent, DrawToolsWidget* panel);

    void setPixmap(const QPixmap& pixmap);
    QPixmap result() const;
    PainterWidget* canvas() const { return m_canvas; }

signals:
    void accepted();
    void canceled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PainterWidget* m_canvas;
};

} // namespace cvd::gui
