/*
 * Builds the start page, feeds its menu counters and places its parts by hand. Counters arrive
 * through setUnreadCounters() and the two scheduled-item handlers, which the constructor also
 * calls once for their first values. layoutScreen() does all the placing and runs on resize,
 * before showing and when the passcode changes, because the lock button takes up room only while a
 * passcode is set.
 */
#include "gui/screens/home/homescreen.h"

#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "gui/screens/home/homescreenmenu.h"
#include "gui/screens/home/homescreenorganizationbar.h"
#include "gui/screens/home/upcomingmeetingspanel.h"
#include "gui/screens/pendingrequests.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QDateTime>
#include <QPainter>

namespace cvd::gui {

namespace {

IconButton* cornerButton(QWidget* parent, IconSlot slot, const QString& name)
{
    auto* button = new IconButton(parent, *guiStyle().icon(slot), px(50), StyleColor(Qt::transparent), 0,
                                  StyleColor(Qt::transparent));
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// False also while there is no account manager or no account yet.
bool registeredMember()
{
    const base::AccountManager* accounts = base::AccountManager::instance();
    return accounts != nullptr && accounts->account() != nullptr && accounts->account()->canUseMeetings();
}

} // namespace

HomeScreen::HomeScreen(QWidget* window, base::Context* context)
    : AbstractScreen(window)
    , ContextMember(context)
    , m_organizationBar(new HomeScreenOrganizationBar(this, context))
    , m_lockButton(cornerButton(this, IconSlot::LockClosed, tr("Lock")))
    , m_settingsButton(cornerButton(this, IconSlot::HomeSettings, tr("Settings")))
    , m_menu(new HomeScreenMenu(this))
{
    connect(m_lockButton, &AbstractButton::clicked, this, [] { UiFacade::instance()->lock(); });
    connect(m_settingsButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showMainPage(PageId::Settings); });
    m_menu->resize(m_menu->sizeHint());
    // Decided once, here: without membership at this point m_upcomingMeetings stays null for the
    // screen's life, so each use checks it.
    if (registeredMember()) {
        m_upcomingMeetings = new UpcomingMeetingsPanel(this, base::activeContext());
    }
    connect(UiFacade::instance(), &UiFacade::passcodeChanged, this, [this] {
        m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
        layoutScreen();
    });
    m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
    onScheduledMeetingsChanged();
    onScheduledCallsChanged();
}

void HomeScreen::setUnreadCounters(int chats, int channels, int otherOrganizations)
{
    m_menu->setCounter(HomeScreenMenu::ChatsItem, chats);
    m_menu->setCounter(HomeScreenMenu::ChannelsItem, channels);
    m_menu->setCounter(HomeScreenMenu::CommunitiesItem, otherOrganizations);
}

// Counts again from the model on each call; without a context a null model is passed on.
void HomeScreen::onScheduledCallsChanged()
{
    m_menu->setCounter(HomeScreenMenu::CallsItem,
                       pendingCallRequestsCount(context() != nullptr ? model() : nullptr));
}

void HomeScreen::onScheduledMeetingsChanged()
{
    m_menu->setCounter(HomeScreenMenu::MeetingsItem,
                       pendingMeetingRequestsCount(context() != nullptr ? model() : nullptr));
}

void HomeScreen::prepareToShow()
{
    const QDate today = QDateTime::currentDateTime().date();
    // m_date starts out invalid, so the first call always sets the date; later ones do so only
    // after the day has changed.
    if (today != m_date) {
        m_date = today;
        if (m_upcomingMeetings != nullptr) {
            m_upcomingMeetings->setDate(today);
        }
    }
    m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
    layoutScreen();
}

void HomeScreen::showChildren()
{
    AbstractScreen::showChildren();
    // Set again after the base call, so that the button ends up hidden when there is no passcode.
    m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
}

// The top row is placed from right to left, each part starting from the x of the one before it.
void HomeScreen::layoutScreen()
{
    const int w = width();
    const int h = height();
    m_settingsButton->move(w - px(10) - m_settingsButton->width(), px(10));
    int x = m_settingsButton->x();
    if (UiFacade::instance()->hasPasscode()) {
        m_lockButton->move(x - px(5) - m_lockButton->width(), px(10));
        x = m_lockButton->x();
    }
    // The limit has to be set before the bar's width is read for the move below.
    m_organizationBar->setMaxBarWidth(x - px(20));
    m_organizationBar->move(x - m_organizationBar->width() - px(10), px(10));
    const int barBottom = m_organizationBar->geometry().bottom() + 1;
    const int barHeight = m_organizationBar->height();
    const int panelWidth = px(PanelWidth);
    const int panelHeight = px(PanelHeight);
    const int gap = px(Gap);
    // Unscaled, the limit is 30 + 2 * (375 + 10) = 800: a narrower screen stacks the panels, a
    // wider or equal one sets them side by side.
    if (w < gap + 2 * (panelWidth + px(10))) {
        const int left = (w - panelWidth) / 2;
        m_menu->move(left, barBottom + gap);
        if (m_upcomingMeetings != nullptr) {
            // The meetings take the height that is left, up to a full panel. With a 50 high bar, a
            // height of 600 gives 600 - 80 - 305 - 50 = 165; a very low screen gives 0, not a
            // negative size.
            m_upcomingMeetings->resize(panelWidth,
                                       qMax(0, qMin(panelHeight, h - px(80) - panelHeight - barHeight)));
            m_upcomingMeetings->move(left, barBottom + gap + panelHeight + gap);
        }
    } else {
        // Centres both panels and the gap as one block: at width 1000 the menu starts at 110 and
        // the meetings at 515.
        const int left = (w - 2 * panelWidth - gap) / 2;
        const int top = barBottom + (h - barHeight - panelHeight - gap) / 2;
        m_menu->move(left, top);
        if (m_upcomingMeetings != nullptr) {
            m_upcomingMeetings->resize(panelWidth, panelHeight);
            m_upcomingMeetings->move(left + panelWidth + gap, top);
        }
    }
}

void HomeScreen::resizeEvent(QResizeEvent*)
{
    layoutScreen();
}

void HomeScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        painter.fillRect(rect(), Qt::white);
    }
}

} // namespace cvd::gui
