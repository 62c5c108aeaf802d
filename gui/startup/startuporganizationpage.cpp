#include "gui/startup/startuporganizationpage.h"

#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/objects/peerid.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelorganizations.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int ButtonFont = 17;
constexpr int ButtonBackground = 39;
constexpr int ButtonTextColor = 9;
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
    , m_account(account)
    , m_model(new ModelOrganizations(account, this))
{
    setSubtitle(tr("Select a Community"));
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_model, signal, this, &StartupOrganizationPage::rebuild);
    }
    connect(m_model, &QAbstractItemModel::modelReset, this, &StartupOrganizationPage::rebuild);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &StartupOrganizationPage::rebuild);
    rebuild();
}

void StartupOrganizationPage::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const base::CVOrganization* organization = ModelOrganizations::organizationOf(index);
        if (organization == nullptr) {
            continue;
        }
        auto* button = new FlatButton(this, organization->name(), guiStyle().color(ButtonBackground), px(30),
                                      px(12), guiStyle().font(ButtonFont));
        button->setTextColor(guiStyle().color(ButtonTextColor));
        const QPersistentModelIndex kept(index);
        connect(button, &FlatButton::clicked, this, [this, kept] { onOrganizationClicked(kept); });
        button->setVisible(isVisible());
        m_buttons.append(button);
    }
    relayout();
}

void StartupOrganizationPage::prepare()
{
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
    switch (organization->registrationState()) {
    case Open:
    case Invited:
        // An invitation is taken up by signing up, as an open registration is.
        screen->setSelectedOrganizationId(organization->id());
        screen->setSelectedOrganizationName(organization->name());
        if (StartupPage* signup = screen->page(StartupScreen::OrganizationSignupPage)) {
            signup->setOrganization(organization);
        }
        screen->moveToPage(StartupScreen::OrganizationSignupPage);
        break;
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
    UiFacade::instance()->showDialog(box, 1, 0);
}

int StartupOrganizationPage::contentHeight() const
{
    int h = 0;
    for (const FlatButton* button : m_buttons) {
        h += button->height() + px(12);
    }
    return h;
}

void StartupOrganizationPage::layoutContent()
{
    const QRect content = contentRect();
    int y = content.top();
    const int w = qMin(content.width(), px(300));
    for (FlatButton* button : m_buttons) {
        button->setSize(w, button->height());
        button->move(content.left() + (content.width() - w) / 2, y);
        y += button->height() + px(12);
    }
}

} // namespace cvd::gui
