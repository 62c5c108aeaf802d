// The calls the chat view starts: the title bar's call buttons, the conference calls menu and the
// join-call bar of a chat whose conference runs.
#include "base/calls/videocapture.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/conferencecall.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/calls/dialogs/screensharingdialogcontent.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/conferencecallsmenu.h"
#include "gui/history/historyview.h"
#include "gui/meetings/conferencecallinitiationdialog.h"
#include "gui/meetings/createscheduledcalldialog.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/menutoolboxitem.h"
#include "gui/widgets/radiobutton.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/accessibleevents.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/callpreferenceslayout.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/core/tlptr.h"

#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using base::History;
using base::PeerId;

namespace {

// Requests record a peer as type and id: this user appears as "0:5", the chats below as "1:40" and
// "1:41".
constexpr qint32 UserId = 5;
constexpr qint32 MemberChatId = 40;
// A chat apart from MemberChatId because the role decides the menu: only the creator is expected
// to see "Broadcasting".
constexpr qint32 OwnChatId = 41;

// The smallest page the main screen's page factory can hand out: it adds nothing to its base but
// the id it answers to.
class ChatsPage : public MainScreenPage
{
public:
    using MainScreenPage::MainScreenPage;
    PageId pageId() const override { return PageId::Chats; }
};

// The title bar seam with nothing on it: the test presses its buttons by their signals.
class SignalTitleBar : public AbstractHistoryTitleBar
{
public:
    using AbstractHistoryTitleBar::AbstractHistoryTitleBar;
    // The view may call these at will; the overrides keep no state, so whatever a test sees comes
    // from the signals it emits.
    void refresh() override {}
    void setBackButtonVisible(bool) override {}
    void setAvatarShown(bool) override {}
    void setSearchChecked(bool) override {}
};

// Counts the Escape presses that reach the object it watches.
class EscapesSeen : public QObject
{
public:
    // Never reset, so a test that presses Escape several times under one filter expects a running
    // total.
    int count = 0;

protected:
    // Returning false lets the event travel on, so watching doesn't change what the receiver does
    // with the key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first, so the cast happens only for a key press. The result adds 0 or
        // 1, and the release that keyClick() sends as well isn't counted.
        count += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        return false;
    }
};

// The public chat fixture with its role replaced by the creator's; MemberChatId uses the same
// fixture unchanged.
tl::Ptr<tl::TL_chatPublic> ownChat(qint32 id)
{
    auto chat = fixtures::publicChat(id);
    chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    return chat;
}

} // namespace

// Each test opens a peer in a real main window, emits the title bar's signals or clicks a widget,
// and compares the text requests that the recording calls manager kept. The rig, its model and the
// window live for the whole run, so a test starts from what the previous one left: the menu's
// hover state, the shown peer, the conferences in the model. Only the calls manager and the camera
// probe are renewed around each test. The factories must be set before the first open(), which
// builds the window.
class TestHistoryViewCalls : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    AnimationClock m_clock;
    // Owned by the fixture: created in init(), deleted in cleanup(), null between tests.
    RecordingCallsManager* m_calls = nullptr;

    // Usable only once m_rig.start() has succeeded in initTestCase().
    base::ContextModel* model() { return m_rig.active()->model(); }

    // Shows the peer and returns the view that displays it, or null if any step failed, so each
    // caller verifies the result before using it.
    HistoryView* open(const PeerId& peer)
    {
        UiFacade* facade = UiFacade::instance();
        // Only the first call builds the window. Later ones reuse it, along with the view state
        // the earlier tests left.
        if (facade->mainWindow() == nullptr) {
            if (!facade->createMainWindow()) {
                return nullptr;
            }
            facade->mainWindow()->resize(900, 640);
            facade->mainWindow()->show();
        }
        History* history = model()->history(peer, true);
        history->addToDialogs();
        facade->showPeerHistory(history->peer());
        m_clock.settle();
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        // mainWindow() is null here if the window isn't a MainWindow, and the main screen may be
        // absent; both end as a failed check in the caller rather than a crash.
        if (window == nullptr || window->mainScreen() == nullptr) {
            return nullptr;
        }
        auto* view = qobject_cast<HistoryView*>(window->mainScreen()->view(ViewId::History));
        // Comparing the peers catches a view that still shows the previous test's chat; without it
        // the test would press buttons for the wrong peer.
        return view != nullptr && view->peer() == history->peer() ? view : nullptr;
    }

    // Reads each item's active flag, not its visibility on screen, so it works on a menu that
    // hasn't been opened. The texts keep the order of the menu's items.
    static QStringList shownItems(const ConferenceCallsMenu* menu)
    {
        QStringList texts;
        for (const MenuToolBoxItem* item : menu->items()) {
            if (item->isActive()) {
                texts.append(item->text());
            }
        }
        return texts;
    }

    // The queued peer updates delivered and the animations run.
    void settle()
    {
        // Posted events go first because handling them can start animations; in the reverse order
        // those would still be running on return.
        QCoreApplication::sendPostedEvents();
        m_clock.settle();
    }

    // What the calls manager was asked since the last look.
    QStringList asked() { return std::exchange(m_calls->calls, {}); }

