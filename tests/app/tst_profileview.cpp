// The profile view as the program reaches it: its own registrations, its main window, and the
// loopback back end behind the requests a profile sends.
#include "app/defaultstartupsteps.h"
#include "base/api/apiwrapper.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "devserver/dialogs/schemarole.h"
#include "gui/creation/editchanneldialog.h"
#include "gui/delegates/anonymoususerdelegate.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/history/historytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/media/overview/mediaoverviewview.h"
#include "gui/profile/anonymouschatmemberssection.h"
#include "gui/profile/anonymouschatprofilecontent.h"
#include "gui/profile/basepeerbuttonssectionitem.h"
#include "gui/profile/basesection.h"
#include "gui/profile/bookmarksprofilecontent.h"
#include "gui/profile/channelprofilecontent.h"
#include "gui/profile/chatmemberssection.h"
#include "gui/profile/chatprofilecontent.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/profiletitlebar.h"
#include "gui/profile/profileview.h"
#include "gui/profile/userprofilecontent.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/contactspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"
#include "models/installcontextmodels.h"
#include "models/modelanonymouschatparticipants.h"
#include "models/modelusers.h"
#include "tests/app/programwindow.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/commandvalues.h"
#include "tests/gui/widgetfixture.h"
#include "tl/generated/account.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/bot.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/users.h"

#include <QAccessible>
#include <QTest>

using namespace cvd;

namespace {

// Fills link, status and photo with minimal values, then hands the object to the model and returns
// the model's own user, which later checks compare by pointer. The phone ends in the id, so two
// ids give two numbers; contact decides just the link's myContact flag.
base::CVUser* addUser(base::ContextModel* model, qint32 id, const QString& name, bool contact)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = id;
    object->firstName = name;
    object->phone = QStringLiteral("4915550%1").arg(id);
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = contact;
    object->link = link;
    object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addUser(object, true);
}

// Looked up anew on each call and not cached. Null while there is no main window, which is why a
// caller that is not sure of the window checks the result first.
gui::MainScreen* mainScreen()
{
    gui::MainWindow* window = mainWindow();
    return window != nullptr ? window->mainScreen() : nullptr;
}

// qobject_cast gives null both for a null view and for a view of another class, so a caller gets
// either a real profile view or null. Tests that use the result without a check rely on a profile
// having been shown just before.
gui::ProfileView* profileView()
{
    gui::MainScreen* screen = mainScreen();
    return screen != nullptr ? qobject_cast<gui::ProfileView*>(screen->view(gui::ViewId::Profile)) : nullptr;
}

// isPublic drives two fields at once: a public channel gets an alias made from its id (461 gives
// "channel461") and is not restricted, a private one gets an empty alias and is restricted. The
// participant count of 3 is a bare number: no members are added here, so a test that needs some
// adds them itself.
base::CVChannel* addChannel(base::ContextModel* model, qint32 id, qint32 role, bool isPublic)
{
    auto object = tl::Ptr<tl::TL_channel>::create();
    object->id = id;
    object->title = QStringLiteral("Channel %1").arg(id);
    object->alias = isPublic ? QStringLiteral("channel%1").arg(id) : QString();
    object->role = devserver::schemaRole(role);
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->participantsCount = 3;
    object->accessHash = 77;
    object->restricted = !isPublic;
    return model->addChannel(object);
}

// A group has two schema types, and the branch picks between them. The public one is given an
// alias; democracy and token go into the private one alone, so their values have no effect when
// isPublic is true.
base::CVChat* addChat(base::ContextModel* model, qint32 id, qint32 role, bool isPublic, bool democracy,
                      const QString& token)
{
    base::CVChat* chat = nullptr;
    if (isPublic) {
        auto object = tl::Ptr<tl::TL_chatPublic>::create();
        object->id = id;
        object->title = QStringLiteral("Group %1").arg(id);
        object->alias = QStringLiteral("group%1").arg(id);
        object->role = devserver::schemaRole(role);
        object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        object->participantsCount = 2;
        chat = model->addChat(object);
    } else {
        auto object = tl::Ptr<tl::TL_chatPrivate>::create();
        object->id = id;
        object->title = QStringLiteral("Group %1").arg(id);
        object->token = token;
        object->democracy = democracy;
        object->role = devserver::schemaRole(role);
        object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        object->participantsCount = 2;
        chat = model->addChat(object);
    }
    return chat;
}

// Accepts a null menu and returns an empty list for it, so a profile that builds no menu and one
// whose menu has no entries compare the same against QStringList{}.
QStringList menuTexts(gui::ContextMenu* menu)
{
    QStringList texts;
    for (const gui::ContextMenuAction* action :
         menu != nullptr ? menu->menuActions() : QList<gui::ContextMenuAction*>()) {
        texts.append(action->text());
    }
    return texts;
}

// Folds visibility and text into one value, so a single comparison covers both: a hidden button
// reads as empty, whatever text it still holds. isVisibleTo the parent asks about the button's own
// hiding and does not depend on whether the window is on screen. A null QString equals "", so the
// empty strings in the data rows match it.
QString shownText(const gui::FlatButton* button)
{
    return button->isVisibleTo(button->parentWidget()) ? button->text() : QString();
}

// The row of the list whose role holds the value.
QModelIndex rowWith(const QAbstractItemModel* rows, int role, const QVariant& value)
{
    // Returns the first match in row order, looking at column 0 alone. Null rows or no match end
    // in an invalid index, so callers test isValid before they read data from it.
    for (int row = 0; rows != nullptr && row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data(role) == value) {
            return rows->index(row, 0);
        }
    }
    return {};
}

