#include "gui/screens/mainmenu.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvorganization.h"
#include "core/globalconfig.h"
#include "core/unreadcount.h"
#include "gui/screens/mainmenubutton.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/organizationbutton.h"
#include "gui/screens/pendingrequests.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int TooltipShowMs = 250;
constexpr int TooltipHideMs = 200;

struct PageEntry
{
    PageId pageId;
    const char* label;
    IconSlot slot;
};

// In menu order.
constexpr PageEntry Pages[] = {
    {PageId::Chats, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Chats"), IconSlot::MenuChats},
    {PageId::Visits, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Visits"), IconSlot::MenuVisits},
    {PageId::Channels, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Channels"), IconSlot::MenuChannels},
    {PageId::Calls, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Calls"), IconSlot::MenuCalls},
    {PageId::Meetings, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Meetings"), IconSlot::MenuMeetings},
    {PageId::Contacts, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Contacts"), IconSlot::MenuContacts},
    {PageId::Settings, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Settings"), IconSlot::MenuSettings},
    {PageId::Calendar, QT_TRANSLATE_NOOP("cvd::gui::MainMenu", "Calendar"), IconSlot::MenuCalendar},
};

bool homeScreenEnabled()
{
    const base::AccountManager* accounts = base::AccountManager::instance();
    return accounts != nullptr && accounts->account() != nullptr && accounts->account()->hasHomeScreen();
}

} // namespace

MainMenu::MainMenu(MainScreen* screen)
    : CVWidget(screen)
    , ContextMember(screen->context())
    , m_screen(screen)
    , m_organizationButton(new OrganizationButton(this, screen->context()))
    , m_homeButton(new IconButtonWithCounter(
          this, *guiStyle().icon(IconSlot::MenuHome), px(48), IconButtonWithCounter::TopRightOfIcon,
          StyleColor(Qt::transparent), IconButton::LabelUnder | IconButton::LightenOnHover,
          StyleColor(Qt::transparent)))
    , m_group(nullptr)
    , m_tooltip(nullptr)
{
    setMouseTracking(true);
    MainMenuButton::setUpMenuLook(m_homeButton, tr("Home"));
    m_homeButton->setVisible(homeScreenEnabled());
    connect(m_homeButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showScreen(ScreenId::Home); });
    for (const PageEntry& entry : Pages) {
        if (entry.pageId == PageId::Visits && !config::hasFeature(config::Feature::SeparateAnonymousChats)) {
            continue;
        }
        m_buttons.append(
            new MainMenuButton(this, entry.pageId, *guiStyle().icon(entry.slot), tr(entry.label)));
    }
    m_group = new ButtonsGroup(this);
    for (MainMenuButton* button : m_buttons) {
        m_group->addButton(button);
    }
    connect(m_group, &ButtonsGroup::buttonToggled, this, [this](AbstractButton* button) {
        if (button != nullptr) {
            m_screen->setCurrentPage(PageId(button->id()));
        }
    });
    connect(m_organizationButton, &AbstractButton::mouseEnter, this, &MainMenu::showOrganizationTooltip);
    connect(m_organizationButton, &AbstractButton::mouseLeave, this,
            [this] { m_tooltip->hideAnimated(TooltipHideMs); });
    connect(m_organizationButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showOrganizationsDialog(); });
    m_tooltip = new ButtonTooltip(parentWidget(), QString(),
                                  StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold")),
                                  StyleColor(Qt::white), guiStyle().color(ColorSlot::Accent));
    m_tooltip->update();
    m_tooltip->hide();
    onScheduledMeetingsChanged();
    onScheduledCallsChanged();
}

void MainMenu::showOrganizationTooltip()
{
    const base::CVOrganization* organization = context() != nullptr ? context()->organization() : nullptr;
    if (organization == nullptr) {
        return;
    }
    m_tooltip->setText(organization->name());
    m_tooltip->resize(m_tooltip->sizeHint());
    m_tooltip->showAnimated(QPixmap(), TooltipShowMs);
    m_tooltip->raise();
}

MainMenuButton* MainMenu::pageButton(PageId pageId) const
{
    for (MainMenuButton* button : m_buttons) {
        if (button->pageId() == pageId) {
            return button;
        }
    }
    return nullptr;
}

void MainMenu::setCurrentPage(PageId pageId)
{
    if (pageButton(pageId) != nullptr) {
        m_group->setCheckedId(int(pageId));
    }
}

void MainMenu::setCounter(PageId pageId, int count)
{
    if (MainMenuButton* button = pageButton(pageId)) {
        button->setCounter(count);
    }
}

void MainMenu::setOrganizationsCounter(int count)
{
    m_organizationButton->setBadgeText(formatUnreadCount(count, OrganizationBadgeLimit));
}

void MainMenu::onScheduledCallsChanged()
{
    setCounter(PageId::Calls, pendingCallRequestsCount(context() != nullptr ? model() : nullptr));
}

void MainMenu::onScheduledMeetingsChanged()
{
    setCounter(PageId::Meetings, pendingMeetingRequestsCount(context() != nullptr ? model() : nullptr));
}

void MainMenu::leaveEvent(QEvent* event)
{
    m_tooltip->hideAnimated(TooltipHideMs);
    CVWidget::leaveEvent(event);
}

void MainMenu::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int inset = int(0.15 * w);
    m_organizationButton->setGeometry(QRect(0, 0, w, w).adjusted(inset, inset, -inset, -inset));
    int y = w;
    if (homeScreenEnabled()) {
        m_homeButton->resize(w - 1, m_homeButton->height());
        m_homeButton->move(0, w);
        y += m_homeButton->height();
    }
    for (MainMenuButton* button : m_buttons) {
        button->resize(w - 1, button->height());
        button->move(0, y);
        y += button->height();
    }
    const QPoint corner = geometry().topRight();
    m_tooltip->move(corner.x() + 1 - px(16), geometry().top() + (w - m_organizationButton->height()) / 2);
}

void MainMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace cvd::gui
