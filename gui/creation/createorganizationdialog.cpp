/*
 * Loads the category lists once shown, lets the accept button follow the form, and sends the
 * form's data as one request. apply returns false because the outcome is not known yet, so the
 * dialog stays open until the server's answer arrives. A success shows a message and finishes the
 * dialog, while a failure shows an error and keeps the form as it is. m_requesting is true between
 * sending and answer, which makes validate refuse a second request.
 */
#include "gui/creation/createorganizationdialog.h"

#include "base/objects/baseorgcategory.h"
#include "gui/creation/createorganizationcontent.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Margin = 8;
constexpr int ScrollBarWidth = 8;

} // namespace

CreateOrganizationDialog::CreateOrganizationDialog()
    : Dialog(tr("New Community"), tr("Request"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_form(new CreateOrganizationContent(this))
{
    setContent(m_form);
    connect(m_form, &CreateOrganizationContent::changed, this, &Dialog::updateAcceptButton);
    connect(m_form, &CreateOrganizationContent::layoutChanged, this, &Dialog::relayout);
}

void CreateOrganizationDialog::onShown()
{
    // The callback uses this without a guard. That relies on m_api being a member, as its requests
    // end with the dialog.
    m_api.getOrganizationCategories(
        [this](const CreateOrganizationContent::Categories& categories,
               const QMap<base::BaseOrgCategory::ID, CreateOrganizationContent::Categories>& subcategories) {
            m_form->setCategories(categories, subcategories);
        });
}

bool CreateOrganizationDialog::validate()
{
    return m_form->isComplete() && !m_requesting;
}

bool CreateOrganizationDialog::apply()
{
    setCursor(Qt::WaitCursor);
    m_requesting = true;
    m_api.requestNewOrganization(m_form->titleInput()->text(), m_form->emailInput()->text(),
                                 m_form->category(), m_form->subcategory(), m_form->firstNameInput()->text(),
                                 m_form->lastNameInput()->text(), [this](bool requested) {
                                     m_requesting = false;
                                     if (requested) {
                                         onRequested();
                                     } else {
                                         onRequestFailed();
                                     }
                                 });
    // The form did not change here but m_requesting did, so the button has to be checked again to
    // go inactive while the request runs.
    updateAcceptButton();
    return false;
}

void CreateOrganizationDialog::onRequested()
{
    UiFacade::instance()->showMessage(tr("After approval a community will be created automatically."),
                                      QString());
    finish();
}

void CreateOrganizationDialog::onRequestFailed()
{
    UiFacade::instance()->showErrorMessage(tr("Request for new community failed."), QString());
    // Undoes the wait cursor that apply set. The success path has no need of it, since it finishes
    // the dialog.
    setCursor(Qt::ArrowCursor);
}

int CreateOrganizationDialog::contentHeight() const
{
    return m_form->preferredHeight();
}

void CreateOrganizationDialog::layoutContent()
{
    // The form gets the dialog's width less the margin and the scroll bar: at a scale of 1, a
    // width of 400 leaves 400 - 8 - 8 = 384.
    m_form->layoutForWidth(width() - px(Margin) - px(ScrollBarWidth));
}

} // namespace cvd::gui
