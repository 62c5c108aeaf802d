#include "gui/history/conferencecallsmenu.h"

#include "base/objects/cvconversationpeer.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

ConferenceCallsMenu::ConferenceCallsMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(220), px(50)))
{
    const int iconBox = px(32);
    addItem(VideoConference, tr("Video Conference"), StylePixmap(), iconBox);
    addItem(AudioConference, tr("Audio Conference"), StylePixmap(), iconBox);
    addItem(Broadcasting, tr("Broadcasting"), StylePixmap(), iconBox);
}

void ConferenceCallsMenu::setPeer(const base::CVPeerData* peer)
{
    const bool conference = peer != nullptr && peer->canStartConference();
    const auto* conversation = dynamic_cast<const base::CVConversationPeer*>(peer);
    const bool creator = conversation != nullptr && conversation->role() == base::CVConversationPeer::Creator;
    setItemVisible(AudioConference, conference);
    setItemVisible(VideoConference, conference);
    setItemVisible(Broadcasting, conference && creator);
}

} // namespace cvd::gui
