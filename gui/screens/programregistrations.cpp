/*
 * Fills the static factories through which the main window and main screen create their parts,
 * then lets each area of the interface install its own. The window and screen code thereby need
 * not include the concrete pages. Nothing is built here: a page comes into being only when its
 * factory is called, so this has to run before the first window or page is requested.
 */
#include "gui/screens/programregistrations.h"

#include "core/globalconfig.h"
#include "gui/business/businessregistrations.h"
#include "gui/calls/callsregistrations.h"
#include "gui/creation/creationregistrations.h"
#include "gui/dialogs/dialogsregistrations.h"
#include "gui/history/historyregistrations.h"
#include "gui/media/mediaregistrations.h"
#include "gui/meetings/meetingsregistrations.h"
#include "gui/profile/profileregistrations.h"
#include "gui/screens/home/homescreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/calendarpage.h"
#include "gui/screens/pages/callspage.h"
#include "gui/screens/pages/channelspage.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/pages/contactspage.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/systemtrayicon.h"

namespace cvd::gui {

void installProgramRegistrations()
{
    MainWindow::setTrayIconFactory(&SystemTrayIcon::create);
    // The lambdas capture nothing, so they depend on no object that could be gone when they are
    // called.
    MainWindow::setScreenFactory(ScreenId::Home, [](MainWindow* window, base::Context* context) {
        return new HomeScreen(window, context);
    });
    MainScreen::setPageFactory(PageId::Chats,
                               [](MainScreen* screen) { return new PageChats(screen, false); });
    // Chats and Visits share one page class, told apart by the flag: false for Chats, true for
    // Visits. The feature is read once, during this call; without it, no Visits factory is
    // installed here.
    if (config::hasFeature(config::Feature::SeparateAnonymousChats)) {
        MainScreen::setPageFactory(PageId::Visits,
                                   [](MainScreen* screen) { return new PageChats(screen, true); });
    }
    MainScreen::setPageFactory(PageId::Channels, [](MainScreen* screen) { return new PageChannels(screen); });
    MainScreen::setPageFactory(PageId::Calls, [](MainScreen* screen) { return new PageCalls(screen); });
    MainScreen::setPageFactory(PageId::Meetings, [](MainScreen* screen) { return new PageMeetings(screen); });
    MainScreen::setPageFactory(PageId::Contacts, [](MainScreen* screen) { return new PageContacts(screen); });
    MainScreen::setPageFactory(PageId::Settings, [](MainScreen* screen) { return new PageSettings(screen); });
    MainScreen::setPageFactory(PageId::Calendar, [](MainScreen* screen) { return new PageCalendar(screen); });
    installHistoryRegistrations();
    installMediaRegistrations();
    installProfileRegistrations();
    installBusinessRegistrations();
    installMeetingsRegistrations();
    installCreationRegistrations();
    installDialogsRegistrations();
    installCallsRegistrations();
}

} // namespace cvd::gui
