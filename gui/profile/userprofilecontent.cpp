/*
 * Fills a profile page for one user and offers the actions that fit that user's state. Binding a
 * peer only stores the user; refreshing passes it to the sections and sets the two main actions,
 * and loading requests the details from the API. The actions menu is built from the user's state
 * at the time it is filled. Risky entries ask for confirmation first, and their handlers check the
 * context and user again because either may have gone by the time of the answer.
 */
#include "gui/profile/userprofilecontent.h"

#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/sharecontactcallback.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "core/inlinecommands.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/sendmessageaction.h"
#include "gui/profile/userinfosection.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

UserProfileContent::UserProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
    , m_infoSection(new UserInfoSection(tr("INFO"), px(25), this))
    , m_businessSection(new PeerButtonsSection(tr("BUSINESS PROFILE"), px(5), px(25), this))
{
    const StylePixmap businessIcon = guiStyle().iconOrEmpty(IconSlot::BusinessProfile);
    m_businessSection->addIconButton(
        [this] {
            if (m_user == nullptr || context() == nullptr) {
                return;
            }
            // The reply may come after this page is destroyed, hence the QPointer. The profile
            // opens for the user bound when the reply arrives, and only if loading succeeded.
            m_businessLoad = context()->apiWrapper()->getBusinessProfile(
                m_user, [guard = QPointer<UserProfileContent>(this)](bool loaded) {
                    if (guard && loaded && guard->m_user != nullptr) {
                        UiFacade::instance()->showBusinessProfile(guard->m_user);
                    }
                });
        },
        [](const base::CVPeerData* peer) {
            // Decides whether the entry is shown: the peer must be a user, the account must be
            // able to use business profiles, and the user's business profile must exist with a
            // name that is not empty.
            const base::CVUser* user = peer != nullptr ? peer->asUser() : nullptr;
            const base::AccountManager* accounts = base::AccountManager::instance();
            const base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
            if (user == nullptr || account == nullptr || !account->canUseBusinessProfiles()) {
                return false;
            }
            const auto profile = user->businessProfile();
            return profile && !profile->info().name().isEmpty();
        },
        businessIcon, tr("Business Profile"), businessIcon.height() + px(8), StyleColor(Qt::white), 0,
        guiStyle().color(ColorSlot::AccentBackground));
    // Sections are added in the order business entry, info, settings, media.
    addSection(m_businessSection);
    addSection(m_infoSection);
    addSection(settingsSection());
    addSection(mediaSection());
}

void UserProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_user = peer != nullptr ? peer->asUser() : nullptr;
}

void UserProfileContent::refresh(quint32)
{
    // The sections get the user before the null check, so that a null user clears them too.
    m_businessSection->setPeer(m_user);
    m_infoSection->setPeer(m_user);
    if (m_user == nullptr) {
        return;
    }
    if (!m_user->isReadOnly()) {
        setPrimaryAction([this] { openChatWith(context(), m_user); }, tr("Send Message"));
    } else {
        // An empty action with an empty caption replaces what an earlier user may have left, as
        // the same page can be bound to another peer.
        setPrimaryAction({}, QString());
    }
    if (m_user->canShareContact()) {
        setSecondaryAction(
            [this] {
                if (context() != nullptr && m_user != nullptr) {
                    // Sharing does not send anything yet: it installs a callback on the context
                    // that carries this user's id and waits for a peer to be clicked.
                    context()->setPeerClickCallback(
                        std::make_unique<base::ShareContactCallback>(m_user->peerId(), context()));
                }
            },
            tr("Share Contact"));
    } else {
        setSecondaryAction({}, QString());
    }
}

void UserProfileContent::loadFullInfo()
{
    if (m_user == nullptr || context() == nullptr) {
        return;
    }
    base::ApiWrapper* api = context()->apiWrapper();
    // Details are requested only for a user that is neither blocked, empty nor deactivated. The
    // navigation state below is reported for the others as well.
    if (!m_user->isBlocked() && !m_user->isEmpty() && !m_user->isDeactivated()) {
        api->getFullUser(m_user);
        // Unlike the click on the business entry, this load has no callback, so it opens nothing
        // when it finishes.
        api->getBusinessProfile(m_user, {});
        api->getExtendedUserProfile(m_user, {});
    }
    base::NavigationState state;
    state.kind = base::NavigationState::UserInfo;
    state.peer = m_user;
    api->updateNavigationState(state);
}

void UserProfileContent::fillActionsMenu(ContextMenu* menu)
{
    if (m_user == nullptr) {
        return;
    }
    auto add = [this, menu](const QString& text, std::function<void()> action) {
        // The queued connection runs the action from the event loop, after the menu's own signal
        // handling has returned, so a dialog opened by it does not run inside the menu. Having
        // this as receiver drops the action if the page is destroyed first.
        connect(menu->addAction(text), &QAction::toggled, this, std::move(action), Qt::QueuedConnection);
    };
    // The display name is text chosen by a user and goes into the confirmation questions, so
    // inline commands in it are escaped first.
    const QString name = escapeCommands(m_user->displayName());
    if (m_user->isContact()) {
        add(tr("Edit contact"), [this] { UiFacade::instance()->showContactInfo(m_user); });
    } else if (!m_user->isPublicContact() && !m_user->isEmpty() && !m_user->isSelf()) {
        // A user who is not a contact gets this entry only if not a public contact, empty or the
        // own user. Both entries open the same dialog.
        add(tr("Add to contacts"), [this] { UiFacade::instance()->showContactInfo(m_user); });
    }
    if (!m_user->isReadOnly()) {
        add(tr("Share your contact info"), [this, name] {
            confirm(tr("Are you sure, you want to share your contact info with %0?").arg(name),
                    [this] { onShareYourInfoConfirmed(); });
        });
    }
    // The bot and blocking entries keep this id by value, so they act on the user the menu was
    // filled for, even if another peer is bound before the queued action runs.
    const qint32 id = qint32(m_user->id());
    if (m_user->isBot()) {
        if (m_user->botInfo()->isStarted()) {
            add(tr("Stop bot"), [this, id] { context()->apiWrapper()->stopBot(id); });
        } else {
            add(tr("Start bot"), [this, id] { context()->apiWrapper()->startBot(id); });
        }
    }
    // Bots are left out of blocking, as they have the start and stop entries above; the own user
    // and system users get neither of the two.
    if (!m_user->isSelf() && !m_user->isSystem() && !m_user->isBot()) {
        if (m_user->isBlocked()) {
            add(tr("Unblock user"), [this, id] { context()->apiWrapper()->unblock(id); });
        } else {
            add(tr("Block user"), [this, id] { context()->apiWrapper()->block(id); });
        }
    }
    if (m_user->isContact()) {
        add(tr("Remove from contacts"), [this, name] {
            confirm(tr("Are you sure, you want to remove %0 from contacts?").arg(name),
                    [this] { onDeleteContactConfirmed(); });
        });
    }
}

void UserProfileContent::onShareYourInfoConfirmed()
{
    if (context() == nullptr || m_user == nullptr) {
        return;
    }
    const base::CVUser* self = context()->model()->selfUser();
    if (self == nullptr) {
        return;
    }
    // The recipient is the shown user and the contact sent is the own user, which is why a missing
    // own user ends the method earlier.
    context()->controller()->sendContact(m_user->peerId(), self->peerId());
    UiFacade::instance()->showHistoryView();
}

void UserProfileContent::onDeleteContactConfirmed()
{
    if (context() != nullptr && m_user != nullptr) {
        context()->apiWrapper()->deleteContacts(qint32(m_user->id()));
    }
}

} // namespace cvd::gui
