/*
 * Adds a link row to a chat's info section. The row's callbacks read m_chat each time they run, so
 * changing the peer means replacing that pointer and refreshing the items.
 */
#include "gui/profile/anonymouschatinfosection.h"

#include "base/objects/cvanonymouschat.h"
#include "base/objects/peerlinks.h"
#include "gui/dialogs/profile/chatinvitelinkdialog.h"
#include "gui/dialogs/profile/conversationpubliclinkdialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

AnonymousChatInfoSection::AnonymousChatInfoSection(const QString& title, QWidget* parent)
    : ConversationInfoSection(title, parent)
{
    addRow(
        tr("Link:"), [this] { return linkText(); },
        [this] {
            // The row exists before any peer is set, so a click can find no chat.
            if (m_chat == nullptr) {
                return;
            }
            if (m_chat->isPublic()) {
                UiFacade::instance()->showDialog(new ConversationPublicLinkDialog(m_chat),
                                                 OutsideClick::Closes, OtherDialogs::Kept);
            } else {
                UiFacade::instance()->showDialog(new ChatInviteLinkDialog(m_chat), OutsideClick::Closes,
                                                 OtherDialogs::Kept);
            }
        },
        [this] { return isAdminOrCreator(m_chat); });
}

// A public chat shows its public link, even if it also has an invite token. Otherwise an empty
// token reads as not set, and a present one is joined with the organization id into a link.
QString AnonymousChatInfoSection::linkText() const
{
    if (m_chat == nullptr) {
        return QString();
    }
    if (m_chat->isPublic()) {
        return publicLinkText(m_chat);
    }
    if (m_chat->inviteToken().isEmpty()) {
        return tr("not set");
    }
    return base::makeJoinChatLink(quint32(m_chat->organizationId()), m_chat->inviteToken());
}

void AnonymousChatInfoSection::setPeer(base::CVPeerData* peer)
{
    // Set before updateItems(), because the row's text is read from it.
    m_chat = peer != nullptr ? peer->asAnonymousChat() : nullptr;
    if (m_chat != nullptr) {
        updateItems();
    }
}

} // namespace cvd::gui
