/*
 * Offers up to three kinds of conference call and shows those the given peer allows. While it is
 * shown, the menu filters the events of the whole application, and Escape closes it and emits
 * escaped(). The show and hide events install and remove that filter as a pair.
 */
#include "gui/history/conferencecallsmenu.h"

#include "base/objects/cvconversationpeer.h"
#include "gui/widgets/scaledpx.h"

#include <QApplication>
#include <QKeyEvent>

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
    // A null peer leaves both flags false and hides all the items. Where conferences are allowed,
    // a creator gets three items, anyone else two.
    const bool conference = peer != nullptr && peer->canStartConference();
    const auto* conversation = dynamic_cast<const base::CVConversationPeer*>(peer);
    const bool creator = conversation != nullptr && conversation->role() == base::CVConversationPeer::Creator;
    setItemVisible(AudioConference, conference);
    setItemVisible(VideoConference, conference);
    setItemVisible(Broadcasting, conference && creator);
}

// The menu takes no focus: the key reaches the composer or whatever has it.
bool ConferenceCallsMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Once the fade-out runs, Escape passes on, so a second press does not report the closing
    // again.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        animationState() != FadingOut && takesEscapeFrom(qobject_cast<QWidget*>(watched))) {
        hideAfter(0);
        emit escaped();
        // Swallows the key, so the focused widget does not act on it too.
        return true;
    }
    return MenuToolBox::eventFilter(watched, event);
}

void ConferenceCallsMenu::showEvent(QShowEvent* event)
{
    MenuToolBox::showEvent(event);
    qApp->installEventFilter(this);
}

void ConferenceCallsMenu::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    MenuToolBox::hideEvent(event);
}

} // namespace cvd::gui
