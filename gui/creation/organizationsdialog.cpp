/*
 * Lists the communities the account can see and leads on by the user's standing in the one
 * clicked: to registration, to the invitation or straight into the community. The search model
 * feeds a proxy, and the list works with both. Paths that lead on finish this dialog, while a
 * community the user cannot enter brings a message and leaves the list open for another choice.
 */
#include "gui/creation/organizationsdialog.h"

#include "base/context/context.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvorganization.h"
#include "base/objects/peerid.h"
#include "gui/creation/createorganizationdialog.h"
#include "gui/creation/invitationdialog.h"
#include "gui/creation/registerinorganizationdialog.h"
#include "gui/screens/organizationslist.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "models/modelorganizationssearch.h"
#include "models/modelproxyoganizations.h"

namespace cvd::gui {

namespace {

// These must match the values of registrationState(), as the switch on a click compares against
// them. A state outside the three falls to the default branch.
constexpr int Open = 1;
constexpr int Invited = 2;
constexpr int Registered = 3;
constexpr int ListHeight = 400;
constexpr int ButtonGap = 12;

} // namespace

// The proxy takes the model and the list takes both, so the three have to be initialised in this
// order.
OrganizationsDialog::OrganizationsDialog(base::PersistentAccount* account)
    : ContextDialog(tr("Select a Community"), QString(), QString(),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_model(new ModelOrganizationsSearch(account, this))
    , m_proxy(new ModelProxyOganizations(m_model, true, this))
    , m_list(new OrganizationsList(m_proxy, m_model, this))
    , m_newCommunity(new TextButton(this, tr("New Community"), TextButton::Link,
                                    guiStyle().color(ColorSlot::Accent),
                                    guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0)))
{
    // The new dialog is shown with the others kept, so this one has to finish itself or it would
    // stay open beneath.
    connect(m_newCommunity, &AbstractButton::clicked, this, [this] {
        UiFacade::instance()->showDialog(new CreateOrganizationDialog(), OutsideClick::Closes,
                                         OtherDialogs::Kept);
        finish();
    });
    m_list->setSearchVisible(true);
    m_list->setAccessibleName(tr("Communities"));
    m_list->listView()->setAccessibleName(tr("Communities"));
    connect(m_list, &OrganizationsList::itemClicked, this, &OrganizationsDialog::onOrganizationClicked);
    setFocusProxy(m_list);
}

void OrganizationsDialog::onShown()
{
    const base::Context* own = context();
    // Without a context the list is given 0 as the current organization.
    m_list->setCurrentOrganization(own != nullptr ? own->organizationId() : 0);
}

int OrganizationsDialog::contentHeight() const
{
    return px(ListHeight) + px(ButtonGap) + m_newCommunity->sizeHint().height();
}

void OrganizationsDialog::layoutContent()
{
    const QSize button = m_newCommunity->sizeHint();
    // Reverses the sum in contentHeight. With a button 20 high and a scale of 1, a height of 432
    // leaves 432 - 12 - 20 = 400 for the list and puts the button at 412.
    const int listHeight = height() - px(ButtonGap) - button.height();
    m_list->setGeometry(0, 0, contentWidth(), listHeight);
    m_newCommunity->setGeometry(0, listHeight + px(ButtonGap), button.width(), button.height());
}

void OrganizationsDialog::onOrganizationClicked(const QModelIndex& index)
{
    const base::CVOrganization* organization = ModelOrganizations::organizationOf(index);
    if (organization == nullptr) {
        return;
    }
    // The id and name are copied out, so the dialogs opened below do not depend on the model's
    // object.
    const qint32 id = organization->id();
    const QString name = organization->name();
    switch (organization->registrationState()) {
    case Open:
        UiFacade::instance()->showDialog(new RegisterInOrganizationDialog(id, name), OutsideClick::Closes,
                                         OtherDialogs::Kept);
        finish();
        break;
    case Invited:
        // An invited user sees the invitation first, and registration opens from its accept
        // button.
        UiFacade::instance()->showDialog(InvitationDialog::leadingToRegistration(id, name),
                                         OutsideClick::Closes, OtherDialogs::Kept);
        finish();
        break;
    case Registered:
        // Registered users need no further dialog: the community's context is activated. Without a
        // manager the dialog just closes.
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->activateContext(id, base::PeerId(), false);
        }
        finish();
        break;
    default:
        // There is no finish here, so the user can pick another community after reading the
        // message.
        UiFacade::instance()->showMessage(tr("You are not invited to community."), QString());
        break;
    }
}

} // namespace cvd::gui
