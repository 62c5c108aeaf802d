/*
 * Shows a list backed by a model of blocked users and asks the server to load them when the dialog
 * appears. The request reports only success or failure here; the rows come from the model.
 */
#include "gui/dialogs/profile/blockedusersdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "models/modelblockedusers.h"

#include <QPointer>

namespace cvd::gui {

// The model must be declared before the list, which takes it in its initializer.
BlockedUsersDialog::BlockedUsersDialog()
    : ContextDialog(tr("Blocked Users"), QString(), tr("Close"), makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_model(new ModelBlockedUsers(context()))
    , m_list(new UsersList(m_model, 0, this, context()))
{
    m_model->setParent(this);
    m_list->setAccessibleName(tr("Blocked Users"));
    m_list->listView()->setAccessibleName(m_list->accessibleName());
    connect(m_list, &UsersList::peerClicked, this, &BlockedUsersDialog::onPeerClicked);
}

// The model and list are children and outlive this body, so the load is cancelled and the model
// silenced before they are torn down.
BlockedUsersDialog::~BlockedUsersDialog()
{
    m_load.cancel();
    m_model->blockSignals(true);
}

void BlockedUsersDialog::onShown()
{
    if (context() == nullptr) {
        return;
    }
    setBusy(true);
    // The guard turns a late answer into a no-op once the dialog is gone.
    m_load = context()->apiWrapper()->getBlocked([guard = QPointer<BlockedUsersDialog>(this)](bool loaded) {
        if (!guard) {
            return;
        }
        guard->setBusy(false);
        if (!loaded) {
            UiFacade::instance()->showErrorHappened();
        }
    });
}

// The peer is looked up by id at the click; if it is no longer known, the dialog only closes.
void BlockedUsersDialog::onPeerClicked(const base::PeerId& peer)
{
    base::CVPeerData* found = context() != nullptr ? context()->model()->peer(peer) : nullptr;
    if (found != nullptr) {
        UiFacade::instance()->showPeerInfo(found, false);
    }
    finish();
}

int BlockedUsersDialog::contentHeight() const
{
    return m_list->preferredHeight();
}

void BlockedUsersDialog::layoutContent()
{
    m_list->setGeometry(0, 0, contentWidth(), contentHeight());
}

} // namespace cvd::gui
