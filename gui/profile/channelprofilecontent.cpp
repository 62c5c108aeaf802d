/*
 * Builds a channel's profile and fits its actions to the user's role. bindPeer stores the channel;
 * refresh then reads it to set the primary, status and secondary actions and passes it to the info
 * section. The action callbacks read the stored channel only when they run, so they check it and
 * the context for null again. Leaving or deleting goes through a confirmation and ends in
 * deleteConversation, which picks the request by role.
 */
#include "gui/profile/channelprofilecontent.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/photochoosers.h"
#include "base/objects/cvchannel.h"
#include "core/inlinecommands.h"
#include "gui/creation/editchanneldialog.h"
#include "gui/dialogs/profile/conversationadminsdialog.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/profile/channelinfosection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

ChannelProfileContent::ChannelProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
    , m_infoSection(new ChannelInfoSection(tr("INFO"), this))
{
    // The click asks the server for the opposite of the channel's current setting. The box needs a
    // channel that is not read-only and a role above 1, so role 2 passes and role 1 does not.
    settingsSection()->addCheckbox(
        tr("Sign Messages"),
        [this] {
            if (m_channel != nullptr && context() != nullptr) {
                context()->apiWrapper()->editChannelSignatures(m_channel, !m_channel->signatures());
            }
        },
        [](const base::CVPeerData* peer) {
            const base::CVChannel* channel = peer != nullptr ? peer->asChannel() : nullptr;
            return channel != nullptr && !channel->isReadOnly() && channel->role() > 1;
        },
        [](const base::CVPeerData* peer) {
            const base::CVChannel* channel = peer != nullptr ? peer->asChannel() : nullptr;
            return channel != nullptr && channel->signatures();
        });
    addSection(m_infoSection);
    addSection(settingsSection());
    addSection(mediaSection());
}

void ChannelProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_channel = peer != nullptr ? peer->asChannel() : nullptr;
}

void ChannelProfileContent::refresh(quint32)
{
    if (m_channel == nullptr) {
        return;
    }
    // Joinable is tested first, so a channel that is both joinable and the user's own would offer
    // joining, not adding members.
    if (m_channel->isJoinable()) {
        setPrimaryAction(
            [this] {
                if (m_channel != nullptr && context() != nullptr) {
                    context()->apiWrapper()->joinConversation(m_channel);
                }
            },
            tr("Join Channel"));
    } else if (m_channel->isCreator()) {
        setPrimaryAction([this] { showMembers(true); }, tr("Add Members"));
    } else {
        // Clears what an earlier refresh set: once a regular user has joined, neither test above
        // holds and "Join Channel" has to go.
        setPrimaryAction({}, QString());
    }
    // Both branches need one common type, so the lambda is wrapped in a std::function; the empty
    // one takes the action away from users who are not administrators.
    setStatusAction(m_channel->isAdmin() ? std::function<void()>([this] { showMembers(false); })
                                         : std::function<void()>());
    if (m_channel->isCreator()) {
        setSecondaryAction(
            [this] {
                if (m_channel != nullptr && context() != nullptr) {
                    base::choosePeerPhoto(context(), m_channel->peerId());
                }
            },
            tr("Set Photo"));
    } else {
        setSecondaryAction({}, QString());
    }
    m_infoSection->setPeer(m_channel);
}

void ChannelProfileContent::showMembers(bool addMode)
{
    if (m_channel == nullptr || context() == nullptr) {
        return;
    }
    // The request is sent first, but the dialog opens at once without waiting for the answer.
    context()->apiWrapper()->getFullConversation(m_channel);
    UiFacade::instance()->showDialog(new ConversationMembersDialog(m_channel, addMode), OutsideClick::Closes,
                                     OtherDialogs::Kept);
}

void ChannelProfileContent::loadFullInfo()
{
    if (m_channel != nullptr && context() != nullptr) {
        context()->apiWrapper()->getFullConversation(m_channel);
    }
}

void ChannelProfileContent::fillActionsMenu(ContextMenu* menu)
{
    if (m_channel == nullptr) {
        return;
    }
    const QString name = escapeCommands(m_channel->displayName());
    const qint32 role = m_channel->role();
    if (m_channel->isCreator()) {
        // The menu entries capture this local, so their dialogs open for the channel the menu was
        // filled for.
        base::CVChannel* channel = m_channel;
        connect(
            menu->addAction(tr("Edit")), &QAction::toggled, this,
            [channel] {
                UiFacade::instance()->showDialog(new EditChannelDialog(channel), OutsideClick::Closes,
                                                 OtherDialogs::Kept);
            },
            Qt::QueuedConnection);
        connect(
            menu->addAction(tr("Manage Administrators")), &QAction::toggled, this,
            [channel] {
                UiFacade::instance()->showDialog(new ConversationAdminsDialog(channel), OutsideClick::Closes,
                                                 OtherDialogs::Kept);
            },
            Qt::QueuedConnection);
    }
    QString question;
    QString entry;
    // Creators get the deletion entry, administrators and regular members the leaving entry. Any
    // other role leaves the text empty, and the check below then adds nothing.
    if (role == base::CVConversationPeer::Creator) {
        entry = tr("Delete and exit");
        question = tr("Are you sure, you want to delete channel \"%0\"?").arg(name);
    } else if (role == base::CVConversationPeer::Admin || role == base::CVConversationPeer::Regular) {
        entry = tr("Leave channel");
        question = tr("Are you sure, you want to leave channel \"%0\"?").arg(name);
    }
    if (entry.isEmpty()) {
        return;
    }
    // The question is captured by copy because the local is gone by the time the queued handler
    // runs. Nothing is sent until confirm calls the inner callback.
    connect(
        menu->addAction(entry), &QAction::toggled, this,
        [this, question] { confirm(question, [this] { onDeleteConversationConfirmed(); }); },
        Qt::QueuedConnection);
}

void ChannelProfileContent::onDeleteConversationConfirmed()
{
    deleteConversation();
}

void ChannelProfileContent::deleteConversation()
{
    // Checked again because the channel or context may have been cleared while the question was
    // open.
    if (m_channel == nullptr || context() == nullptr) {
        return;
    }
    // Only a creator's request deletes the channel itself; for everyone else the base class
    // handles it.
    if (m_channel->isCreator()) {
        context()->apiWrapper()->deleteChannel(m_channel);
        return;
    }
    ProfileContent::deleteConversation();
}

} // namespace cvd::gui
