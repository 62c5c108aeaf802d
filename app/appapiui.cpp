/*
 * Puts the API layer's requests for boxes and screens on the main window by passing them to
 * gui::UiFacade. The constructor registers the object as the one base::ApiUi instance and the
 * destructor withdraws it, so callers must expect a null instance outside its lifetime. A yes to
 * the leave question comes back here and goes out through the active context's API wrapper.
 */
#include "app/appapiui.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/messagebox.h"

namespace cvd {

AppApiUi::AppApiUi()
{
    base::ApiUi::setInstance(this);
}

AppApiUi::~AppApiUi()
{
    // A newer object may have registered since: with A made first and B second, destroying A must
    // leave B installed.
    if (base::ApiUi::instance() == this) {
        base::ApiUi::setInstance(nullptr);
    }
}

void AppApiUi::showMessage(const QString& text, const QString& boxId)
{
    gui::UiFacade::instance()->showMessage(text, boxId);
}

void AppApiUi::showErrorMessage(const QString& text, const QString& boxId)
{
    gui::UiFacade::instance()->showErrorMessage(text, boxId);
}

void AppApiUi::showPeerInfo(base::CVPeerData* peer)
{
    gui::UiFacade::instance()->showPeerInfo(peer, false);
}

void AppApiUi::showPeerHistory(base::CVPeerData* peer)
{
    gui::UiFacade::instance()->showPeerHistory(peer);
}

void AppApiUi::showJoinAnonymousChat(base::anonymous::CVAnonymousChat* chat)
{
    gui::UiFacade::instance()->showJoinAnonymousChatDialog(chat);
}

void AppApiUi::showAddChannelMembers(base::CVChannel* channel)
{
    if (channel != nullptr) {
        gui::UiFacade::instance()->showDialog(new gui::ConversationMembersDialog(channel, true),
                                              gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
    }
}

// The flag picks the question and goes unchanged into the request, so text and request agree.
void AppApiUi::confirmLeaveOrganization(bool leaveAnyway, const QString& password)
{
    const QString text =
        leaveAnyway
            ? tr("You're creator of some chats in this community. Do you want to leave the community "
                 "anyway?")
            : tr("Warning! Leaving community will delete your chats and profile in this community. This "
                 "action can't be undone. Are you sure you want to continue?");
    auto* box = new gui::MessageBox(text, gui::MessageBox::YesNo, false);
    // The lambda holds copies, since the arguments may be gone when the answer comes, and looks
    // the context up only then; without one nothing is sent.
    QObject::connect(box, &gui::MessageBox::confirmed, [leaveAnyway, password] {
        if (base::Context* context = base::activeContext()) {
            context->apiWrapper()->leaveOrganization(leaveAnyway, password);
        }
    });
    gui::UiFacade::instance()->showDialog(box, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
    // Without a main window the box was not taken.
    if (box->holder() == nullptr) {
        delete box;
    }
}

void AppApiUi::askTwoAuthPassword(std::function<void(const QString&)> entered)
{
    gui::UiFacade::instance()->requestAccountPassword(std::move(entered));
}

} // namespace cvd
