// The home screen's openers as the program reaches them with the home screen switched on: its
// own screen, page, meeting and dialog registrations over a context signed in to the loopback
// back end.
#include "app/defaultstartupsteps.h"
#include "base/manager/accountmanager.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "devserver/demo/demoaccount.h"
#include "gui/creation/organizationsdialog.h"
#include "gui/meetings/createscheduledmeetingdialog.h"
#include "gui/meetings/startquickmeetingdialog.h"
#include "gui/screens/home/homescreen.h"
#include "gui/screens/home/homescreenmenu.h"
#include "gui/screens/home/homescreenmenuitem.h"
#include "gui/screens/home/homescreenorganizationbar.h"
#include "gui/screens/home/upcomingmeetingspanel.h"
#include "gui/screens/mainmenu.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/iconbuttonwithcounter.h"
#include "gui/widgets/textbutton.h"
#include "models/installcontextmodels.h"
#include "tests/app/programwindow.h"
#include "tests/base/api/apirig.h"
#include "tl/generated/conversation.h"
#include "tl/generated/organization.h"

#include <QTest>

#include <memory>

using namespace cvd;

// Lets a test column hold the optional page: QFETCH reads it back through QVariant, which needs
// the type declared.
Q_DECLARE_METATYPE(std::optional<cvd::gui::PageId>)

namespace {} // namespace

// One signed-in context and one window serve all tests; cleanup() closes the dialog a test leaves,
// and each test chooses its starting screen itself.
class TestHomeScreenOpeners : public QObject
{
    Q_OBJECT

    gui::HomeScreen* homeScreen() const
    {
        // Null when the window has no home screen yet or holds one of another class, which the
        // callers check first.
        return qobject_cast<gui::HomeScreen*>(mainWindow()->screen(ScreenId::Home));
    }

private slots:
    void initTestCase()
    {
        // Switched on before the models, the steps and the window are set up, so that all of them
        // are built with the home screen in place.
        config::overrideFeature(config::Feature::HomeScreen, true);
        installContextModels();
        QVERIFY(m_rig.start());
        m_accounts = std::make_unique<base::AccountManager>(&m_rig.host);
        // A registered member of the default organization, signed in to its context.
        const qint32 home = config::serverConfig().defaultOrganizationId;
        // The account's organization and the activated context share the id home; activating the
        // context comes after setAccount, so the registered membership is already set by then.
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 70;
        auto organization = devserver::DemoAccount::organization(home, "Home", false);
        organization->registrationState = tl::Ptr<tl::organization::TL_registrationStateRegistered>::create();
        account->joinedOrganizations.append(organization);
        m_accounts->setAccount(*account);
        m_rig.manager->activateContext(home, base::PeerId(), false);
        QVERIFY(base::activeContext() != nullptr);
        // The channels page asks for the listed channels: a refusal would put up its error box.
        m_rig.fixtures->answer(tl::conversation::TLPGetListedChannels::TypeId,
                               tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create());
        m_steps.applyStyle(1);
        QVERIFY(m_steps.createMainWindow());
        mainWindow()->resize(1000, 700);
        mainWindow()->show();
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of set-up: windows and their deferred deletions first,
        // then the account manager, then the rig whose host it uses.
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_accounts.reset();
        m_rig.stop();
        // An empty value rather than false: the override is taken away, not turned round.
        config::overrideFeature(config::Feature::HomeScreen, std::nullopt);
    }

