#pragma once

#include "gui/widgets/cvanimatedwidget.h"

namespace cvd::gui {

class IconButton;

// The bar over a stranger's chat that offers to report it as spam; its close button dismisses it.
class ReportSpamBar : public CVAnimatedWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 35;

    explicit ReportSpamBar(QWidget* parent);

    IconButton* closeButton() const { return m_close; }
    bool isHovered() const { return m_hovered; }

signals:
    void clicked();
    void closed();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    IconButton* m_close;
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace cvd::gui
