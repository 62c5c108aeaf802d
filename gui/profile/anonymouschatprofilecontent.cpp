/*
 * Puts together an anonymous chat's profile from its info section, the shared settings and media
 * sections and a member list. bindPeer stores the chat and refresh hands it on to the sections, so
 * binding has to come first. While no chat is bound, refreshing, filling the menu and loading do
 * nothing.
 */
#include "gui/profile/anonymouschatprofilecontent.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvanonymouschat.h"
#include "gui/dialogs/profile/editconversationtitledialog.h"
#include "gui/profile/anonymouschatinfosection.h"
#include "gui/profile/anonymouschatmemberssection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

AnonymousChatProfileContent::AnonymousChatProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
    , m_infoSection(new AnonymousChatInfoSection(tr("INFO"), this))
    , m_membersSection(new AnonymousChatMembersSection(this, context()))
{
    addSection(m_infoSection);
    addSection(settingsSection());
    addSection(mediaSection());
    addSection(m_membersSection);
}

void AnonymousChatProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_anonymousChat = peer != nullptr ? peer->asAnonymousChat() : nullptr;
    // The members section skips a peer that is not its stored chat, so without this call the
    // setPeer in refresh would have no effect there.
    m_membersSection->setChat(m_anonymousChat);
}

void AnonymousChatProfileContent::refresh(quint32)
{
    if (m_anonymousChat == nullptr) {
        return;
    }
    m_infoSection->setPeer(m_anonymousChat);
    m_membersSection->setPeer(m_anonymousChat);
    // The same test decides in the section's layoutBody whether the list is shown.
    setSectionShown(m_membersSection, m_anonymousChat->isPublic() || !m_anonymousChat->isOutsider());
}

void AnonymousChatProfileContent::fillActionsMenu(ContextMenu* menu)
{
    if (m_anonymousChat == nullptr || !m_anonymousChat->isAdmin()) {
        return;
    }
    // Captured as a local, so the dialog edits the chat the menu was filled for, even if another
    // is bound meanwhile.
    base::anonymous::CVAnonymousChat* chat = m_anonymousChat;
    connect(
        menu->addAction(tr("Edit")), &QAction::toggled, this,
        [chat] {
            UiFacade::instance()->showDialog(new EditConversationTitleDialog(chat), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        },
        Qt::QueuedConnection);
}

void AnonymousChatProfileContent::loadFullInfo()
{
    if (m_anonymousChat != nullptr && context() != nullptr && !m_anonymousChat->isOutsider()) {
        context()->apiWrapper()->getFullConversation(m_anonymousChat);
    }
}

} // namespace cvd::gui
