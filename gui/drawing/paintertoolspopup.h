#pragma once

#include "gui/widgets/floating/cvfloatingwindow.h"

namespace cvd::gui {

class DrawToolsWidget;

// The floating window around a canvas's own tools panel, dragged by any point outside the cells.
class PainterToolsPopup : public CVFloatingWindow
{
    Q_OBJECT

public:
    PainterToolsPopup();

    DrawToolsWidget* panel() const { return m_panel; }

signals:
    void closed();

public slots:
    void onToolSelected(int index);

protected:
    bool isDraggableAt(const QPoint& pos) const override;
    void layoutContent(const QRect& contentRect) override;
    void paintContent(QPainter& painter, const QRect& contentRect) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window fitted around the panel.
    void fitToPanel();

    DrawToolsWidget* m_panel;
};

} // namespace cvd::gui
