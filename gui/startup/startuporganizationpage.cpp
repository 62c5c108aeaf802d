#include "gui/startup/startuporganizationpage.h"

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/objects/peerid.h"
#include "gui/creation/invitationdialog.h"
#include "gui/screens/organizationsgrid.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/startupscreen.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelorganizationssearch.h"
#include "models/modelproxyoganizations.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int Registered = 3;
constexpr int Invited = 2;
constexpr int Open = 1;

void enter(qint32 organizationId)
{
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->activateContext(organizationId, base::PeerId(), false);
    }
}

} // namespace

StartupOrganizationPage::StartupOrganizationPage(QWidget* parent, base::PersistentAccount* account)
    : StartupPage(parent, NoLogo | NoDoneButton, UnlimitedWidth)
    , m_model(new ModelOrganizationsSearch(account, this))
    , m_proxy(new ModelProxyOganizations(m_model, false, this))
    , m_grid(new OrganizationsGrid(m_proxy, m_model, this))
{
    setSubtitle(tr("Select a Community"));
    m_grid->setRows(0);
    m_grid->listView()->setAccessibleName(tr("Communities"));
    connect(m_grid->listView(), &QAbstractItemView::clicked, this,
            &StartupOrganizationPage::onOrganizationClicked);
    connect(m_grid, &OrganizationsGrid::layoutChanged, this, [this] {
        layoutGrid();
        relayout();
    });
    layoutGrid();
}

void StartupOrganizationPage::layoutGrid()
{
    m_grid->layoutFor(QSize(width() - 2 * (sideSpace() + px(15)), availableHeight()));
}

void StartupOrganizationPage::resizeEvent(QResizeEvent* event)
{
    StartupPage::resizeEvent(event);
    layoutGrid();
    relayout();
}

void StartupOrganizationPage::prepare()
{
    layoutGrid();
    relayout();
    QList<const base::CVOrganization*> registered;
    const base::AccountManager* accounts = base::AccountManager::instance();
    const base::PersistentAccount* current =
        accounts != nullptr && accounts->account() != nullptr ? accounts->account()->asPersistent() : nullptr;
    if (current != nullptr) {
        for (const QSharedPointer<base::CVOrganization>& organization : current->organizations()) {
            if (organization->registrationState() == Registered) {
                registered.append(organization.data());
            }
        }
    }
    if (registered.size() == 1) {
        enter(registered.first()->id());
    } else if (base::AccountManager* manager = base::AccountManager::instance()) {
        manager->getPublicOrganizations(0);
    }
}

void StartupOrganizationPage::onOrganizationClicked(const QModelIndex& index)
{
    const base::CVOrganization* organization = ModelOrganizations::organizationOf(index);
    StartupScreen* screen = startupScreen();
    if (organization == nullptr || screen == nullptr) {
        return;
    }
    const qint32 state = organization->registrationState();
    switch (state) {
    case Open:
    case Invited: {
        screen->setSelectedOrganizationId(organization->id());
        screen->setSelectedOrganizationName(organization->name());
        if (StartupPage* signup = screen->page(StartupScreen::OrganizationSignupPage)) {
            signup->setOrganization(organization);
        }
        if (state == Open) {
            screen->moveToPage(StartupScreen::OrganizationSignupPage);
            break;
        }
        // An invitation is answered first: only its acceptance leads on to the sign-up.
        const QPointer<StartupScreen> target(screen);
        auto* invitation = new InvitationDialog(organization->id(), organization->name(), [target] {
            if (target != nullptr) {
                target->moveToPage(StartupScreen::OrganizationSignupPage);
            }
        });
        UiFacade::instance()->showDialog(invitation, OutsideClick::Closes, OtherDialogs::Kept);
        break;
    }
    case Registered:
        enter(index.data(Qt::UserRole).toInt());
        break;
    default:
        showMessage(QStringLiteral("Registration in this community not allowed."));
        break;
    }
}

void StartupOrganizationPage::back()
{
    auto* box = new MessageBox(tr("Do you really want to logout?"), MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, box, [] {
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->logout();
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

int StartupOrganizationPage::contentHeight() const
{
    return m_grid->height();
}

void StartupOrganizationPage::layoutContent()
{
    const QRect content = contentRect();
    m_grid->move(content.left() + (content.width() - m_grid->width()) / 2, content.top());
}

} // namespace cvd::gui
