#pragma once

#include "base/objects/timeinterval.h"
#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class BusinessHoursInput;
class IconButton;

// The weekly working hours of the signed-in user's business: opening ranges, each with its week
// days, at most ten added here. "Save" replaces the schedule and closes once the server took it;
// ranges that overlap on a day are not saved.
class BusinessHoursEditDialog : public ContextDialog
{
    Q_OBJECT

public:
    class Content;

    explicit BusinessHoursEditDialog(base::CVUser* user);

    Content* content() const { return m_content; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    base::CVUser* m_user;
    Content* m_content;
};

class BusinessHoursEditDialog::Content : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int InputsLimit = 10;

    explicit Content(BusinessHoursEditDialog* dialog);

    // An input for the range (UTC times of day) on the days.
    BusinessHoursInput* addInput(const base::TimeInterval& interval, const QList<int>& days);
    void updateState();
    const QList<BusinessHoursInput*>& inputs() const { return m_inputs; }
    IconButton* addButton() const { return m_add; }
    // Marks the inputs whose ranges overlap another's on a shared day; true when none do.
    bool checkOverlaps();
    void layoutContent(int width);
    int contentHeight() const;

private:
    void removeInput(BusinessHoursInput* input);

    BusinessHoursEditDialog* m_dialog;
    QList<BusinessHoursInput*> m_inputs;
    IconButton* m_add;
};

} // namespace cvd::gui
