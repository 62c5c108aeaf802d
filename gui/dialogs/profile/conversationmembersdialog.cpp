#include "gui/dialogs/profile/conversationmembersdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "models/modelconversationaddmembers.h"
#include "models/modelconversationmembers.h"

namespace cvd::gui {

ConversationMembersDialog::ConversationMembersDialog(base::CVConversationPeer* conversation, bool addMode)
    : ContextDialog(addMode ? tr("Add Members") : tr("Members"), addMode ? tr("Save") : QString(),
                    tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_conversation(conversation)
    , m_addMode(addMode)
    , m_members(new ModelConversationMembers(conversation, this))
    , m_candidates(new ModelConversationAddMembers(conversation, this))
    , m_list(addMode ? new UsersList(m_candidates,
                                     UsersList::ShowSearch | UsersList::ShowRoles | UsersList::Selectable,
                                     this, context())
                     : new UsersList(m_members, UsersList::ShowRoles, this, context()))
{
    m_list->setEmptyText(addMode ? tr("No users found") : tr("Loading..."));
    m_list->setAccessibleName(addMode ? tr("Users") : tr("Members"));
    m_list->listView()->setAccessibleName(m_list->accessibleName());
    connect(m_list, &UsersList::selectionChanged, this, &Dialog::updateAcceptButton);
    connect(m_list, &UsersList::peerClicked, this, &ConversationMembersDialog::onPeerClicked);
    setFocusProxy(m_list);
}

ConversationMembersDialog::~ConversationMembersDialog()
{
    m_members->blockSignals(true);
    m_candidates->blockSignals(true);
}

void ConversationMembersDialog::onPeerClicked(const base::PeerId& peer)
{
    base::CVUser* user = context() != nullptr ? context()->model()->user(peer.id) : nullptr;
    if (user != nullptr) {
        UiFacade::instance()->showPeerInfo(user, false);
    }
    finish();
}

bool ConversationMembersDialog::validate()
{
    return !m_list->selection().isEmpty();
}

bool ConversationMembersDialog::apply()
{
    if (m_list->selection().isEmpty() || context() == nullptr) {
        return true;
    }
    setBusy(true);
    context()->apiWrapper()->addConversationUsers(m_conversation, m_list->selection(), requestOutcome(this));
    return false;
}

int ConversationMembersDialog::contentHeight() const
{
    return m_list->heightForRows(6);
}

void ConversationMembersDialog::layoutContent()
{
    m_list->setGeometry(0, 0, contentWidth(), contentHeight());
}

} // namespace cvd::gui
