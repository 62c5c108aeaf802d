#include "gui/screens/home/homescreenmenu.h"

#include "base/manager/cvappmanager.h"
#include "gui/screens/home/homescreenmenuitem.h"
#include "gui/screens/home/meetinginvitationsobserver.h"
#include "gui/screens/pendingrequests.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

#include <optional>

namespace cvd::gui {

namespace {

struct Tile
{
    const char* caption;
    IconSlot slot;
    std::optional<PageId> pageId;
};

// In grid order; a tile without a page opens the organizations dialog.
constexpr Tile Tiles[] = {
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Meetings"), IconSlot::HomeMeetings, PageId::Meetings},
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Chats"), IconSlot::HomeChats, PageId::Chats},
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Calls"), IconSlot::HomeCalls, PageId::Calls},
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Communities"), IconSlot::HomeCommunities, std::nullopt},
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Channels"), IconSlot::HomeChannels, PageId::Channels},
    {QT_TRANSLATE_NOOP("cvd::gui::HomeScreenMenu", "Contacts"), IconSlot::HomeContacts, PageId::Contacts},
};

} // namespace

HomeScreenMenu::HomeScreenMenu(QWidget* parent)
    : CVWidget(parent)
{
    const QSize size(px(ItemWidth), px(ItemHeight));
    for (const Tile& tile : Tiles) {
        const std::optional<PageId> page = tile.pageId;
        m_items.append(
            new HomeScreenMenuItem(this, size, *guiStyle().icon(tile.slot), tr(tile.caption), [this, page] {
                if (!page) {
                    UiFacade::instance()->showOrganizationsDialog();
                    return;
                }
                UiFacade::instance()->showMainPage(*page);
                // Waiting invitations are what the meetings tile leads to.
                if (page == PageId::Meetings && m_invitationsObserver != nullptr &&
                    m_invitationsObserver->context() != nullptr &&
                    pendingMeetingRequestsCount(m_invitationsObserver->model()) != 0) {
                    UiFacade::instance()->showMeetingRequests();
                }
            }));
    }
    m_items[MeetingsItem]->addAction(tr("Meet Now"), *guiStyle().icon(IconSlot::MeetNow),
                                     [] { UiFacade::instance()->showStartQuickMeeting(); });
    m_items[MeetingsItem]->addAction(tr("Schedule"), *guiStyle().icon(IconSlot::ScheduleMeeting),
                                     [] { UiFacade::instance()->showCreateScheduledMeeting(); });
    if (base::Context* context = base::activeContext()) {
        m_invitationsObserver = std::make_unique<MeetingInvitationsObserver>(context, m_items[MeetingsItem]);
    }
    resize(sizeHint());
}

HomeScreenMenu::~HomeScreenMenu() = default;

void HomeScreenMenu::setCounter(int index, int count)
{
    if (HomeScreenMenuItem* tile = item(index)) {
        tile->setCounter(count);
    }
}

QSize HomeScreenMenu::sizeHint() const
{
    return QSize(px(3 * ItemWidth), px(2 * ItemHeight + RowSpacing));
}

void HomeScreenMenu::resizeEvent(QResizeEvent*)
{
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i]->move((i % 3) * px(ItemWidth), (i / 3) * px(ItemHeight + RowSpacing));
    }
}

void HomeScreenMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

} // namespace cvd::gui
