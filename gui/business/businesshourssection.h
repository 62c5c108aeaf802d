#pragma once

#include "base/objects/businessschedule.h"
#include "gui/profile/basesection.h"

namespace cvd::gui {

// The working hours of a business profile: the days in one column and their ranges beside them,
// line by line.
class BusinessHoursSection : public BaseSection
{
    Q_OBJECT

public:
    BusinessHoursSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    void setSchedule(const base::BusinessSchedule::Items& schedule);
    Label* daysLabel() const { return m_days; }
    Label* hoursLabel() const { return m_hours; }

    // A profile without ranges still shows every day closed.
    bool isEmpty() const override { return false; }

protected:
    QSize layoutBody(int width, int left, int top) override;

private:
    Label* m_days;
    Label* m_hours;
};

} // namespace cvd::gui
