#pragma once

#include "base/objects/timeinterval.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class IconButton;
class Label;
class TimeEdit;

// A start and an end time of day in a row, with a delete button.
class TimeIntervalInput : public CVWidget
{
    Q_OBJECT

public:
    explicit TimeIntervalInput(QWidget* parent);

    TimeEdit* startEdit() const { return m_startEdit; }
    TimeEdit* endEdit() const { return m_endEdit; }
    IconButton* deleteButton() const { return m_delete; }
    // The labels in the attention colour while the range is refused.
    void setRefused(bool refused);

    QSize sizeHint() const override;

signals:
    void deleteClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_start;
    Label* m_end;
    TimeEdit* m_startEdit;
    TimeEdit* m_endEdit;
    IconButton* m_delete;
};

} // namespace cvd::gui
