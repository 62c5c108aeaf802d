#include "gui/business/businessavailabilitydialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/business.h"
#include "tl/generated/tl.h"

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

IOrganizationContext* BusinessAvailabilityDialog::context() const
{
    return ContextMember::context();
}

bool BusinessAvailabilityDialog::validate()
{
    // Nothing chosen is no choice, not the scheduled availability.
    return m_group->checkedId() != -1;
}

bool BusinessAvailabilityDialog::apply()
{
    if (ContextMember::context() == nullptr) {
        return true;
    }
    setBusy(true);
    send(tl::Ptr<tl::business::TLPSetBusinessAvailability>::create(
             base::CVBusinessAvailability(m_group->checkedId()).toTL()),
         rpc::RpcCallbackEx<tl::CVLVoid>::create([this](const tl::CVLVoid&) { finish(); },
                                                 [this](const Error& error) { onSaveFailed(error); }),
         {5000, 3}, 0);
    return false;
}

void BusinessAvailabilityDialog::onSaveFailed(const Error& error)
{
    AppLog::instance()->write(nullptr, 3, true, 0, "TLPSetBusinessAvailability", error.toString());
    UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
    setBusy(false);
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
