/*
 * Builds the requested creation or join dialog and hands it to the facade, which shows it above
 * the dialogs already open and closes it on an outside click. Without a window or an active
 * context a call does nothing and reports nothing, so callers get no sign that no dialog appeared.
 */
#include "gui/creation/creationopener.h"

#include "base/context/context.h"
#include "base/manager/cvappmanager.h"
#include "gui/creation/createanonymouschatdialog.h"
#include "gui/creation/createchanneldialog.h"
#include "gui/creation/createchatdialog.h"
#include "gui/creation/joinanonymouschatdialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void CreationOpener::showCreateChat()
{
    if (m_facade->window() != nullptr && base::activeContext() != nullptr) {
        m_facade->showDialog(new CreateChatDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void CreationOpener::showCreateAnonymousChat()
{
    if (m_facade->window() != nullptr && base::activeContext() != nullptr) {
        m_facade->showDialog(new CreateAnonymousChatDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void CreationOpener::showCreateChannel()
{
    if (m_facade->window() != nullptr && base::activeContext() != nullptr) {
        m_facade->showDialog(new CreateChannelDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void CreationOpener::showJoinAnonymousChatDialog(base::CVChatPeer* group)
{
    // The group is checked here because the dialog's constructor reads group->context() at once
    // and would crash on null.
    if (m_facade->window() != nullptr && base::activeContext() != nullptr && group != nullptr) {
        m_facade->showDialog(new JoinAnonymousChatDialog(group), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

} // namespace cvd::gui
