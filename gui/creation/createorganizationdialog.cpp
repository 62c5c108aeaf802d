#include "gui/creation/createorganizationdialog.h"

#include "core/applog.h"
#include "gui/creation/createorganizationcontent.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/categories.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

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
    send(tl::Ptr<tl::categories::TLPGetOrganizationCategories>::create(),
         rpc::RpcCallbackEx<tl::categories::TLGetOrganizationCategoriesResponse>::create(
             [this](const tl::categories::TLGetOrganizationCategoriesResponse& answer) {
                 onCategoriesLoaded(answer);
             },
             [](const Error& error) {
                 AppLog::instance()->write(nullptr, 3, true, 0, "TLPGetOrganizationCategories",
                                           error.toString());
             }),
         {5000, 3}, 0, nullptr);
}

void CreateOrganizationDialog::onCategoriesLoaded(
    const tl::categories::TLGetOrganizationCategoriesResponse& answer)
{
    CreateOrganizationContent::Categories categories;
    for (const auto& category : answer.categories) {
        categories.append(QSharedPointer<base::CVOrgCategory>::create(category));
    }
    QMap<base::BaseOrgCategory::ID, CreateOrganizationContent::Categories> subcategories;
    for (auto it = answer.subcategories.begin(); it != answer.subcategories.end(); ++it) {
        CreateOrganizationContent::Categories list;
        if (it.value()) {
            for (const auto& subcategory : it.value()->values) {
                if (subcategory &&
                    subcategory->typeId() == tl::categories::TL_organizationSubcategory::TypeId) {
                    list.append(QSharedPointer<base::CVOrgSubcategory>::create(subcategory));
                }
            }
        }
        subcategories.insert(it.key().value, list);
    }
    m_form->setCategories(categories, subcategories);
}

bool CreateOrganizationDialog::validate()
{
    return m_form->isComplete() && !hasPendingRequests();
}

bool CreateOrganizationDialog::apply()
{
    setCursor(Qt::WaitCursor);
    tl::Ptr<tl::organization::TLInputOrganizationSubcategory> subcategory;
    if (m_form->subcategory() != 0) {
        auto chosen = tl::Ptr<tl::organization::TL_inputOrganizationSubcategory>::create();
        chosen->categoryId = m_form->category();
        chosen->id = m_form->subcategory();
        subcategory = chosen;
    } else {
        subcategory = tl::Ptr<tl::organization::TL_inputOrganizationSubcategoryEmpty>::create();
    }
    send(tl::Ptr<tl::organization::TLPRequestNewOrganization>::create(
             m_form->titleInput()->text(), m_form->emailInput()->text(),
             tl::Ptr<tl::organization::TL_inputOrganizationCategory>::create(m_form->category()), subcategory,
             m_form->firstNameInput()->text(), m_form->lastNameInput()->text(),
             tl::Ptr<tl::organization::TL_inputWelcomeBotEmpty>::create(), 0),
         rpc::RpcCallbackEx<tl::CVLVoid>::create([this](const tl::CVLVoid&) { onRequested(); },
                                                 [this](const Error& error) { onRequestFailed(error); }),
         {5000, 3}, 0, nullptr);
    updateAcceptButton();
    return false;
}

void CreateOrganizationDialog::onRequested()
{
    UiFacade::instance()->showMessage(tr("After approval a community will be created automaticaly."),
                                      QString());
    finish();
}

void CreateOrganizationDialog::onRequestFailed(const Error& error)
{
    AppLog::instance()->write(nullptr, 3, true, 0, "TLPRequestNewOrganization", error.toString());
    UiFacade::instance()->showErrorMessage(tr("Request for new community failed."), QString());
    setCursor(Qt::ArrowCursor);
}

int CreateOrganizationDialog::contentHeight() const
{
    return m_form->preferredHeight();
}

void CreateOrganizationDialog::layoutContent()
{
    m_form->layoutForWidth(width() - px(Margin) - px(ScrollBarWidth));
}

} // namespace cvd::gui