// The schema marks the user's own entry by a different id type, not by a flag, so self picks the
// type while the id is stored the same way in both. admin picks the role independently of that.
tl::Ptr<tl::anonymous::TLAnonymousConversationParticipant> anonymousMember(qint64 id, bool self, bool admin)
{
    auto member = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
    if (self) {
        auto participant = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
        participant->anonUserId = id;
        member->participantId = participant;
    } else {
        auto participant = tl::Ptr<tl::TL_anonymousParticipantId>::create();
        participant->anonUserId = id;
        member->participantId = participant;
    }
    if (admin) {
        member->role = tl::Ptr<tl::TL_roleAdmin>::create();
    } else {
        member->role = tl::Ptr<tl::TL_roleRegular>::create();
    }
    return member;
}

} // namespace

// One window, one running rig and one model serve all the tests, so peers, the shown profile and
// the current page carry over from one row to the next. Each test therefore sets the view it
// starts from, and several make a new peer per row. Requests are counted from a mark taken within
// the test, which keeps those of earlier tests out.
class TestProfileView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installContextModels();
        // The rig has to be running before active() is used below: the model that receives the two
        // users belongs to the active account. A failing QVERIFY returns at once, so nothing after
        // it runs on a half-built setup.
        QVERIFY(m_rig.start());
        m_steps.applyStyle(1);
        QVERIFY(m_steps.createMainWindow());
        mainWindow()->resize(1000, 700);
        // The window must be shown, because later tests wait for isVisible() on its views, and Qt
        // reports a child as visible only while all its ancestors are shown.
        mainWindow()->show();
        base::ContextModel* model = m_rig.active()->model();
        // The ids 31 and 32 are used again as plain numbers by statusLineShowsTheChannelsMembers,
        // which finds the rows of the member list by them. Changing one here means changing it
        // there.
        m_colleague = addUser(model, 31, QStringLiteral("Colleague"), true);
        m_stranger = addUser(model, 32, QStringLiteral("Stranger"), false);
    }

    void cleanupTestCase()
    {
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        // Objects released with deleteLater wait for an event loop that no longer runs here.
        // Sending their deferred deletions by hand destroys them now, while the rig they may still
        // refer to is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.stop();
    }

    // Every door to a person's profile ends in view 3 with a user content, which asks the
    // server for the user's full data and tells it what the user looks at. The chat's title bar
    // opens it by click, by Return or Space once Tab reached it, and by a reader's press.
    void doorsOpenTheProfile_data()
    {
        // The string does more than name the row: its prefix and ending choose the branch in the
        // test, and it becomes part of the screenshot's name. A new door that starts with
        // "titlebar" lands in the title bar branch, and one that matches no branch is treated as
        // the contacts page.
        QTest::addColumn<QString>("door");
        QTest::newRow("facade") << "facade";
        QTest::newRow("chat title bar") << "titlebar";
        QTest::newRow("chat title bar, Return") << "titlebar Return";
        QTest::newRow("chat title bar, Space") << "titlebar Space";
        QTest::newRow("chat title bar, reader") << "titlebar reader";
        QTest::newRow("contacts page") << "contacts";
        QTest::newRow("contacts search, Return") << "contacts search";
    }

    void doorsOpenTheProfile()
    {
        QFETCH(QString, door);
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        QVERIFY(mainScreen());
        // Leaves whatever view the previous row ended in. Without this the final check for the
        // Profile view could pass although the door did nothing.
        mainScreen()->showView(gui::ViewId::Placeholder, false, false);
        // Without a reset the view keeps the content of a peer it already shows, and no new
        // request for the full user would follow. Clearing the peer makes every row build the
        // colleague's content afresh.
        if (gui::ProfileView* built = profileView()) {
            built->setPeer(nullptr);
        }
        // Taken before the door is used, so the two waits at the end count requests caused by this
        // row alone.
        const int mark = m_rig.mark();
        if (door == QLatin1String("facade")) {
            facade->showPeerInfo(m_colleague, false);
        } else if (door.startsWith(QLatin1String("titlebar"))) {
            facade->showPeerHistory(m_colleague);
            auto* history = qobject_cast<gui::HistoryView*>(mainScreen()->view(gui::ViewId::History));
            QVERIFY(history);
            // The chat view may need the event loop to appear, and the bar has to be on screen
            // before it is pressed or given a key.
            QTRY_VERIFY(history->isVisible());
            QWidget* bar = history->titleBar();
            QVERIFY(bar);
            if (door == QLatin1String("titlebar")) {
                // Press and release are sent separately and at the same point, inside the bar. The
                // place of the release matters: pressDraggedOffTheBarStays shows that one outside
                // the bar opens nothing.
                QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
                QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
            } else if (door == QLatin1String("titlebar reader")) {
                // Goes the way a screen reader does: the bar must present itself as a button named
                // after the peer and offer the press action, and that action must do the same as a
                // click.
                QAccessibleInterface* button = QAccessible::queryAccessibleInterface(bar);
                QVERIFY(button);
                QCOMPARE(button->role(), QAccessible::Button);
                QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Colleague"));
                QAccessibleActionInterface* press = button->actionInterface();
                QVERIFY(press != nullptr);
                QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
                press->doAction(QAccessibleActionInterface::pressAction());
            } else {
                // Focus policies are bit sets, so the mask accepts any policy that includes Tab.
                // Qt::StrongFocus is 11 and Qt::TabFocus is 1: 11 & 1 gives 1 and passes, while
                // Qt::ClickFocus, 2, gives 0 and fails.
                QVERIFY((bar->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
                QTest::keyClick(bar, door.endsWith(QLatin1String("Space")) ? Qt::Key_Space : Qt::Key_Return);
            }
        } else {
            mainScreen()->setCurrentPage(gui::PageId::Contacts);
            auto* page = qobject_cast<gui::PageContacts*>(mainScreen()->page(gui::PageId::Contacts));
            QVERIFY(page);
            if (door == QLatin1String("contacts search")) {
                // The search finds the colleague, Return opens the first found.
                page->searchField()->input()->setText(m_colleague->firstName());
                QTest::keyClick(page->searchField()->input(), Qt::Key_Return);
            } else {
                // Emits the list's signal directly instead of clicking a row, so this row covers
                // what the page does with a chosen peer and not the list's own mouse handling.
                emit page->list()->peerClicked(m_colleague->peerId());
            }
        }
        // A plain comparison without waiting: the switch to the profile has to be done by the time
        // the door's call returns.
        QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::Profile);
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        QCOMPARE(view->peer(), m_colleague);
        QCOMPARE(view->titlebar()->title(), QStringLiteral("User Info"));
        auto* content = qobject_cast<gui::UserProfileContent*>(view->content());
        QVERIFY(content);
        QCOMPARE(content->user(), m_colleague);
        QVERIFY(m_rig.waitFor(tl::users::TLPGetFullUser::TypeId, 1, mark));
        QVERIFY(m_rig.waitFor(tl::account::TLPUpdateNavigationState::TypeId, 1, mark));
        // The grab below needs the view on screen and at rest; without the wait it could catch a
        // state in between.
        QTRY_VERIFY(view->isVisible() && view->isIdle());
        widgetfixture::saveScreenshot(mainWindow()->grab().toImage(), QStringLiteral("profile-") + door);
    }

    // Each profile's title names what it shows, whatever profile was shown before; Saved Messages,
    // opened from its chat's title, has none and its content is headed by its own name.
    void titleNamesTheProfile_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::newRow("saved messages after a bot") << "bot"
                                                    << "bookmarks"
                                                    << "";
        QTest::newRow("saved messages after a person") << "user"
                                                       << "bookmarks"
                                                       << "";
        QTest::newRow("a bot after saved messages") << "bookmarks"
                                                    << "bot"
                                                    << "Bot Info";
        QTest::newRow("a person after a bot") << "bot"
                                              << "user"
                                              << "User Info";
    }

    void titleNamesTheProfile()
    {
        QFETCH(QString, before);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        base::ContextModel* model = m_rig.active()->model();
        // Each row adds the same bot id 88 again. The info and a started state are set along with
        // the name, and the isBot check below makes sure that the model took the object for a bot
        // before any title is judged.
        auto bot = tl::Ptr<tl::TL_userBot>::create();
        bot->id = 88;
        bot->firstName = QStringLiteral("Helper");
        bot->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        bot->info = tl::Ptr<tl::bot::TL_botInfo>::create();
        bot->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
        // The keys are the words used in the data columns. A word that is not listed would give a
        // null peer from value(), so a new row needs its peer entered here as well.
        const QHash<QString, base::CVPeerData*> peers{
            {QStringLiteral("bot"), model->addUser(bot, true)},
            {QStringLiteral("user"), m_colleague},
            {QStringLiteral("bookmarks"), model->peerOrCreate(base::CVBookmarks::Key)}};
        QVERIFY(peers.value(QStringLiteral("bot"))->isBot());
        QVERIFY(peers.value(QStringLiteral("bookmarks")) != nullptr);
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        facade->showPeerInfo(peers.value(before), false);
        // Proves that the earlier profile really was on show, since the case is about what is left
        // of its title when the next one opens.
        QCOMPARE(profileView()->peer(), peers.value(before));

        facade->showPeerHistory(peers.value(shown));
        auto* history = qobject_cast<gui::HistoryView*>(mainScreen()->view(gui::ViewId::History));
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible());
        QWidget* bar = history->titleBar();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::Profile);
        gui::ProfileView* view = profileView();
        QCOMPARE(view->peer(), peers.value(shown));
        QCOMPARE(view->titlebar()->title(), title);
        QVERIFY(view->content() != nullptr);
        // Compares with the peer's own display name, which holds for all kinds of peer but would
        // also hold if that name were wrong. For Saved Messages the literal text is therefore
        // checked once more below.
        QCOMPARE(view->content()->nameLabel()->text(), peers.value(shown)->displayName());
        if (shown == QLatin1String("bookmarks")) {
            QVERIFY(qobject_cast<gui::BookmarksProfileContent*>(view->content()) != nullptr);
            QCOMPARE(view->content()->nameLabel()->text(), QStringLiteral("Saved Messages"));
        }
    }

    // The title bar's back arrow, and a press released on the bar, go back to where the profile
    // was opened: the chat of its title bar, or the contacts page without the chat open beside it.
    void backLeavesTheProfile_data()
    {
        QTest::addColumn<bool>("arrow");
        QTest::addColumn<bool>("fromContacts");
        QTest::newRow("arrow") << true << false;
        QTest::newRow("bar") << false << false;
        QTest::newRow("arrow, from the contacts") << true << true;
    }

    void backLeavesTheProfile()
    {
        QFETCH(bool, arrow);
        QFETCH(bool, fromContacts);
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        // An earlier row may have left the contacts page open. Starting from the chats page makes
        // the way back depend on this row's steps alone.
        mainScreen()->setCurrentPage(gui::PageId::Chats);
        // The chat open beside the contacts is the stranger's while the profile opened there is
        // the colleague's. Going back to Placeholder thus shows that the stranger's chat was
        // closed and did not come back into view.
        facade->showPeerHistory(m_stranger);
        QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::History);
        if (fromContacts) {
            mainScreen()->setCurrentPage(gui::PageId::Contacts);
            auto* page = qobject_cast<gui::PageContacts*>(mainScreen()->page(gui::PageId::Contacts));
            QVERIFY(page);
            emit page->list()->peerClicked(m_colleague->peerId());
        } else {
            facade->showPeerInfo(m_stranger, false);
        }
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::Profile);
        gui::ProfileTitlebar* bar = view->titlebar();
        if (arrow) {
            click(bar->backButton());
        } else {
            // The point is in the bar's own coordinates and the events go straight to the bar, not
            // through the arrow button, so this path tests the bar's mouse handling by itself.
            const QPoint middle = bar->titleRect().center();
            QTest::mousePress(bar, Qt::LeftButton, {}, middle);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        }
        if (fromContacts) {
            QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::Placeholder);
            QCOMPARE(mainScreen()->currentPageId(), gui::PageId::Contacts);
            // The view alone would not tell a closed chat from a covered one, so the account's
            // current peer must be empty too.
            QVERIFY(m_rig.active()->currentPeerId().isNone());
        } else {
            QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::History);
        }
    }

    // A press on the bar released outside it stays.
    void pressDraggedOffTheBarStays()
    {
        gui::UiFacade::instance()->showPeerInfo(m_stranger, false);
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        gui::ProfileTitlebar* bar = view->titlebar();
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->titleRect().center());
        // The release goes to the bar, as Qt delivers it to the widget that took the press, but
        // its point lies 20 pixels below the height. With a bar 50 high that is y = 70, outside
        // its rectangle.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() + 20));
        QCOMPARE(mainScreen()->currentViewId(), gui::ViewId::Profile);
    }

    // The same peer keeps its content; asking for a reset builds a new one.
    void resetBuildsANewContent()
    {
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showPeerInfo(m_colleague, false);
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        // A QPointer turns null when its object is destroyed. That lets the test ask after the
        // reset whether the old content is gone, which a raw pointer could not answer.
        const QPointer<gui::ProfileContent> first = view->content();
        QVERIFY(first);
        facade->showPeerInfo(m_colleague, false);
        QCOMPARE(view->content(), first.data());
        // Taken after the second call for the same peer, so the full-user request awaited at the
        // end must come from the reset.
        const int mark = m_rig.mark();
        facade->showPeerInfo(m_colleague, true);
        // Checked without running the event loop, so the old content must already be destroyed
        // when showPeerInfo returns; a deletion left to the event loop would fail here.
        QVERIFY(first.isNull());
        QVERIFY(view->content() != nullptr);
        QVERIFY(m_rig.waitFor(tl::users::TLPGetFullUser::TypeId, 1, mark));
    }

    // What a channel's profile offers follows the user's role in it.
    void channelFollowsTheRole_data()
    {
        // The number goes through schemaRole: 6 is used for the creator, 2 for an admin, 1 for a
        // regular member and 0 for someone outside. An empty primary or secondary text means that
        // the button is hidden, see shownText.
        QTest::addColumn<qint32>("role");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<bool>("signatures");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("creator") << 6 << true << "ADD MEMBERS"
                                 << "SET PHOTO" << true
                                 << QStringList{"Edit", "Manage Administrators", "Delete and exit"};
        QTest::newRow("admin") << 2 << true << ""
                               << "" << true << QStringList{"Leave channel"};
        QTest::newRow("regular") << 1 << true << ""
                                 << "" << false << QStringList{"Leave channel"};
        // The two outsider rows differ in isPublic alone: with an alias the channel offers the
        // join, without one it offers no button at all. Neither has a menu entry.
        QTest::newRow("outsider of a public one") << 0 << true << "JOIN CHANNEL"
                                                  << "" << false << QStringList{};
        QTest::newRow("outsider of a private one") << 0 << false << ""
                                                   << "" << false << QStringList{};
    }

    void channelFollowsTheRole()
    {
        QFETCH(qint32, role);
        QFETCH(bool, isPublic);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(bool, signatures);
        QFETCH(QStringList, entries);
        // Static, because the function runs once per data row and a local would start again each
        // time. The rows get channels 401 to 405, so no role is left over from the row before.
        static qint32 next = 400;
        base::CVChannel* channel = addChannel(m_rig.active()->model(), ++next, role, isPublic);
        gui::UiFacade::instance()->showPeerInfo(channel, true);
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        QCOMPARE(view->titlebar()->title(), QStringLiteral("Channel Info"));
        auto* content = qobject_cast<gui::ChannelProfileContent*>(view->content());
        QVERIFY(content);
        QCOMPARE(shownText(content->primaryButton()), primary);
        QCOMPARE(shownText(content->secondaryButton()), secondary);
        const auto& items = content->settingsSection()->items();
        // last() on an empty list is undefined, hence the size check first. The signatures switch
        // is found by being the last item of the section; a setting added after it would silently
        // make the next line test something else.
        QVERIFY(items.size() >= 1);
        QCOMPARE(items.last()->isShown(), signatures);
        // The menu is built on request, so it can be read only after this call. It may be null
        // afterwards for someone with no entries, which menuTexts accepts and the hide below
        // guards against.
        content->showActionsMenu();
        QCOMPARE(menuTexts(content->actionsMenu()), entries);
        if (content->actionsMenu() != nullptr) {
            content->actionsMenu()->hide();
        }
    }

    // The name, status line and buttons stand beside the avatar above the sections, also after
    // the view was narrower (a hidden view's first width).
    void headerStandsBesideTheAvatar_data()
    {
        QTest::addColumn<int>("firstWidth");
        QTest::newRow("wide from the start") << 600;
        // At 60 pixels there is hardly room beside the avatar, so positions computed in this pass
        // are poor ones, and the second pass must replace them all.
        QTest::newRow("narrow first") << 60;
    }

    void headerStandsBesideTheAvatar()
    {
        QFETCH(int, firstWidth);
        static qint32 next = 800;
        base::CVChat* chat = addChat(m_rig.active()->model(), ++next, 6, false, false, QString());
        gui::UiFacade::instance()->showPeerInfo(chat, true);
        gui::ProfileContent* content = profileView()->content();
        QVERIFY(content);
        // Both layouts are called by hand with the same height of 500. In the "wide from the
        // start" row the two calls are equal and the second must change nothing; in the other it
        // has to recover from 60 to 600.
        content->relayout(firstWidth, 500);
        content->relayout(600, 500);
        const QRect avatar = content->avatarRect();
        const QRect name = content->nameLabel()->geometry();
        const QRect primary = content->primaryButton()->geometry();
        QVERIFY(content->primaryButton()->isVisibleTo(content));
        QVERIFY2(name.top() >= 0 && name.left() > avatar.right(), "the name beside the avatar");
        // A label that kept a height from the narrow pass would differ from its size hint here.
        QCOMPARE(name.height(), content->nameLabel()->sizeHint().height());
        // QRect::bottom() is top + height - 1, so the strict comparison lets neighbours touch but
        // not overlap. A name at y 10 with height 20 has its bottom at 29, and a status line at y
        // 30 passes.
        QVERIFY(content->statusButton()->y() > name.bottom());
        QVERIFY(primary.top() > content->statusButton()->geometry().bottom());
        const QList<gui::BaseSection*>& sections = content->sections();
        // Sections can be hidden depending on the chat, so the buttons are measured against the
        // first one that shows. The iterator must be checked against cend() before it is
        // dereferenced.
        const auto first =
            std::find_if(sections.cbegin(), sections.cend(),
                         [content](gui::BaseSection* section) { return section->isVisibleTo(content); });
        QVERIFY(first != sections.cend());
        QVERIFY2(primary.bottom() < (*first)->y(), "the buttons above the first section");
    }

    // The creator's "Edit" opens the channel's details filled from the channel, and asks the
    // server for the full channel.
    void channelEditOpensTheDetails()
    {
        base::CVChannel* channel = addChannel(m_rig.active()->model(), 461, 6, true);
        // Set on the local channel, so the dialog can fill its description from what the client
        // already knows without a prepared answer of the server.
        channel->setAbout(QStringLiteral("News of the ward"));
        gui::UiFacade::instance()->showPeerInfo(channel, true);
        auto* content = qobject_cast<gui::ChannelProfileContent*>(profileView()->content());
        QVERIFY(content);
        content->showActionsMenu();
        gui::ContextMenu* menu = content->actionsMenu();
        QVERIFY(menu);
        // activate(0) below goes by position, so the entry at that position is checked first.
        // value(0) gives an empty string for an empty list instead of failing hard.
        QCOMPARE(menuTexts(menu).value(0), QStringLiteral("Edit"));
        const int mark = m_rig.mark();
        menu->activate(0);
        // The dialog may appear only once the event loop has run. openDialog() is asked again
        // afterwards, because the pointer found inside the waiting macro is not kept.
        QTRY_VERIFY(qobject_cast<gui::EditChannelDialog*>(openDialog()));
        auto* edit = qobject_cast<gui::EditChannelDialog*>(openDialog());
        QTRY_COMPARE(edit->titleInput()->text(), QStringLiteral("Channel 461"));
        QCOMPARE(edit->descriptionInput()->text(), QStringLiteral("News of the ward"));
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetFullConversation::TypeId, 1, mark));
        // An empty title must switch the accept button off. The test then ends the dialog without
        // accepting it, so the cleared title is not submitted.
        edit->titleInput()->clear();
        QVERIFY(!edit->holder()->acceptButton()->isActive());
        edit->finish();
    }

    // Every shared-media row of the profile opens the chat's shared media, on the row's own list.
    void sharedMediaOpensTheOverview_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<base::SharedMediaType>("kind");
        QTest::newRow("files") << "Files" << base::SharedMediaType::Files;
        QTest::newRow("photos") << "Photos" << base::SharedMediaType::Photos;
        QTest::newRow("voice") << "Voice messages" << base::SharedMediaType::VoiceMessages;
        QTest::newRow("geo points") << "Geo points" << base::SharedMediaType::GeoPoints;
    }

    void sharedMediaOpensTheOverview()
    {
        QFETCH(QString, entry);
        QFETCH(base::SharedMediaType, kind);
        static qint32 next = 700;
        base::ContextModel* model = m_rig.active()->model();
        // A new user per row gives a chat with no shared media in it, so the rows expected below
        // do not depend on messages from another test.
        base::CVUser* user = addUser(model, ++next, QStringLiteral("Newcomer"), true);
        gui::UiFacade::instance()->showPeerInfo(user, true);
        // Kept for the comparison at the end: the overview must show this very history object, not
        // just one for an equal peer.
        base::History* history = model->history(user->peerId(), false);
        QVERIFY(history);
        gui::ProfileContent* content = profileView()->content();
        QVERIFY(content);
        QVERIFY(content->mediaSection()->isVisibleTo(content));
        QStringList shown;
        gui::AbstractButton* button = nullptr;
        // One pass does two things: it collects the names of the shown items in order and
        // remembers the button of the wanted one. The list is then compared whole, so an
        // additional, missing or moved item fails even if the wanted button was found.
        for (const auto& item : content->mediaSection()->items()) {
            if (item->isShown()) {
                shown.append(item->widget()->accessibleName());
                if (item->widget()->accessibleName() == entry) {
                    button = item->widget();
                }
            }
        }
        QCOMPARE(shown, (QStringList{"Files", "Photos", "Voice messages", "Web links", "Contacts",
                                     "Giphy GIFs", "Geo points"}));
        // Still null when the wanted entry is hidden or named differently, so it is checked before
        // the click.
        QVERIFY(button);
        click(button);
        gui::MainScreen* screen = mainScreen();
        QTRY_COMPARE(screen->currentViewId(), gui::ViewId::MediaOverview);
        auto* overview = qobject_cast<gui::MediaOverviewView*>(screen->view(gui::ViewId::MediaOverview));
        QVERIFY(overview);
        QCOMPARE(overview->history(), history);
        QCOMPARE(screen->visibleMediaOverviewKind(), kind);
    }

    // A regular member leaving a channel that is not among the dialogs still asks the server.
    void leavingAChannelOutsideTheDialogs()
    {
        base::CVChannel* channel = addChannel(m_rig.active()->model(), 451, 1, true);
        // The precondition of the case: without a history the channel is not among the dialogs,
        // and leaving cannot rely on one being there.
        QVERIFY(channel->history() == nullptr);
        gui::UiFacade::instance()->showPeerInfo(channel, true);
        auto* content = qobject_cast<gui::ChannelProfileContent*>(profileView()->content());
        QVERIFY(content);
        content->showActionsMenu();
        gui::ContextMenu* menu = content->actionsMenu();
        QCOMPARE(menuTexts(menu), QStringList{"Leave channel"});
        const int mark = m_rig.mark();
        menu->activate(0);
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(openDialog()));
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        QCOMPARE(box->text(), QStringLiteral("Are you sure, you want to leave channel \"Channel 451\"?"));
        click(box->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(tl::conversation::TLPDeleteConversation::TypeId, 1, mark));
    }

    // A name with an inline command of its own stands in the question as it is.
    void aNameShowsAsItStands_data() { commandvalues::addRows(); }

    void aNameShowsAsItStands()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, words);
        static qint32 id = 700;
        base::CVUser* user = addUser(m_rig.active()->model(), ++id, value, false);
        gui::UiFacade::instance()->showPeerInfo(user, false);
        auto* content = qobject_cast<gui::UserProfileContent*>(profileView()->content());
        QVERIFY(content);
        content->showActionsMenu();
        gui::ContextMenu* menu = content->actionsMenu();
        // Found by text because its position depends on the user's menu. indexOf gives -1 when the
        // entry is absent, and also when the menu is null, as menuTexts then returns an empty
        // list; the check below thus also protects the use of menu.
        const int row = int(menuTexts(menu).indexOf(QStringLiteral("Share your contact info")));
        QVERIFY(row >= 0);
        menu->activate(row);
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(openDialog()));
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        commandvalues::verifyShownAsItStands(box, words);
        click(box->holder()->cancelButton());
        // The next row looks for a message box through openDialog() too. Without this wait it
        // could find this one, still closing, and check the wrong name.
        QTRY_VERIFY(openDialog() == nullptr);
    }

    // A group chat's buttons and its members follow the user's rights in it.
    void chatFollowsTheRights_data()
    {
        QTest::addColumn<qint32>("role");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<bool>("democracy");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<bool>("members");
        QTest::addColumn<bool>("historyBox");
        QTest::newRow("creator") << 6 << false << false << ""
                                 << "ADD MEMBERS"
                                 << "SET PHOTO" << true << true;
        // This row and the next differ in democracy alone: the same regular member gains both
        // buttons when the group is democratic, but the last settings item stays with the creator.
        QTest::newRow("regular") << 1 << false << false << ""
                                 << ""
                                 << "" << true << false;
        QTest::newRow("democratic member") << 1 << false << true << ""
                                           << "ADD MEMBERS"
                                           << "SET PHOTO" << true << false;
        // This row and the next differ in the token alone: a private group offers the join once a
        // token is known. The public group in the last row needs none, and it is the one outsider
        // row where the members are shown.
        QTest::newRow("outsider, private, no token") << 0 << false << false << ""
                                                     << ""
                                                     << "" << false << false;
        QTest::newRow("outsider, private, token") << 0 << false << false << "t0k"
                                                  << "JOIN GROUP"
                                                  << "" << false << false;
        QTest::newRow("outsider, public") << 0 << true << false << ""
                                          << "JOIN GROUP"
                                          << "" << true << false;
    }

    void chatFollowsTheRights()
    {
        QFETCH(qint32, role);
        QFETCH(bool, isPublic);
        QFETCH(bool, democracy);
        QFETCH(QString, token);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(bool, members);
        QFETCH(bool, historyBox);
        // As the function runs once per row, the static counter gives the six rows groups 501 to
        // 506, each with its own role and token.
        static qint32 next = 500;
        base::CVChat* chat = addChat(m_rig.active()->model(), ++next, role, isPublic, democracy, token);
        gui::UiFacade::instance()->showPeerInfo(chat, true);
        gui::ProfileView* view = profileView();
        QVERIFY(view);
        QCOMPARE(view->titlebar()->title(), QStringLiteral("Group Info"));
        auto* content = qobject_cast<gui::ChatProfileContent*>(view->content());
        QVERIFY(content);
        QCOMPARE(shownText(content->primaryButton()), primary);
        QCOMPARE(shownText(content->secondaryButton()), secondary);
        QCOMPARE(content->membersSection()->isVisibleTo(content), members);
        // The item is taken by position: it is the last of the settings section, so an item
        // appended after it would be tested in its place.
        QCOMPARE(content->settingsSection()->items().last()->isShown(), historyBox);
    }

    // An administrator of a channel opens its members from the status line to look at them:
    // "Members" with nothing to pick or save, the members with their roles; a click on one opens
    // that member's profile and closes the dialog.
    void statusLineShowsTheChannelsMembers()
    {
        base::ContextModel* model = m_rig.active()->model();
        base::CVChannel* channel = addChannel(model, 471, 2, true);
        // The members are put into the local channel directly, one per role, so that the dialog
        // has both kinds of row to show.
        channel->addMember(m_colleague, base::CVConversationPeer::Admin, false);
        channel->addMember(m_stranger, base::CVConversationPeer::Regular, false);
        gui::UiFacade::instance()->showPeerInfo(channel, true);
        auto* content = qobject_cast<gui::ChannelProfileContent*>(profileView()->content());
        QVERIFY(content);
        const int mark = m_rig.mark();
        click(content->statusButton());
        QTRY_VERIFY(qobject_cast<gui::ConversationMembersDialog*>(openDialog()));
        auto* dialog = qobject_cast<gui::ConversationMembersDialog*>(openDialog());
        QVERIFY(!dialog->isAddMode());
        QCOMPARE(dialog->title(), QStringLiteral("Members"));
        QVERIFY(!dialog->holder()->acceptButton()->isVisibleTo(dialog->holder()));
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetFullConversation::TypeId, 1, mark));
        gui::ListView* view = dialog->list()->listView();
        const QAbstractItemModel* rows = view->model();
        // Two rows for the two members added above; the participant count of 3 that addChannel
        // writes into the channel plays no part in it.
        QCOMPARE(rows->rowCount(), 2);
        const QModelIndex colleague = rowWith(rows, ModelUsers::UserIdRole, qint64(31));
        const QModelIndex stranger = rowWith(rows, ModelUsers::UserIdRole, qint64(32));
        QVERIFY(colleague.isValid() && stranger.isValid());
        QVERIFY(colleague.data(ModelUsers::AdminRole).toBool());
        QVERIFY(!stranger.data(ModelUsers::AdminRole).toBool());
        // Item views put off their layout until the event loop runs, and visualRect gives useful
        // positions only after it. Forcing it here makes the click point below valid.
        view->doItemsLayout();
        const QPoint at = view->visualRect(stranger).center();
        // Events made by QTest do not move the real pointer over the list, while underMouse()
        // reads just this attribute. Setting it makes the view behave as if hovered.
        view->setAttribute(Qt::WA_UnderMouse, true);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // Read straight after the click, before the event loop gets to run: the next line waits
        // for the dialog to close, and after that its pointer must not be used.
        QVERIFY(dialog->list()->selection().isEmpty());
        QTRY_VERIFY(openDialog() == nullptr);
        auto* shown = qobject_cast<gui::UserProfileContent*>(profileView()->content());
        QVERIFY(shown);
        QCOMPARE(shown->peer(), m_stranger);
    }

    void anonymousMemberRemoval_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    // An administrator's "Remove" on a member's row of an anonymous chat asks first; "Yes" sends
    // the removal of that member of that chat to the server, "No" sends nothing.
    void anonymousMemberRemoval()
    {
        QFETCH(bool, confirmed);
        // The ids are wider than 32 bits, so cutting one short anywhere on the way to the server
        // shows up in the comparisons at the end. The first chat is 0x500000101, which would
        // shrink to 0x101, that is 257.
        static qint64 next = 0x500000100LL;
        const qint64 chatId = ++next;
        // Both member ids derive from the chat's, so each row has its own pair: chat 21474836737
        // gives 214748367370 for the user and 214748367371 for the guest.
        const qint64 self = chatId * 10;
        const qint64 guest = self + 1;
        base::ContextModel* model = m_rig.active()->model();
        auto object = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
        object->id = chatId;
        object->title = QStringLiteral("Visit");
        // The user's right to remove members is stated twice, here as the role in the chat and
        // below in the user's own participant entry; the two must agree.
        object->role = tl::Ptr<tl::TL_roleAdmin>::create();
        object->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
        object->token = QStringLiteral("tok");
        object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        object->participantsCount = 2;
        object->version = 1;
        object->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        base::anonymous::CVAnonymousChat* chat = model->addAnonymousChat(object);
        QVERIFY(chat);
        QList<tl::Ptr<tl::anonymous::TLAnonymousUser>> users;
        for (const auto& [id, name] :
             {std::pair{self, QStringLiteral("Doctor")}, std::pair{guest, QStringLiteral("Guest Visitor")}}) {
            auto user = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
            user->id = id;
            user->name = name;
            user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
            users.append(user);
        }
        // The users go into the model before the participants, which carry ids alone. The members
        // then have a known user with a name behind them, which the row search and the question's
        // text both need.
        model->addAnonymousUsers(users);
        chat->setParticipants({anonymousMember(self, true, true), anonymousMember(guest, false, false)});
        gui::UiFacade::instance()->showPeerInfo(chat, true);
        auto* content = qobject_cast<gui::AnonymousChatProfileContent*>(profileView()->content());
        QVERIFY(content);
        gui::AnonymousChatMembersSection* section = content->membersSection();
        QTRY_VERIFY(section->list()->isVisibleTo(content));
        gui::ListView* view = section->list();
        view->doItemsLayout();
        const QAbstractItemModel* rows = view->model();
        QModelIndex row;
        for (int r = 0; r < rows->rowCount(); ++r) {
            // The role hands the user over as a bare void*, and static_cast cannot check it. It is
            // correct as long as ParticipantRole holds a pointer to exactly this class. A row
            // without a user is skipped by the null test.
            const auto* user = static_cast<base::anonymous::CVAnonymousUser*>(
                rows->index(r, 0).data(ModelAnonymousChatParticipants::ParticipantRole).value<void*>());
            if (user != nullptr && user->id() == guest) {
                row = rows->index(r, 0);
            }
        }
        QVERIFY(row.isValid());
        QStyleOptionViewItem option;
        option.rect = view->visualRect(row);
        // The remove button is not a widget but an area painted by the delegate. Its place is
        // worked out from the row's rectangle, the one field set in the option, and the result is
        // in the viewport's coordinates, where the mouse events are sent.
        const QPoint button = section->delegate()->actionRect(option).center();
        view->setAttribute(Qt::WA_UnderMouse, true);
        QTest::mouseMove(view->viewport(), button);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button);
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(openDialog()));
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        QCOMPARE(box->text(), QStringLiteral("Remove Guest Visitor from the conversation?"));
        // Taken with the question already open, so just what the answer sends is counted.
        const int mark = m_rig.mark();
        click(confirmed ? box->holder()->acceptButton() : box->holder()->cancelButton());
        QTRY_VERIFY(openDialog() == nullptr);
        const quint32 removal = tl::anonymous::TLPDeleteAnonymousConversationUsers::TypeId;
        if (!confirmed) {
            // That nothing arrived means little if asked at once, since a request could still be
            // on its way. The fence comes first so that the look at the arrivals is conclusive.
            QVERIFY(m_rig.fence());
            QVERIFY(m_rig.arrived(removal, mark).isEmpty());
            return;
        }
        QVERIFY(m_rig.waitFor(removal, 1, mark));
        // Waiting for the type shows that a removal was sent, not whose. The body is therefore
        // read back into a request, and the conversion to an anonymous chat's peer gives null if
        // another kind of peer was named.
        tl::anonymous::TLPDeleteAnonymousConversationUsers request;
        tl::server::read(*m_rig.arrived(removal, mark).first().body, request);
        const auto* peer = request.peer ? request.peer->asInputPeerAnonymousChat() : nullptr;
        QVERIFY(peer);
        QCOMPARE(qint64(peer->anonChatId), chatId);
        // The size is checked before first() is read, and it also shows that the guest alone is
        // removed and not the user too.
        QCOMPARE(request.userIds.size(), 1);
        QCOMPARE(qint64(request.userIds.first()), guest);
    }

    // An invitation link to a group whose profile already shows turns that profile's button into
    // the join, which takes the link's token.
    void anInvitationOffersTheJoinOnTheShownProfile()
    {
        base::CVChat* chat = addChat(m_rig.active()->model(), 601, 0, false, false, QString());
        gui::UiFacade::instance()->showPeerInfo(chat, true);
        auto* content = qobject_cast<gui::ChatProfileContent*>(profileView()->content());
        QVERIFY(content);
        QCOMPARE(shownText(content->primaryButton()), QString());
        // The same id 601 makes the answer apply to the group already on show. No token is set in
        // it, and the group was created with an empty one, so the token found in the join request
        // must come from the link passed to getInvitationInfo.
        auto outsider = tl::Ptr<tl::TL_chatPrivate>::create();
        outsider->id = 601;
        outsider->title = QStringLiteral("Group 601");
        outsider->role = devserver::schemaRole(0);
        outsider->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        outsider->participantsCount = 2;
        outsider->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
        outsider->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        auto info = tl::Ptr<tl::conversation::TL_invitationInfoChat>::create();
        info->chat = outsider;
        // Both answers are put in place before the request goes out, since the reply to the
        // invitation is what brings the button up.
        m_rig.fixtures->answer(tl::conversation::TLPGetInvitationInfo::TypeId, info);
        m_rig.fixtures->answer(tl::conversation::TLPJoinConversation::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        m_rig.active()->apiWrapper()->getInvitationInfo(QStringLiteral("t0k601"));
        // Looks the content up again on each call, because the profile may replace it when the
        // answer arrives; the content pointer from the start of the test could then point to a
        // deleted object.
        const auto primary = [] {
            auto* shown = qobject_cast<gui::ChatProfileContent*>(profileView()->content());
            return shown != nullptr ? shown->primaryButton() : nullptr;
        };
        // The macro evaluates the expression again and again until it matches, so a moment without
        // content has to count as an empty text and not crash. It allows 15 seconds where the
        // plain QTRY macros give up after 5.
        QTRY_COMPARE_WITH_TIMEOUT(primary() != nullptr ? shownText(primary()) : QString(),
                                  QStringLiteral("JOIN GROUP"), 15000);
        const int mark = m_rig.mark();
        click(primary());
        QVERIFY(m_rig.waitFor(tl::conversation::TLPJoinConversation::TypeId, 1, mark));
        // Looks for the token in the raw bytes of the request: that a join was sent does not yet
        // show that it carries the link's token.
        QVERIFY(
            ApiRig::bytesOf(m_rig.arrived(tl::conversation::TLPJoinConversation::TypeId, mark).first(), 32)
                .contains("t0k601"));
    }

private:
    // Members are destroyed in reverse order, so the startup steps go before the rig, the same
    // order in which cleanupTestCase takes the windows down before it stops the rig.
    ApiRig m_rig;
    DefaultStartupSteps m_steps;
    // Obtained from the model through addUser and not deleted here. Both are set at the end of
    // initTestCase and stay the same for all tests, which compare shown peers with them by
    // address.
    base::CVUser* m_colleague = nullptr;
    base::CVUser* m_stranger = nullptr;
};

QTEST_MAIN(TestProfileView)
#include "tst_profileview.moc"
