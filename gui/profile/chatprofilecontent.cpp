/*
 * Puts together a group chat's profile page and picks its header buttons by the user's rights in
 * the chat. ProfileContent::setPeer calls bindPeer first, which narrows the peer to m_chat, and
 * then updatePeer, which calls refresh, so refresh can rely on m_chat being current. The button
 * actions run later than refresh and test m_chat again on each click, because the page may have
 * been bound to something else since. Requests go out through the context's apiWrapper, while
 * dialogs are opened through UiFacade.
 */
#include "gui/profile/chatprofilecontent.h"

#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/context/context.h"
#include "base/context/photochoosers.h"
#include "base/objects/cvchat.h"
#include "gui/dialogs/profile/chatinvitelinkdialog.h"
#include "gui/dialogs/profile/conversationadminsdialog.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/dialogs/profile/editconversationtitledialog.h"
#include "gui/profile/chatinfosection.h"
#include "gui/profile/chatmemberssection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr quint32 StatusChange = 0x40;

} // namespace

ChatProfileContent::ChatProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
    , m_infoSection(new ChatInfoSection(tr("INFO"), this))
    , m_membersSection(new ChatMembersSection(this, context()))
{
    // A click only asks for the opposite of the current visibility. The tick follows
    // isHistoryVisible() the next time the section is given its peer, and the row shows only to
    // the creator of a chat that is not public.
    settingsSection()->addCheckbox(
        tr("Show history to new members"),
        [this] {
            if (m_chat != nullptr && context() != nullptr) {
                context()->apiWrapper()->editChatHistoryVisibility(m_chat, !m_chat->isHistoryVisible());
            }
        },
        [](const base::CVPeerData* peer) {
            const base::CVChat* chat = peer != nullptr ? peer->asChat() : nullptr;
            return chat != nullptr && !chat->isPublic() && chat->isCreator();
        },
        [](const base::CVPeerData* peer) {
            const base::CVChat* chat = peer != nullptr ? peer->asChat() : nullptr;
            return chat != nullptr && chat->isHistoryVisible();
        });
    // The order of these calls is the order from top to bottom on the page, since relayout stacks
    // the sections as they were added.
    addSection(m_infoSection);
    addSection(settingsSection());
    addSection(mediaSection());
    addSection(m_membersSection);
}

void ChatProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_chat = peer != nullptr ? peer->asChat() : nullptr;
    m_membersSection->setChat(m_chat);
}

void ChatProfileContent::refresh(quint32)
{
    // Both sections are handed the chat before the null check, so a peer that is not a chat
    // reaches them as null instead of leaving the previous chat in place.
    m_infoSection->setPeer(m_chat);
    m_membersSection->setPeer(m_chat);
    if (m_chat == nullptr) {
        return;
    }
    // This only records the choice; the relayout that updatePeer runs after refresh hides or shows
    // the section. An outsider sees the members of a public chat but not those of a private one.
    setSectionShown(m_membersSection, m_chat->isPublic() || !m_chat->isOutsider());
    // There is one primary button, so joining takes precedence over adding members when both would
    // apply.
    if (m_chat->isJoinable()) {
        setPrimaryAction(
            [this] {
                if (m_chat != nullptr && context() != nullptr) {
                    context()->apiWrapper()->joinConversation(m_chat);
                }
            },
            tr("Join Group"));
    } else if (m_chat->canEdit()) {
        setPrimaryAction(
            [this] {
                if (m_chat != nullptr) {
                    UiFacade::instance()->showDialog(new ConversationMembersDialog(m_chat, true),
                                                     OutsideClick::Closes, OtherDialogs::Kept);
                }
            },
            tr("Add Members"));
    } else {
        // An empty action hides the button; without this call the one set for an earlier state of
        // the chat would stay.
        setPrimaryAction({}, QString());
    }
    if (m_chat->canEdit()) {
        setSecondaryAction(
            [this] {
                if (m_chat != nullptr && context() != nullptr) {
                    base::choosePeerPhoto(context(), m_chat->peerId());
                }
            },
            tr("Set Photo"));
    } else {
        setSecondaryAction({}, QString());
    }
}

void ChatProfileContent::loadFullInfo()
{
    if (m_chat == nullptr || context() == nullptr) {
        return;
    }
    context()->apiWrapper()->getFullConversation(m_chat);
    base::NavigationState state;
    state.kind = base::NavigationState::ChatInfo;
    state.peer = m_chat;
    context()->apiWrapper()->updateNavigationState(state);
}

void ChatProfileContent::fillActionsMenu(ContextMenu* menu)
{
    if (m_chat == nullptr) {
        return;
    }
    // The dialog is built when the entry is chosen, not when the menu is filled. The queued
    // connection lets the menu finish handling the click before the dialog opens.
    auto add = [this, menu](const QString& text, std::function<Dialog*()> make) {
        connect(
            menu->addAction(text), &QAction::toggled, this,
            [make] { UiFacade::instance()->showDialog(make(), OutsideClick::Closes, OtherDialogs::Kept); },
            Qt::QueuedConnection);
    };
    // The entries keep this pointer, so they act on the chat the menu was opened for even if the
    // page is bound to another one meanwhile.
    base::CVChat* chat = m_chat;
    if (chat->canEdit()) {
        add(tr("Edit"), [chat] { return new EditConversationTitleDialog(chat); });
    }
    if (chat->isCreator()) {
        add(tr("Manage Administrators"), [chat] { return new ConversationAdminsDialog(chat); });
        if (!chat->isPublic()) {
            add(tr("Invite to Group via Link"), [chat] { return new ChatInviteLinkDialog(chat); });
        }
    }
}

void ChatProfileContent::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // Here the peer is a user, not the chat on the page: a member's status change brings the
    // chat's own status line up to date, without the cost of a full updatePeer.
    if (m_chat != nullptr && peer != nullptr && peer->isUser() && (flags & StatusChange) &&
        m_chat->hasMember(peer->peerId().id)) {
        refreshStatus();
    }
}

} // namespace cvd::gui
