#pragma once

#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

class Checkbox;
class TimeIntervalInput;

// One opening range and the week days it applies on, the days in the locale's week order.
class BusinessHoursInput : public CVWidget
{
    Q_OBJECT

public:
    explicit BusinessHoursInput(QWidget* parent);

    // The Qt day numbers of the checked days, in screen order.
    QList<int> checkedDays() const;
    void setDays(const QList<int>& days);
    const QList<Checkbox*>& dayBoxes() const { return m_days; }
    TimeIntervalInput* intervalInput() const { return m_interval; }

    QSize sizeHint() const override;

signals:
    void deleteClicked();
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<Checkbox*> m_days;
    TimeIntervalInput* m_interval;
};

} // namespace cvd::gui
