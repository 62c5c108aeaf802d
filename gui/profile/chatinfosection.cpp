/*
 * Shows a group chat's link in one row whose callbacks read the stored chat when they run. setPeer
 * stores the new chat before calling updateItems, so the row is refreshed from the new one.
 */
#include "gui/profile/chatinfosection.h"

#include "base/objects/cvchat.h"
#include "gui/dialogs/profile/conversationpubliclinkdialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

ChatInfoSection::ChatInfoSection(const QString& title, QWidget* parent)
    : ConversationInfoSection(title, parent)
{
    addRow(
        tr("Link:"), [this] { return publicLinkText(m_chat); },
        [this] {
            // Null until setPeer has stored a chat, and again after a null peer.
            if (m_chat != nullptr) {
                UiFacade::instance()->showDialog(new ConversationPublicLinkDialog(m_chat),
                                                 OutsideClick::Closes, OtherDialogs::Kept);
            }
        },
        [this] { return isAdminOrCreator(m_chat); });
}

void ChatInfoSection::setPeer(base::CVPeerData* peer)
{
    m_chat = peer != nullptr ? peer->asChat() : nullptr;
    if (m_chat != nullptr) {
        updateItems();
    }
}

} // namespace cvd::gui
