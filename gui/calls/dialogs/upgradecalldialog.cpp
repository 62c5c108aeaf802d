/*
 * Lets the user tick contacts and hands them to the running call. A change of selection refreshes
 * the accept button, validate holds while at least one user is ticked, and apply passes the
 * selection to the call control.
 */
#include "gui/calls/dialogs/upgradecalldialog.h"

#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/objects/cvpeerdata.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "models/modelcontacts.h"

namespace cvd::gui {

namespace {

// Holds one id at most; without a manager or a peer it is empty and nobody is left out. The
// constructor reads it once, so a later change of call doesn't alter the list.
QSet<qint64> callPeer()
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    const base::CVPeerData* peer = manager != nullptr ? manager->currentCall().peer() : nullptr;
    return peer != nullptr ? QSet<qint64>{peer->peerId().id} : QSet<qint64>();
}

} // namespace

// The list is built on m_contacts, so that member has to stay declared first. A null context gives
// the contacts a null search model.
UpgradeCallDialog::UpgradeCallDialog(base::Context* context)
    : ContextDialog(context, tr("Add users to the call"), tr("Add"), tr("Cancel"),
                    guiStyle().dialogStyle(DialogKind::Default))
    , m_contacts(new ModelContacts(context != nullptr ? context->models().usersSearch.get() : nullptr, this))
    , m_list(new UsersList(m_contacts, UsersList::ShowSearch | UsersList::Selectable, this, context))
{
    setDialogId(QStringLiteral("dlg_upgrade_call"));
    setAccessibleName(title());
    m_contacts->setExcludedUsers(callPeer());
    m_list->listView()->setAccessibleName(tr("Users"));
    connect(m_list, &UsersList::selectionChanged, this, &Dialog::updateAcceptButton);
}

bool UpgradeCallDialog::validate()
{
    return !m_list->selection().isEmpty();
}

bool UpgradeCallDialog::apply()
{
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->upgradeCall(m_list->selection());
    }
    // Also reached without a call control, when nothing is sent.
    return true;
}

int UpgradeCallDialog::contentHeight() const
{
    return m_list->preferredHeight();
}

int UpgradeCallDialog::minimumContentHeight(int, int) const
{
    return m_list->preferredHeight();
}

void UpgradeCallDialog::layoutContent()
{
    m_list->setGeometry(0, 0, width(), height());
}

} // namespace cvd::gui
