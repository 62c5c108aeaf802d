/*
 * Lets the user switch two privacy settings of a business profile. onShown() copies the stored
 * settings into the checkboxes, and apply() sends them back inside a full copy of the profile's
 * information. The answer then decides: success finishes the dialog, while an error shows a
 * message and gives the form back.
 */
#include "gui/business/businessprivacydialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

BusinessPrivacyDialog::BusinessPrivacyDialog(base::CVUser* user)
    : Dialog(QString(), tr("Save"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_user(user)
    , m_title(new Label(
          this, tr("Privacy"), StyleFont(px(14), 0, 0), Qt::AlignLeft, Label::NoMaxWidth, QString(), 0,
          guiStyle().icon(IconSlot::BusinessPrivacy) != nullptr ? *guiStyle().icon(IconSlot::BusinessPrivacy)
                                                                : StylePixmap()))
    , m_searchable(new Checkbox(this, tr("Searchable"), StyleFont(px(14), 0, 0), px(16)))
    , m_scheduledCalls(new Checkbox(this, tr("Scheduled Calls Enabled"), StyleFont(px(14), 0, 0), px(16)))
{
    setFlag(CloseButtonAlways, true);
    m_title->adjustSize();
    m_searchable->adjustSize();
    m_scheduledCalls->adjustSize();
}

void BusinessPrivacyDialog::onShown()
{
    if (m_user != nullptr && m_user->businessProfile()) {
        const base::CVBusinessPrivacy& privacy = m_user->businessProfile()->info().privacy();
        m_searchable->setChecked(privacy.searchable);
        m_scheduledCalls->setChecked(privacy.scheduledCallsEnabled);
    }
}

bool BusinessPrivacyDialog::apply()
{
    // With no user, profile or context there is nothing to send, so true is returned without a
    // request.
    if (m_user == nullptr || !m_user->businessProfile() || m_user->context() == nullptr) {
        return true;
    }
    // The request carries the whole information, so it starts from a copy and changes just the
    // privacy part.
    base::CVBusinessInfo info = m_user->businessProfile()->info();
    info.setPrivacy({m_searchable->isChecked(), m_scheduledCalls->isChecked()});
    setBusy(true);
    // The answer may come after the dialog is deleted; the QPointer is null by then and the
    // callbacks do nothing.
    QPointer<BusinessPrivacyDialog> self(this);
    m_user->context()->apiWrapper()->editBusinessInfo(
        info,
        [self] {
            if (!self.isNull()) {
                self->finish();
            }
        },
        [self](const Error&) {
            if (!self.isNull()) {
                UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
                self->setBusy(false);
            }
        });
    return false;
}

int BusinessPrivacyDialog::contentWidth() const
{
    return px(300);
}

int BusinessPrivacyDialog::minimumContentHeight(int, int) const
{
    // The two gaps match layoutContent(). QRect::bottom() is y + height - 1, so with heights 20,
    // 18 and 18 and unscaled px the last box ends at 86 while this gives 88.
    return m_title->height() + m_searchable->height() + m_scheduledCalls->height() + 2 * px(16);
}

void BusinessPrivacyDialog::layoutContent()
{
    m_title->move(0, 0);
    m_searchable->move(px(30), m_title->geometry().bottom() + px(16));
    m_scheduledCalls->move(px(30), m_searchable->geometry().bottom() + px(16));
}

} // namespace cvd::gui
