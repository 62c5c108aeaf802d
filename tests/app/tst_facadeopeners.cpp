// The facade's openers as the program reaches them: its own view and dialog registrations over a
// context signed in to the loopback back end.
#include "app/defaultstartupsteps.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvuser.h"
#include "gui/creation/organizationsdialog.h"
#include "gui/dialogs/aboutdialog.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/history/messageinput.h"
#include "gui/profile/profileview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/textinput.h"
#include "models/installcontextmodels.h"
#include "tests/app/programwindow.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemausers.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace cvd;

// The rig, the window and the user are made once and shared by all tests. Each test therefore puts
// up the main screen and the view it needs itself and does not count on what the one before left.
class TestFacadeOpeners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installContextModels();
        QVERIFY(m_rig.start());
        // Works on the rig's host, so it has to be gone before the rig stops: cleanupTestCase
        // resets it first, and the member order does the same on destruction.
        m_accounts = std::make_unique<base::AccountManager>(&m_rig.host);
        m_steps.applyStyle(1);
        QVERIFY(m_steps.createMainWindow());
        mainWindow()->resize(1000, 700);
        mainWindow()->show();
        m_peer = m_rig.active()->model()->addUser(schemaUser(5), true);
    }

    void cleanupTestCase()
    {
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        // Objects passed to deleteLater go only when their deferred deletion is delivered. Doing
        // it here lets the windows' objects go while the account manager and the context still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_accounts.reset();
        m_rig.stop();
    }

    // Where view is Placeholder the opener leaves the main screen's view alone and dialog names a
    // dialog in the overlay; otherwise dialog names the class of the view itself. The names come
    // from the meta-objects, so they follow a renamed class.
    void openers_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<gui::ViewId>("view");
        QTest::addColumn<QByteArray>("dialog");
        QTest::newRow("chat view") << "history view" << gui::ViewId::History
                                   << QByteArray(gui::HistoryView::staticMetaObject.className());
        QTest::newRow("profile") << "peer info" << gui::ViewId::Profile
                                 << QByteArray(gui::ProfileView::staticMetaObject.className());
        QTest::newRow("error") << "error happened" << gui::ViewId::Placeholder
                               << QByteArray(gui::MessageBox::staticMetaObject.className());
        QTest::newRow("about") << "about" << gui::ViewId::Placeholder
                               << QByteArray(gui::AboutDialog::staticMetaObject.className());
        QTest::newRow("organizations") << "organizations" << gui::ViewId::Placeholder
                                       << QByteArray(gui::OrganizationsDialog::staticMetaObject.className());
    }

    // Each opener reaches the view of the main screen or the dialog in the overlay that the
    // program registers for it.
    void openers()
    {
        QFETCH(QString, opener);
        QFETCH(gui::ViewId, view);
        QFETCH(QByteArray, dialog);
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        gui::MainScreen* screen = mainWindow()->mainScreen();
        QVERIFY(screen != nullptr);
        // Starts each row from the placeholder, so that a view left by the row before cannot pass
        // for the one this opener shows.
        screen->showView(gui::ViewId::Placeholder, false, false);
        if (opener == "history view") {
            facade->showHistoryView();
        } else if (opener == "peer info") {
            facade->showPeerInfo(m_peer, false);
        } else if (opener == "error happened") {
            facade->showErrorHappened();
        } else if (opener == "about") {
            facade->showAbout(cvd::gui::OutsideClick::Ignored);
        } else {
            facade->showOrganizationsDialog();
        }
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Main);
        QCOMPARE(screen->currentViewId(), view);
        QCOMPARE(facade->isHistoryShown(), view == gui::ViewId::History);
        // For "about" the row's view is Placeholder, so the open dialog is examined; for "peer
        // info" it is Profile, so the screen's own view is. The cast gives both branches one type.
        QObject* shown =
            view == gui::ViewId::Placeholder ? static_cast<QObject*>(openDialog()) : screen->view(view);
        QVERIFY(shown != nullptr);
        QCOMPARE(QByteArray(shown->metaObject()->className()), dialog);
        // The dialog is finished and deleted at once, or the next row would find it in the
        // overlay.
        if (gui::Dialog* box = openDialog()) {
            box->finish();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The chat the call screen took comes back with the main screen whole: with its title bar.
    void theChatComesBackAfterTheCall()
    {
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        facade->showPeerHistory(m_peer);
        auto* view = qobject_cast<gui::HistoryView*>(mainWindow()->mainScreen()->view(gui::ViewId::History));
        QVERIFY(view != nullptr);
        QCOMPARE(view->peer(), m_peer);
        QTRY_VERIFY(view->titleBar() != nullptr && view->titleBar()->isVisible());

        // The view object stays the same throughout and only its peer changes: null while the call
        // screen is up, m_peer again once the call is hidden. The test holds one pointer across
        // both switches and relies on that.
        facade->setCallGuiMode(CallGuiMode::Screen);
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Call);
        QCOMPARE(view->peer(), nullptr);
        facade->setCallGuiMode(CallGuiMode::Hidden);
        QCOMPARE(mainWindow()->currentScreenId(), ScreenId::Main);
        QCOMPARE(view->peer(), m_peer);
        QTRY_VERIFY(view->titleBar()->isVisible());
    }

    void tabFromTheComposerWalksTheScreen_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    // Tab (or Shift+Tab) from the chat's composer walks the whole main screen and comes back to
    // it: the rail, the chats list, the chat's title bar, its messages and the composer's buttons.
    void tabFromTheComposerWalksTheScreen()
    {
        QFETCH(bool, backwards);
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        facade->showPeerHistory(m_peer);
        gui::MainScreen* screen = mainWindow()->mainScreen();
        auto* view = qobject_cast<gui::HistoryView*>(screen->view(gui::ViewId::History));
        QVERIFY(view != nullptr);
        QTRY_VERIFY(view->titleBar() != nullptr && view->titleBar()->isVisible());
        // Only the active window has a focus widget for the application; without this, setFocus
        // would not reach QApplication::focusWidget().
        QApplication::setActiveWindow(mainWindow());
        auto* composer = qobject_cast<gui::MessageInput*>(view->messageInput());
        QVERIFY(composer != nullptr);
        gui::TextInput* input = composer->textInput();
        QTRY_VERIFY(input->isVisible());
        input->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QStringList met;
        // The bound ends the walk when focus gets stuck or circles without the composer; the check
        // after the loop then fails and lists the names met.
        for (int press = 0; press < 100; ++press) {
            // The key goes to whatever has the focus now, since each press moves it on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = QApplication::focusWidget();
            if (now == input) {
                break;
            }
            met.append(now != nullptr ? now->accessibleName() : QStringLiteral("none"));
        }
        QVERIFY2(QApplication::focusWidget() == input, qPrintable(met.join(", ")));
        // Only presence is checked, not order, so one list serves both directions.
        for (const char* control : {"Calls", "Chats", "Search", "Messages", "Attach", "Emoji", "Close"}) {
            QVERIFY2(met.contains(QLatin1String(control)),
                     qPrintable(QLatin1String(control) + QStringLiteral(" not in ") + met.join(", ")));
        }
    }

private:
    ApiRig m_rig;
    std::unique_ptr<base::AccountManager> m_accounts;
    DefaultStartupSteps m_steps;
    // Set in initTestCase from the context's model; the test never deletes it.
    base::CVUser* m_peer = nullptr;
};

QTEST_MAIN(TestFacadeOpeners)
#include "tst_facadeopeners.moc"
