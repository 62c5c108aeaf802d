#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// A rounded groove, horizontal or vertical, filled up to the value, with an optional round knob
// at the end of the fill. A press, and with drag tracking a move, sets the value under the mouse.
// Tab gives it the keyboard: the arrows move the value by a twentieth of the range, Page Up and
// Page Down by a fifth, Home and End to the ends; a click leaves the focus where it is.
class Slider : public CVWidget
{
    Q_OBJECT

public:
    enum Orientation
    {
        Horizontal = 0,
        Vertical = 1,
    };

    Slider(QWidget* parent, int orientation, float minimum, float maximum);

    // Without a signal.
    void setValue(float value);
    float value() const { return m_value; }
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    int orientation() const { return m_orientation; }
    void setKnobVisible(bool visible);
    void setHoverEnabled(bool enabled) { m_hoverHighlight = enabled; }
    void setDragEnabled(bool enabled) { m_dragTracking = enabled; }
    bool isHovered() const { return m_hovered; }
    // The value under a point of the widget, as a press there sets it; emits valueChanged() when
    // it changes.
    void setValueAt(const QPoint& pos);
    // A value the user chose by other means than the mouse; emits valueChanged() when it changes.
    void chooseValue(float value);
    // What one arrow key moves the value by.
    float keyStep() const;

signals:
    void valueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void storeValue(float value);

    int m_orientation;
    float m_minimum;
    float m_maximum;
    float m_value = 0.0f;
    bool m_dragTracking = false;
    bool m_hoverHighlight = true;
    bool m_hovered = false;
    bool m_knobVisible = true;
};

} // namespace cvd::gui
