#pragma once

#include <QTimeEdit>

namespace cvd::gui {

// A time editor that shows only its text, in the system's short time format, without spin
// buttons: a style that draws nothing else and the accent colour for the selection.
class TimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimeEdit(QWidget* parent);
};

} // namespace cvd::gui
