#pragma once

#include "gui/style/stylecolor.h"
#include "gui/widgets/cvwidget.h"

#include <QPointer>

namespace cvd::gui {

// The thin draggable handle between two sibling widgets that it lays out inside a rectangle of
// their parent, the first taking the ratio's share within its bounds.
class Splitter : public CVWidget
{
    Q_OBJECT

public:
    enum Orientation
    {
        SideBySide = 0,
        Stacked = 1,
    };

    Splitter(QWidget* parent, int orientation, QWidget* first, QWidget* second, int thickness, int offset);

    void setWidgets(QWidget* first, QWidget* second);
    void setArea(const QRect& area);
    // Clamped to 0..1; NaN becomes 0.
    void setRatio(float ratio);
    float ratio() const { return m_ratio; }
    // -1 for no bound.
    void setFirstSizeRange(int minimum, int maximum);
    void setSecondSizeRange(int minimum, int maximum);
    void setColors(const StyleColor& line, const StyleColor& hoverLine);
    void setLineVisible(bool visible);
    void showAndRaise();
    void relayout();

    const QRect& area() const { return m_area; }
    int orientation() const { return m_orientation; }
    // The first widget's length along the split after the bounds.
    int firstLength() const;

signals:
    void pressed();
    void released();
    void moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isOperable() const;

    int m_orientation;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    int m_firstMaximum = -1;
    int m_firstMinimum = -1;
    int m_secondMaximum = -1;
    int m_secondMinimum = -1;
    bool m_lineVisible = true;
    int m_thickness;
    int m_offset;
    QRect m_area;
    float m_ratio = 0.0f;
    StyleColor m_lineColor;
    StyleColor m_hoverLineColor;
};

} // namespace cvd::gui
