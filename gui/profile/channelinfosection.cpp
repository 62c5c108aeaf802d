/*
 * Shows a channel's link and its about text in two rows. The rows' callbacks read the stored
 * channel when they run, so setPeer only has to replace the pointer and call updateItems.
 */
#include "gui/profile/channelinfosection.h"

#include "base/objects/cvchannel.h"
#include "gui/dialogs/profile/conversationpubliclinkdialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

ChannelInfoSection::ChannelInfoSection(const QString& title, QWidget* parent)
    : ConversationInfoSection(title, parent)
{
    addRow(
        tr("Link:"), [this] { return publicLinkText(m_channel); },
        [this] {
            // The rows exist before any channel is set, so the callbacks have to cope with null.
            if (m_channel != nullptr) {
                UiFacade::instance()->showDialog(new ConversationPublicLinkDialog(m_channel),
                                                 OutsideClick::Closes, OtherDialogs::Kept);
            }
        },
        [this] { return isAdminOrCreator(m_channel); });
    addRow(tr("About:"), [this] { return m_channel != nullptr ? m_channel->about() : QString(); }, {}, {});
}

void ChannelInfoSection::setPeer(base::CVPeerData* peer)
{
    m_channel = peer != nullptr ? peer->asChannel() : nullptr;
    if (m_channel != nullptr) {
        updateItems();
    }
}

} // namespace cvd::gui
