#include "gui/business/businessavailabilitydialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

BusinessAvailabilityDialog::BusinessAvailabilityDialog()
    : ContextDialog(tr("Business Availability"), tr("Save"), tr("Close"),
                    makeDialogStyle(guiStyle(), 240, 130, 30, 30))
    , m_group(new ButtonsGroup(this))
{
    using Kind = base::CVBusinessAvailability;
    const QList<QPair<int, QString>> kinds{{Kind::Available, tr("Available")},
                                           {Kind::Unavailable, tr("Unavailable")},
                                           {Kind::Busy, tr("Busy")},
                                           {Kind::BySchedule, tr("By schedule")}};
    for (const auto& [kind, text] : kinds) {
        auto* button = new RadioButton(this, kind, text, StyleFont(px(14), 0, 0));
        button->setCheckedColor(StyleColor(base::CVBusinessAvailability(kind).color()));
        m_group->addButton(button);
        connect(button, &AbstractButton::toggled, this, &Dialog::updateAcceptButton);
        m_buttons.append(button);
    }
    base::Context* own = ContextMember::context();
    base::CVUser* self = own != nullptr ? own->model()->selfUser() : nullptr;
    if (self != nullptr && self->businessProfile()) {
        m_group->setCheckedId(self->businessProfile()->availability().kind());
    }
}

bool BusinessAvailabilityDialog::validate()
{
    // Nothing chosen is no choice, not the scheduled availability.
    return m_group->checkedId() != -1;
}

bool BusinessAvailabilityDialog::apply()
{
    base::Context* own = ContextMember::context();
    if (own == nullptr) {
        return true;
    }
    setBusy(true);
    QPointer<BusinessAvailabilityDialog> self(this);
    own->apiWrapper()->setBusinessAvailability(
        base::CVBusinessAvailability(m_group->checkedId()), [self](bool saved) {
            if (self.isNull()) {
                return;
            }
            if (saved) {
                self->finish();
                return;
            }
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            self->setBusy(false);
        });
    return false;
}

void BusinessAvailabilityDialog::layoutContent()
{
    int y = 0;
    for (RadioButton* button : std::as_const(m_buttons)) {
        button->move(0, y);
        y = button->geometry().bottom() + px(16);
    }
}

} // namespace cvd::gui