    // Runs after each row, failed ones included. Rows that lead to a page check that no dialog is
    // open, so one left over from the row before would fail them.
    void cleanup()
    {
        if (gui::Dialog* dialog = openDialog()) {
            dialog->finish();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The main menu's "Home" leads from the main screen to the home screen the program registers.
    void theMainMenuLeadsHome()
    {
        gui::UiFacade::instance()->showScreen(ScreenId::Main);
        gui::MainMenu* menu = mainWindow()->mainScreen()->menu();
        // isVisibleTo asks whether the button would show with its menu, so the check does not
        // depend on the menu being on screen already.
        QVERIFY(menu->homeButton()->isVisibleTo(menu));
        click(menu->homeButton());
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Home);
        QVERIFY(homeScreen() != nullptr);
    }

    // An opener is a word with an optional index: "tile 3" is the fourth item of the menu, "action
    // 1" the second action of its first item. A row with a page expects the main screen on that
    // page; a row without one expects the named dialog over the home screen.
    void homeScreenOpeners_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<std::optional<gui::PageId>>("page");
        QTest::addColumn<QByteArray>("dialog");
        const QByteArray none;
        const QByteArray organizations(gui::OrganizationsDialog::staticMetaObject.className());
        const QByteArray scheduled(gui::CreateScheduledMeetingDialog::staticMetaObject.className());
        QTest::newRow("Meetings") << "tile 0" << std::optional(gui::PageId::Meetings) << none;
        QTest::newRow("Chats") << "tile 1" << std::optional(gui::PageId::Chats) << none;
        QTest::newRow("Calls") << "tile 2" << std::optional(gui::PageId::Calls) << none;
        QTest::newRow("Communities") << "tile 3" << std::optional<gui::PageId>() << organizations;
        QTest::newRow("Channels") << "tile 4" << std::optional(gui::PageId::Channels) << none;
        QTest::newRow("Contacts") << "tile 5" << std::optional(gui::PageId::Contacts) << none;
        QTest::newRow("Meet Now") << "action 0" << std::optional<gui::PageId>()
                                  << QByteArray(gui::StartQuickMeetingDialog::staticMetaObject.className());
        QTest::newRow("Schedule") << "action 1" << std::optional<gui::PageId>() << scheduled;
        QTest::newRow("settings") << "settings" << std::optional(gui::PageId::Settings) << none;
        QTest::newRow("click to change") << "organization" << std::optional<gui::PageId>() << organizations;
        QTest::newRow("Click to schedule") << "panel" << std::optional<gui::PageId>() << scheduled;
    }

    // Each of the home screen's controls reaches the main screen's page or the dialog the program
    // registers for it.
    void homeScreenOpeners()
    {
        QFETCH(QString, opener);
        QFETCH(std::optional<gui::PageId>, page);
        QFETCH(QByteArray, dialog);
        gui::UiFacade::instance()->showScreen(ScreenId::Home);
        gui::HomeScreen* home = homeScreen();
        QVERIFY(home != nullptr);
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Home);
        // The text after the first space as a number: "tile 4" gives 4. "settings" has no space,
        // which gives 0, and its branch does not use the index.
        const int index = opener.section(u' ', 1).toInt();
        if (opener.startsWith(QLatin1String("tile"))) {
            click(home->menu()->item(index)->iconButton());
        } else if (opener.startsWith(QLatin1String("action"))) {
            // Both actions hang on the first tile, Meetings. The callback is called directly,
            // without opening a menu, and the size is checked first because at() needs a valid
            // index.
            const gui::HomeScreenMenuItem* meetings = home->menu()->item(0);
            QVERIFY(meetings->actions().size() > index);
            meetings->actions().at(index).callback();
        } else if (opener == QLatin1String("settings")) {
            click(home->settingsButton());
        } else if (opener == QLatin1String("panel")) {
            const gui::UpcomingMeetingsPanel* panel = home->upcomingMeetings();
            QVERIFY(panel != nullptr);
            // The screen shows its children once it has slid in.
            QTRY_VERIFY(panel->isVisibleTo(home));
            QVERIFY(panel->scheduleButton()->isVisibleTo(panel));
            click(panel->scheduleButton());
        } else {
            click(home->organizationBar()->changeButton());
        }
        // A page replaces the home screen with the main screen and must bring no dialog with it;
        // the function ends here, so the empty dialog name is not compared.
        if (page) {
            QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Main);
            QCOMPARE(mainWindow()->mainScreen()->currentPageId(), page);
            QCOMPARE(openDialog(), nullptr);
            return;
        }
        // A dialog opens over the home screen, which stays current; the wait below allows for one
        // put up after the event loop has run.
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Home);
        QTRY_VERIFY(openDialog() != nullptr);
        QCOMPARE(QByteArray(openDialog()->metaObject()->className()), dialog);
    }

private:
    ApiRig m_rig;
    std::unique_ptr<base::AccountManager> m_accounts;
    DefaultStartupSteps m_steps;
};

QTEST_MAIN(TestHomeScreenOpeners)
#include "tst_homescreenopeners.moc"
