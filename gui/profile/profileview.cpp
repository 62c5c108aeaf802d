#include "gui/profile/profileview.h"

#include "base/objects/cvpeerdata.h"
#include "gui/profile/anonymouschatprofilecontent.h"
#include "gui/profile/bookmarksprofilecontent.h"
#include "gui/profile/channelprofilecontent.h"
#include "gui/profile/chatprofilecontent.h"
#include "gui/profile/externaluserprofilecontent.h"
#include "gui/profile/profiletitlebar.h"
#include "gui/profile/userprofilecontent.h"
#include "gui/widgets/scrollarea.h"

namespace cvd::gui {

ProfileView::ProfileView(MainScreen* screen)
    : ScrolledProfileView(screen)
{
    setAccessibleName(tr("Profile"));
    connect(titlebar(), &ProfileTitlebar::actionsClicked, this, [this] {
        if (m_content != nullptr) {
            m_content->showActionsMenu();
        }
    });
}

ProfileView::~ProfileView()
{
    dropContent();
}

void ProfileView::setPeer(base::CVPeerData* peer)
{
    if (peer == m_peer) {
        return;
    }
    m_peer = peer;
    dropContent();
    if (peer == nullptr) {
        return;
    }
    switch (peer->kind()) {
    case base::PeerId::Chat:
        titlebar()->setTitle(tr("Group Info"));
        break;
    case base::PeerId::AnonymousChat:
        titlebar()->setTitle(tr("Anonymous Group Info"));
        break;
    case base::PeerId::Channel:
        titlebar()->setTitle(tr("Channel Info"));
        break;
    case base::PeerId::User:
        titlebar()->setTitle(peer->isBot() ? tr("Bot Info") : tr("User Info"));
        break;
    case base::PeerId::ExternalUser:
        titlebar()->setTitle(tr("External User Info"));
        break;
    default:
        // Saved Messages' content is headed by its own name; no title is left from another peer.
        titlebar()->setTitle(QString());
        break;
    }
    switch (peer->kind()) {
    case base::PeerId::User:
        m_content = new UserProfileContent(this);
        break;
    case base::PeerId::Chat:
        m_content = new ChatProfileContent(this);
        break;
    case base::PeerId::Channel:
        m_content = new ChannelProfileContent(this);
        break;
    case base::PeerId::ExternalUser:
        m_content = new ExternalUserProfileContent(this);
        break;
    case base::PeerId::AnonymousChat:
        m_content = new AnonymousChatProfileContent(this);
        break;
    case base::PeerId::Bookmarks:
        m_content = new BookmarksProfileContent(this);
        break;
    default:
        break;
    }
    if (m_content == nullptr) {
        return;
    }
    scrollArea()->setWidget(m_content);
    m_content->setPeer(peer);
    layoutContent();
    if (isVisible()) {
        m_content->loadFullInfo();
    }
}

void ProfileView::clear()
{
    m_peer = nullptr;
    titlebar()->setTitle(QString());
    dropContent();
}

void ProfileView::onScreenHidden()
{
    clear();
}

void ProfileView::prepareToShow()
{
    if (m_content != nullptr) {
        m_content->loadFullInfo();
    }
}

void ProfileView::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if (peer == nullptr || peer != m_peer || m_content == nullptr) {
        return;
    }
    m_content->updatePeer(flags);
    layoutContent();
}

void ProfileView::dropContent()
{
    if (m_content == nullptr) {
        return;
    }
    ProfileContent* content = m_content;
    m_content = nullptr;
    if (scrollArea()->widget() == content) {
        scrollArea()->takeWidget();
    }
    // Its last signals would reach a view that no longer shows it.
    content->blockSignals(true);
    delete content;
}

void ProfileView::layoutContent()
{
    if (m_content != nullptr) {
        m_content->relayout(scrollArea()->viewport()->width(), scrollArea()->viewport()->height());
    }
}

} // namespace cvd::gui