private slots:
    // A failed check here makes Qt Test skip all the test functions. The rig has to start before
    // model() is used to add the peers.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        model()->addUser(fixtures::user(UserId), true);
        model()->addChat(fixtures::publicChat(MemberChatId));
        model()->addChat(ownChat(OwnChatId));
        // These factories are static and outlive this object's use of them, which is why
        // cleanupTestCase() replaces each with an empty one.
        HistoryView::setTitleBarFactory([](HistoryView* view) { return new SignalTitleBar(view); });
        MainScreen::setViewFactory(ViewId::History,
                                   [](MainScreen* screen) { return new HistoryView(screen); });
        MainScreen::setPageFactory(PageId::Chats, [](MainScreen* screen) { return new ChatsPage(screen); });
    }

    // Qt Test calls this before every data row too, so requests recorded in one row can't show up
    // in the next.
    void init() { m_calls = new RecordingCallsManager; }

    void cleanup()
    {
        delete m_calls;
        m_calls = nullptr;
        // Done here rather than in the test that sets the probe, because a failed check returns
        // early from the test while cleanup() still runs.
        base::setVideoCaptureProbe({});
    }

    void cleanupTestCase()
    {
        // The windows go first: their views point at peers of the rig's model, so the rig must
        // outlast them.
        UiFacade::instance()->destroyWindows();
        HistoryView::setTitleBarFactory({});
        MainScreen::setViewFactory(ViewId::History, {});
        MainScreen::setPageFactory(PageId::Chats, {});
        m_rig.stop();
    }

    // The type in the request follows the button: 0 for video, 1 for audio, 2 for screen sharing.
    // The source is -1 unless a window was chosen; the 77 in the last row is the sourceId the test
    // sends from the chooser.
    void callButtonsCallTheShownUser_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("request");
        QTest::newRow("video") << "video"
                               << "start call 0:5 type 0 source -1";
        QTest::newRow("audio") << "audio"
                               << "start call 0:5 type 1 source -1";
        QTest::newRow("screen sharing, the window chosen") << "screen"
                                                           << "start call 0:5 type 2 source 77";
    }

    void callButtonsCallTheShownUser()
    {
        QFETCH(QString, button);
        QFETCH(QString, request);
        HistoryView* view = open(PeerId(PeerId::User, UserId));
        QVERIFY(view);
        AbstractHistoryTitleBar* bar = view->titleBar();
        QVERIFY(bar);
        // The result is dropped on purpose: it empties the record, so the comparison below sees
        // only what the button caused.
        asked();
        if (button == "video") {
            emit bar->videoCallClicked();
        } else if (button == "audio") {
            emit bar->audioCallClicked();
        } else {
            emit bar->screenCallClicked();
            // Nothing is shared before the user chooses it.
            QCOMPARE(asked(), QStringList());
            // Found by type among the main window's children, since the view offers no way to
            // reach the dialog it opened.
            auto* chooser = UiFacade::instance()->mainWindow()->findChild<ScreenSharingDialog*>();
            QVERIFY(chooser != nullptr);
            rtclib::DesktopCaptureSourceId window;
            window.kind = 1;
            window.sourceId = 77;
            // Stands for the user's choice: the signal is emitted directly, so no real window has
            // to be listed or captured.
            emit chooser->content()->sourceSelected(window);
        }
        // The whole list is compared, so a request sent twice fails as surely as a missing one.
        QCOMPARE(asked(), QStringList{request});
    }

    // Both signals are emitted before the single check; an empty record shows that neither started
    // a call.
    void aChatIsNotCalledOneToOne()
    {
        HistoryView* view = open(PeerId(PeerId::Chat, MemberChatId));
        QVERIFY(view);
        asked();
        emit view->titleBar()->audioCallClicked();
        emit view->titleBar()->videoCallClicked();
        QCOMPARE(asked(), QStringList());
    }

    void conferenceMenuByRole_data()
    {
        QTest::addColumn<qint32>("chat");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("member") << MemberChatId << QStringList{"Video Conference", "Audio Conference"};
        QTest::newRow("creator") << OwnChatId
                                 << QStringList{"Video Conference", "Audio Conference", "Broadcasting"};
    }

    void conferenceMenuByRole()
    {
        QFETCH(qint32, chat);
        QFETCH(QStringList, items);
        HistoryView* view = open(PeerId(PeerId::Chat, chat));
        QVERIFY(view);
        ConferenceCallsMenu* menu = view->conferenceCallsMenu();
        // Checked before the menu is opened: the items must already suit the peer when the view
        // has switched to it.
        QCOMPARE(shownItems(menu), items);
        emit view->titleBar()->conferenceCallEntered();
        m_clock.settle();
        QVERIFY(menu->isVisible());
        // The menu hangs from the title bar's right end.
        QCOMPARE(menu->geometry().right(), view->width() - 6);
    }

    // With no active item there would be an empty menu to show, so even a click, which opens the
    // menu in a chat, must leave it hidden.
    void aUserOffersNoConferenceMenu()
    {
        HistoryView* view = open(PeerId(PeerId::User, UserId));
        QVERIFY(view);
        QCOMPARE(shownItems(view->conferenceCallsMenu()), QStringList());
        emit view->titleBar()->conferenceCallClicked();
        m_clock.settle();
        QVERIFY(!view->conferenceCallsMenu()->isVisible());
    }

    // Opened by the pointer resting on its button, the menu closes by Escape wherever the focus is
    // and stays closed while the pointer rests there; each opening after, by a click or the bus's
    // press, shows it anew, which the bus hears.
    void conferenceMenuClosesByEscapeAndEachOpeningIsAnnounced()
    {
        HistoryView* view = open(PeerId(PeerId::Chat, MemberChatId));
        QVERIFY(view);
        ConferenceCallsMenu* menu = view->conferenceCallsMenu();
        AccessibleEvents events;
        // Counts show events of the menu alone, since other widgets may send them too. The record
        // isn't cleared, so the count grows by one with each opening.
        const auto shownMenus = [&events, menu] {
            int count = 0;
            for (const AccessibleEvents::Sent& sent : events.of(QAccessible::ObjectShow)) {
                count += sent.object == menu ? 1 : 0;
            }
            return count;
        };
        emit view->titleBar()->conferenceCallEntered();
        settle();
        QVERIFY(menu->isVisible());
        QCOMPARE(shownMenus(), 1);
        // Each pass closes the previous opening and makes the next. In the pass with opening 2,
        // Escape closes the one made by hovering and the click makes the second, which brings the
        // count to 2.
        for (int opening = 2; opening <= 4; ++opening) {
            QWidget* focused = view->window()->focusWidget();
            // With no focus widget the window itself takes the keys, so the test doesn't depend on
            // where the focus happens to be.
            QWidget* receiver = focused != nullptr ? focused : view->window();
            // A new filter in each pass starts the count at 0; the three presses must then leave
            // it at 0, 1 and 2.
            EscapesSeen seen;
            receiver->installEventFilter(&seen);
            QTest::keyClick(receiver, Qt::Key_Escape);
            // The open menu takes the first press before it reaches the focused widget.
            QCOMPARE(seen.count, 0);
            // A second Escape while the menu fades out is the composer's again.
            QTest::keyClick(receiver, Qt::Key_Escape);
            QCOMPARE(seen.count, 1);
            settle();
            // The message names opening - 1 because the menu that should have closed belongs to
            // the opening before this pass's click.
            QVERIFY2(!menu->isVisible(), qPrintable(QStringLiteral("opening %1").arg(opening - 1)));
            // Once it has hidden, the menu keeps no hold on Escape.
            QTest::keyClick(receiver, Qt::Key_Escape);
            QCOMPARE(seen.count, 2);
            receiver->removeEventFilter(&seen);
            // The pointer still rests on the button: a hover seen again opens nothing.
            emit view->titleBar()->conferenceCallEntered();
            settle();
            QVERIFY(!menu->isVisible());
            emit view->titleBar()->conferenceCallClicked();
            settle();
            QVERIFY(menu->isVisible());
            QCOMPARE(shownMenus(), opening);
        }
        // Opened again while it fades out, it shows anew too.
        menu->hideAfter(0);
        // A short tick instead of settle() leaves the fade unfinished, so the click meets a menu
        // that is still visible but on its way out.
        m_clock.tick(50);
        emit view->titleBar()->conferenceCallClicked();
        settle();
        QVERIFY(menu->isVisible());
        // One opening by hover, three by clicks in the loop and this one make 5.
        QCOMPARE(shownMenus(), 5);
        // Once the pointer left, resting on the button opens it again.
        emit view->titleBar()->conferenceCallLeaved();
        // Leaving the button only starts a timer; hideAfter(0) below spares the test the wait.
        QVERIFY(menu->isHideTimerActive());
        menu->hideAfter(0);
        settle();
        QVERIFY(!menu->isVisible());
        emit view->titleBar()->conferenceCallEntered();
        settle();
        QVERIFY(menu->isVisible());
        // The window is shared, so the menu is closed again for the next test.
        menu->hideAfter(0);
        settle();
    }

    // Opened by the bus's press while the pointer is elsewhere, the menu closed by Escape opens
    // again as soon as the pointer comes to rest on its button.
    void anEscapeWithThePointerElsewhereKeepsTheHover()
    {
        HistoryView* view = open(PeerId(PeerId::Chat, MemberChatId));
        QVERIFY(view);
        ConferenceCallsMenu* menu = view->conferenceCallsMenu();
        // The view is shared and the previous test ended with the pointer on the button, so
        // leaving it first puts the pointer elsewhere.
        emit view->titleBar()->conferenceCallLeaved();
        settle();
        emit view->titleBar()->conferenceCallClicked();
        settle();
        QVERIFY(menu->isVisible());
        QWidget* focused = view->window()->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : view->window(), Qt::Key_Escape);
        settle();
        QVERIFY(!menu->isVisible());
        // A single hover is enough here; after an Escape pressed with the pointer on the button,
        // the same signal would have opened nothing.
        emit view->titleBar()->conferenceCallEntered();
        settle();
        QVERIFY(menu->isVisible());
        menu->hideAfter(0);
        settle();
    }

    // Only the video rows expect the dialog. The audio row has a camera available and still
    // expects "camera 0", so the probe alone doesn't turn it on. Choosing moderated changes two
    // fields of the video request: kind 0 becomes 1 and speak 0 becomes 1.
    void conferenceMenuStartsTheChosenKind_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("moderated");
        QTest::addColumn<QString>("request");
        // Gives "start conference 1:41 ", the start of every row's expected request.
        const QString chat = QStringLiteral("start conference 1:%1 ").arg(OwnChatId);
        // The creator of the chat chooses the call's type first; "Start" takes what the dialog offers
        // (its camera choice follows the program's camera check).
        QTest::newRow("video, no camera") << int(ConferenceCallsMenu::VideoConference) << false << true
                                          << false << chat + "kind 0 video 1 speak 0 camera 0";
        QTest::newRow("video with a camera") << int(ConferenceCallsMenu::VideoConference) << true << true
                                             << false << chat + "kind 0 video 1 speak 0 camera 1";
        QTest::newRow("video, moderated chosen") << int(ConferenceCallsMenu::VideoConference) << true << true
                                                 << true << chat + "kind 1 video 1 speak 1 camera 1";
        QTest::newRow("audio, camera off") << int(ConferenceCallsMenu::AudioConference) << true << false
                                           << false << chat + "kind 0 video 0 speak 1 camera 0";
        QTest::newRow("broadcast with a camera") << int(ConferenceCallsMenu::Broadcasting) << true << false
                                                 << false << chat + "kind 2 video 1 speak 0 camera 1";
        QTest::newRow("broadcast, no camera") << int(ConferenceCallsMenu::Broadcasting) << false << false
                                              << false << chat + "kind 2 video 1 speak 0 camera 0";
    }

    void conferenceMenuStartsTheChosenKind()
    {
        QFETCH(int, item);
        QFETCH(bool, camera);
        QFETCH(bool, asks);
        QFETCH(bool, moderated);
        QFETCH(QString, request);
        // Set before the item is chosen, as the dialog's camera choice follows it. The lambda
        // keeps its own copy of the value because the probe stays installed after this function
        // returns, until cleanup().
        base::setVideoCaptureProbe([camera] { return camera; });
        HistoryView* view = open(PeerId(PeerId::Chat, OwnChatId));
        QVERIFY(view);
        asked();
        emit view->conferenceCallsMenu()->itemSelected(item);
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        // A missing layer, a missing holder or a dialog of another type all end as a null dialog,
        // so the rows that expect none pass through the same lookup.
        DialogHolder* holder =
            window->overlayLayer() != nullptr ? window->overlayLayer()->openHolder() : nullptr;
        auto* dialog =
            holder != nullptr ? qobject_cast<ConferenceCallInitiationDialog*>(holder->dialog()) : nullptr;
        // Works both ways: it fails when an expected dialog is missing and when an unexpected one
        // appears.
        QCOMPARE(dialog != nullptr, asks);
        if (dialog != nullptr) {
            // Choosing the item must not start the call while the dialog still waits for an
            // answer.
            QVERIFY(asked().isEmpty());
            // Both kinds of call are offered where they are seen, and chosen by a press.
            ConferenceCallParamsWidget* preferences = dialog->preferences();
            // isVisibleTo() asks whether the button would show if the preferences were shown, so
            // the state of the widgets around them doesn't matter.
            const bool offered = preferences->moderatedButton()->isVisibleTo(preferences);
            QString fault = callpreferences::layoutFault(*preferences, *dialog);
            widgetfixture::saveScreenshot(widgetfixture::render(*dialog), QStringLiteral("call-preferences"));
            if (moderated) {
                QTest::mouseClick(preferences->moderatedButton(), Qt::LeftButton);
                // Checked again because the press may change the layout; a fault from either state
                // ends up in the same text.
                fault += callpreferences::layoutFault(*preferences, *dialog);
            }
            // The dialog is applied and finished before its results are verified: a failed check
            // returns at once and would leave the dialog open for the following rows.
            const bool applied = dialog->apply();
            dialog->finish();
            QVERIFY(offered);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QVERIFY(applied);
        }
        QCOMPARE(asked(), QStringList{request});
    }

    // The title bar's scheduled-call button asks for the call's title and start.
    void scheduledCallButtonOpensItsDialog()
    {
        HistoryView* view = open(PeerId(PeerId::User, UserId));
        QVERIFY(view);
        emit view->titleBar()->scheduledCallClicked();
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        DialogHolder* holder =
            window->overlayLayer() != nullptr ? window->overlayLayer()->openHolder() : nullptr;
        QVERIFY(holder != nullptr);
        QVERIFY(qobject_cast<CreateScheduledCallDialog*>(holder->dialog()) != nullptr);
        QCOMPARE(holder->dialog()->title(), QStringLiteral("Schedule a call"));
        // Closes the dialog in the shared window so that later tests don't find it open.
        holder->dialog()->finish();
    }

    // Takes one chat through a sequence in which each step relies on the one before: conference
    // 77, a call elsewhere, broadcast 78, removal, then conference 79.
    void joinCallBar()
    {
        const PeerId chat(PeerId::Chat, MemberChatId);
        HistoryView* view = open(chat);
        QVERIFY(view);
        FlatButton* bar = view->joinCallBar();
        // Holds only while no earlier test has added a conference to this chat.
        QVERIFY(bar->isHidden());

        model()->addConferenceCall(chat, 77, {}, base::ConferenceCallType(0, true, true));
        settle();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("Click to join conference"));
        // It takes the place below the title bar.
        QCOMPARE(bar->geometry(), QRect(1, view->titleRect().bottom() + 2, view->width() - 1, 38));

        // A running call takes it away; the end of the call brings it back.
        m_calls->setCall(0, PeerId(PeerId::User, UserId), 5, CallStates::CONNECTING);
        // Checked without settle(), so the bar must hide at once when the call begins; its return
        // below may wait for queued updates.
        QVERIFY(bar->isHidden());
        m_calls->setCallState(CallStates::INACTIVE);
        settle();
        QVERIFY(bar->isVisible());

        // A broadcast is joined at once.
        model()->addConferenceCall(chat, 78, {}, base::ConferenceCallType(2, true, false));
        settle();
        // The new entry for the same chat replaces the text: type 2 reads as a broadcast where
        // type 0 read as a conference.
        QCOMPARE(bar->text(), QStringLiteral("Click to join broadcasting"));
        asked();
        QTest::mouseClick(bar, Qt::LeftButton);
        // The request names the chat and the call, "1:40/78"; a single entry shows that no
        // question or preparation came first.
        QCOMPARE(asked(), QStringList{QStringLiteral("join 1:%1/78 mute 0").arg(MemberChatId)});
        QVERIFY(bar->isHidden());

        // Clears the broadcast, so that the bar's next appearance can only come from conference
        // 79.
        model()->removeConferenceCall(chat);
        settle();
        QVERIFY(bar->isHidden());

        // Any other conference opens the call screen's join page and is only prepared there.
        model()->addConferenceCall(chat, 79, {}, base::ConferenceCallType(0, true, true));
        settle();
        QVERIFY(bar->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton);
        // "joinable" rather than "join": the click hands the call over, but nothing is joined
        // until the user confirms on the page.
        QCOMPARE(asked(), QStringList{QStringLiteral("joinable 79")});
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        QCOMPARE(window->currentScreenId(), ScreenId::Call);
        QCOMPARE(window->callScreen()->mode(), int(CallScreen::Join));
    }

    // The call is with user 5 while the view shows chat 40, so the change of peer can only come
    // from the end of the call.
    void theEndOfACallOpensItsChat()
    {
        HistoryView* view = open(PeerId(PeerId::Chat, MemberChatId));
        QVERIFY(view);
        m_calls->setCall(m_rig.active()->organizationId(), PeerId(PeerId::User, UserId), 9,
                         CallStates::ACTIVE);
        m_calls->setCallState(CallStates::INACTIVE);
        settle();
        // Guards the next line, which would otherwise follow a null pointer if the view had been
        // left without a peer.
        QVERIFY(view->peer() != nullptr);
        QCOMPARE(view->peer()->peerId(), PeerId(PeerId::User, UserId));
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared, which the state shared between tests relies on.
QTEST_MAIN(TestHistoryViewCalls)
#include "tst_historyviewcalls.moc"
