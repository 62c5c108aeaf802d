#pragma once

#include "gui/widgets/scrollbar.h"

#include <QAbstractSlider>
#include <QScrollArea>

namespace cvd::gui {

// A QScrollArea without Qt's scroll bars; the program's own thin bar is laid over its right edge.
class ScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    enum Flag : quint32
    {
        NarrowBar = 0x1,
        // The bar does not show itself when the content range changes.
        NoAutoShow = 0x2,
        // A separator line at the top while the content is scrolled down.
        TopSeparator = 0x4,
        // The bar stays in sight while there is something to scroll: it fades in, never out.
        BarInSight = 0x8,
    };

    explicit ScrollArea(QWidget* parent = nullptr, quint32 flags = 0);

    void setScrollValue(int value);
    void revealScrollBar();
    // Runs the action on the vertical bar when there is something to scroll, then reveals the bar.
    void triggerScrollAction(QAbstractSlider::SliderAction action);
    void hideScrollBar();
    ScrollBar& scrollBar() { return m_bar; }

signals:
    void scrollBarEntered();
    void scrollBarLeft();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 m_flags;
    ScrollBar m_bar;
};

} // namespace cvd::gui
