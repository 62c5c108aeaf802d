#pragma once

#include <QWidget>

namespace cvd::gui {

// The base of the program's own widgets: a transparent window background, so each widget
// paints only what it draws itself.
class CVWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVWidget(QWidget* parent = nullptr);
};

} // namespace cvd::gui
