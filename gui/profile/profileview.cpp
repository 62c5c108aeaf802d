#include "gui/profile/profileview.h"

#include "base/objects/cvpeerdata.h"
#include "gui/profile/anonymouschatprofilecontent.h"
#include "gui/profile/bookmarksprofilecontent.h"
#include "gui/profile/channelprofilecontent.h"
#include "gui/profile/chatprofilecontent.h"
#include "gui/profile/externaluserprofilecontent.h"
#include "gui/profile/profiletitlebar.h"
#include "gui/profile/userprofilecontent.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"

#include <QEvent>
#include <QPainter>

namespace cvd::gui {

ProfileView::ProfileView(MainScreen* screen)
    : AbstractView(screen)
    , m_titlebar(new ProfileTitlebar(this))
    , m_scrollArea(new ScrollArea(this, 6))
{
    setAccessibleName(tr("Profile"));
    // A hidden scroll area sizes its viewport only once shown: the content follows the viewport.
    m_scrollArea->viewport()->installEventFilter(this);
    connect(m_titlebar, &ProfileTitlebar::backClicked, this, &ProfileView::backClicked);
    connect(m_titlebar, &ProfileTitlebar::actionsClicked, this, [this] {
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
        m_titlebar->setTitle(tr("Group Info"));
        break;
    case base::PeerId::AnonymousChat:
        m_titlebar->setTitle(tr("Anonymous Group Info"));
        break;
    case base::PeerId::Channel:
        m_titlebar->setTitle(tr("Channel Info"));
        break;
    case base::PeerId::User:
        m_titlebar->setTitle(peer->isBot() ? tr("Bot Info") : tr("User Info"));
        break;
    case base::PeerId::ExternalUser:
        m_titlebar->setTitle(tr("External User Info"));
        break;
    default:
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
    m_scrollArea->setWidget(m_content);
    m_content->setPeer(peer);
    layoutContent();
    if (isVisible()) {
        m_content->loadFullInfo();
    }
}

void ProfileView::clear()
{
    m_peer = nullptr;
    m_titlebar->setTitle(QString());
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
    if (m_scrollArea->widget() == content) {
        m_scrollArea->takeWidget();
    }
    // Its last signals would reach a view that no longer shows it.
    content->blockSignals(true);
    delete content;
}

void ProfileView::layoutContent()
{
    if (m_content != nullptr) {
        m_content->relayout(m_scrollArea->viewport()->width(), m_scrollArea->viewport()->height());
    }
}

bool ProfileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        layoutContent();
    }
    return AbstractView::eventFilter(watched, event);
}

void ProfileView::resizeEvent(QResizeEvent*)
{
    const int title = px(TitleHeight);
    m_titlebar->setGeometry(1, 0, width() - 1, title);
    m_scrollArea->setGeometry(1, title, width() - 1, height() - title);
    layoutContent();
}

void ProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(240, 240, 240));
    painter.drawLine(0, 0, 0, height() - 1);
}

} // namespace cvd::gui
