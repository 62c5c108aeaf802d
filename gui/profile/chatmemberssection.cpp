/*
 * Lists a group chat's members, opens a member's profile on a click and removes a member after a
 * question. setChat stores the chat and gives it to the model; applyPeer then accepts only that
 * chat, sets the row action by the user's rights and lays the section out. Removal runs in two
 * steps, onUserRemoveClicked asking and deleteMember sending the request, with the user's id
 * carried on the message box between them.
 */
#include "gui/profile/chatmemberssection.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "core/inlinecommands.h"
#include "gui/delegates/abstractactiondelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconversationmembers.h"
#include "models/modelusers.h"

namespace cvd::gui {

ChatMembersSection::ChatMembersSection(QWidget* parent, base::Context* context)
    : PeerSection(tr("Members"), px(25), px(25), parent)
    , base::ContextMember(context)
    , m_model(new ModelConversationMembers(nullptr, this))
    , m_list(new UsersList(m_model, UsersList::ShowRoles, this, context))
{
    m_list->setEmptyText(tr("Loading..."));
    m_list->setAccessibleName(tr("Members"));
    m_list->listView()->setAccessibleName(tr("Members"));
    connect(m_list, &UsersList::actionClicked, this, &ChatMembersSection::onUserRemoveClicked,
            Qt::QueuedConnection);
    // Queued, so the list is done with the click before a profile opens.
    connect(m_list, &UsersList::peerClicked, this, &ChatMembersSection::onUserClicked, Qt::QueuedConnection);
    setFlags(Divider | ShowTitle);
    setTitleIcon(guiStyle().iconOrEmpty(IconSlot::Members));
}

ChatMembersSection::~ChatMembersSection()
{
    // The model is not deleted in this body; muting it keeps late changes from reaching the list
    // during teardown.
    m_model->blockSignals(true);
}

void ChatMembersSection::setChat(base::CVPeerData* chat)
{
    m_chat = chat != nullptr ? chat->asChat() : nullptr;
    m_model->setPeer(m_chat);
}

bool ChatMembersSection::isEmpty() const
{
    // Only the count matters here. A private chat with 10 members is not empty for an outsider,
    // but layoutBody hides its list and the section ends below the title.
    return m_chat == nullptr || m_chat->membersCount() == 0;
}

void ChatMembersSection::applyPeer(base::CVPeerData* peer)
{
    if (peer == nullptr || peer != m_chat) {
        return;
    }
    // Replaced on every apply, so "Remove" disappears once the user may no longer edit the chat.
    m_list->setRowAction(m_chat->canEdit()
                             ? ActionSpec{tr("Remove"), guiStyle().color(ColorSlot::DialogError), -1}
                             : ActionSpec{});
    layoutForWidth(width());
}

QSize ChatMembersSection::layoutBody(int width, int left, int top)
{
    if (m_chat != nullptr && (m_chat->isPublic() || !m_chat->isOutsider())) {
        // 6 members give 6 * px(55), or 330 where px leaves numbers unscaled; the height never
        // drops below px(50).
        m_list->resize(qMin(width, px(MaxWidth)), qMax(m_chat->membersCount() * px(RowHeight), px(50)));
        m_list->move(left, top);
        m_list->show();
        top += m_list->height();
    } else {
        m_list->hide();
    }
    return QSize(width, top);
}

void ChatMembersSection::onUserClicked(const base::PeerId& pid)
{
    base::CVUser* user = context() != nullptr ? context()->model()->user(pid.id) : nullptr;
    if (user != nullptr) {
        UiFacade::instance()->showPeerInfo(user, false);
    }
}

void ChatMembersSection::onUserRemoveClicked(const QModelIndex& index)
{
    if (context() == nullptr) {
        return;
    }
    const qint64 id = index.data(ModelUsers::PeerIdRole).value<base::PeerId>().id;
    const base::CVUser* user = context()->model()->user(id);
    // Without a user in the model there is no name to ask about, so no question is shown.
    if (user == nullptr) {
        return;
    }
    auto* box = new MessageBox(tr("Remove %0 from the group?").arg(escapeCommands(user->displayName())),
                               MessageBox::YesNo, false);
    // The confirmed signal leads to a slot without parameters, so the id travels as a property of
    // the box.
    box->setProperty("uid", id);
    connect(box, &MessageBox::confirmed, this, &ChatMembersSection::deleteMember);
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void ChatMembersSection::deleteMember()
{
    // sender() is set only while a signal is being delivered, so calling this slot directly does
    // nothing.
    const QObject* box = sender();
    if (box == nullptr || context() == nullptr || m_chat == nullptr) {
        return;
    }
    // Looked up again: a member who left meanwhile is not removed twice.
    base::CVUser* user = context()->model()->user(box->property("uid").toLongLong());
    if (user != nullptr) {
        context()->apiWrapper()->deleteConversationUsers(m_chat, user);
    }
}

} // namespace cvd::gui
