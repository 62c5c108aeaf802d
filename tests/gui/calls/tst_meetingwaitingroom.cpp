/*
 * Checks a meeting's waiting room from its layout to the call it leads into, and the ways in which
 * notices open the meetings and calls pages. The tests of layout and countdown build the widget by
 * itself and hand it a clock, so the machine's date plays no part. The others begin with
 * startSignedIn(), open screens through UiFacade and, where the server has to speak, push updates
 * into the rig's stream. Joins are read from the strings that m_calls records. The facade, the
 * feature overrides and the page factories are shared by the whole process, so cleanup() resets
 * them after each test.
 */
#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/scheduledcall.h"
#include "core/featureoverride.h"
#include "gui/calls/calljoinwidget.h"
#include "gui/calls/meetingcountdowntimer.h"
#include "gui/calls/meetingwaitingroomscreen.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/callspage.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/segmentedbutton.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tests/base/updates/userstreamrig.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/scheduledevents.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QDateTime>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Goes into the meetings as well as the updates; a conference's message can be tied to a meeting
// by this chat alone, so both sides must use the same value.
constexpr qint32 ChatId = 8;
constexpr qint64 MeetingId = 500;
constexpr int Gap = 16;

// 2027-03-01 09:05 local time.
qint64 nineOFive()
{
    // Without a time zone QDateTime takes local time, so the expected "01.03.2027, 09:05" matches
    // this moment wherever the test runs.
    return QDateTime(QDate(2027, 3, 1), QTime(9, 5)).toSecsSinceEpoch();
}

// Stands in for the application that UiFacade asks, with the lock as its one piece of state.
// unlock() agrees without clearing the flag, so a test that sets it relies on cleanup() to take it
// back.
class LockableApplication : public ShellApplication
{
public:
    bool isLocked() const override { return locked; }
    bool unlock(const QString&) override { return true; }
    void saveSettings(int) override {}
    void removePasscode() override {}
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override {}
    bool hasPasscode() const override { return false; }
    void lock() override { locked = true; }

    bool locked = false;
};

base::InvitationInfo invitation(const QString& title, qint64 start)
{
    tl::calls::scheduled::meeting::TL_invitationInfo info;
    info.title = title;
    info.meetingId = MeetingId;
    info.chatId = ChatId;
    // A start of 0 leaves startAt unset, which is how the rows without a start get an invitation
    // that names none.
    if (start != 0) {
        info.startAt = scheduledevents::at(start);
    }
    return base::InvitationInfo::fromMeetingInfo(QStringLiteral("token"), info);
}

// Wraps the creation of a conference the way the stream delivers it: an action inside a service
// message inside an update. It names the chat and the call but no meeting.
tl::Ptr<tl::updates::TLUserUpdate> conferenceStarted(qint64 callId)
{
    auto action = tl::Ptr<tl::TL_messageActionConferenceCallCreated>::create();
    action->callId = callId;
    auto creator = tl::Ptr<tl::calls::conference::TL_conferenceParticipantId>::create();
    creator->userId = 5;
    action->createdBy = creator;
    action->type = tl::Ptr<tl::calls::conference::TL_conferenceCallTypeBroadcast>::create();
    action->service = tl::Ptr<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
    auto message = tl::Ptr<tl::TL_messageService>::create();
    // Gives each call a message id of its own: 77 becomes 127 and 78 becomes 128, so a second
    // conference in the same test is a new message and not a repeat.
    message->id = int(50 + callId);
    message->fromId = schemaSender(5);
    message->toId = schemaPeer(base::PeerId(base::PeerId::Chat, ChatId));
    message->action = action;
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
    update->message = message;
    return update;
}

// Names the meeting and its chat but no call. For a meeting planned without a chat this is the
// update that ties it to the chat in which conferenceStarted() speaks.
tl::Ptr<tl::updates::TLUserUpdate> meetingStarted()
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateScheduledMeetingStarted>::create();
    update->scheduledMeetingId = MeetingId;
    update->chatId = ChatId;
    return update;
}

// Carries no chat, so the same update serves both rows of cancelledMeeting(); the outcome there
// depends on the meeting already in the model.
tl::Ptr<tl::updates::TLUserUpdate> meetingCancelled()
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateCancelScheduledMeeting>::create();
    update->scheduledMeetingId = MeetingId;
    update->userId = UserStreamRig::SelfId;
    update->title = QStringLiteral("weekly");
    return update;
}

} // namespace

// The waiting room of a meeting: what it shows, its countdown and when it leaves by itself; and
// the facade's other openers of meetings and scheduled calls.
class TestMeetingWaitingRoom : public QObject
{
    Q_OBJECT

private:
    // Handed to UiFacade by address once, in initTestCase(); as a member it lives as long as the
    // tests that reach it through the facade.
    LockableApplication m_app;
    // One recorder for all tests. Its list has to be emptied between them, or a "join " of one
    // data row would be counted in the next.
    RecordingCallsManager m_calls;
    // Made anew by startSignedIn(). It stays null in the tests that build their widget without a
    // signed-in client.
    std::unique_ptr<UserStreamRig> m_rig;

    // The signed-in client with the meeting's chat, a main window and the waiting room registered.
    MainWindow* startSignedIn()
    {
        m_rig = std::make_unique<UserStreamRig>();
        // Failures are told by a null result, because QVERIFY leaves just the function it stands
        // in and cannot be used in one that returns a value. Callers therefore check the window
        // first.
        if (!m_rig->start()) {
            return nullptr;
        }
        // Puts the chat into the model before any meeting or update refers to it.
        m_rig->model()->peerOrCreate(base::PeerId(base::PeerId::Chat, ChatId));
        if (!base::isActiveContext(m_rig->context())) {
            m_rig->manager()->activateContext(UserStreamRig::Organization, base::PeerId(), false);
        }
        if (!UiFacade::instance()->createMainWindow()) {
            return nullptr;
        }
        return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    }

    // Asks the window anew each time instead of keeping the pointer, as the window is destroyed
    // after each test. The window must not be null.
    MeetingWaitingRoomScreen* room(MainWindow* window)
    {
        return qobject_cast<MeetingWaitingRoomScreen*>(window->waitingRoomScreen());
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        installProgramRegistrations();
        UiFacade::instance()->setApplication(&m_app);
    }

    void cleanup()
    {
        // The order matters: windows first, then whatever waits for its deletion, and the rig
        // last, so that no widget outlives the context it was showing.
        UiFacade::instance()->destroyWindows();
        // Objects handed to deleteLater() would otherwise wait for an event loop and could still
        // be there when the rig goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.reset();
        m_calls.calls.clear();
        m_app.locked = false;
        // Removes the override altogether instead of setting it to false, so the next test gets
        // the feature's own value back. The empty factories below do the same for the pages.
        config::overrideFeature(config::Feature::Meetings, std::nullopt);
        MainScreen::setPageFactory(PageId::Calls, {});
        MainScreen::setPageFactory(PageId::Meetings, {});
        AnimationManager::instance()->stopAll();
    }

    // The title, the information line, the avatar's initials and the block they make.
    void filling_data()
    {
        QTest::addColumn<bool>("fromLink");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("initials");
        const QString info =
            QStringLiteral("The meeting will start on 01.03.2027, 09:05\nPlease join on time");
        QTest::newRow("meeting") << false << "weekly" << nineOFive() << info << "W";
        QTest::newRow("meeting without start") << false << "weekly" << qint64(0) << QString() << "W";
        // A lower-case letter outside ASCII: the initial must be turned into "Ö" as a whole
        // character, not as a byte.
        QTest::newRow("link") << true << "ötv" << nineOFive() << info << "Ö";
        // With no title to take a letter from, the avatar shows "?" while the start still fills
        // the information line.
        QTest::newRow("link without title") << true << QString() << nineOFive() << info << "?";
        QTest::newRow("link without title or start") << true << QString() << qint64(0) << QString() << "?";
    }

    void filling()
    {
        QFETCH(bool, fromLink);
        QFETCH(QString, title);
        QFETCH(qint64, start);
        QFETCH(QString, info);
        QFETCH(QString, initials);
        ContextFixture fixture;
        // The clock stands 60 seconds before the start, so a meeting with a start is always ahead.
        // The fixture is declared first because the screen holds a pointer to its context and must
        // go before it.
        MeetingWaitingRoomScreen screen(nullptr, &fixture.context, [] { return nineOFive() - 60; });
        screen.resize(1000, 700);
        if (fromLink) {
            screen.showInvitation(invitation(title, start));
        } else {
            auto object = scheduledevents::meetingObject(MeetingId, start);
            // The title is set on the schema object before the model takes it in, so the meeting
            // has it from the beginning.
            object->title = title;
            screen.showMeeting(fixture.model()->addScheduledMeeting(*object, false));
        }
        screen.show();
        QCOMPARE(screen.awaitedMeetingId(), MeetingId);
        QCOMPARE(screen.titleLabel()->text(), title);
        QCOMPARE(screen.infoLabel()->text(), info);
        QCOMPARE(screen.infoLabel()->isHidden(), info.isEmpty());
        QCOMPARE(screen.titleLabel()->isHidden(), title.isEmpty());
        QCOMPARE(screen.placeholderText(), initials);
        QCOMPARE(screen.countdown()->isCounting(), start != 0);

        // Hidden lines take no room: the block stays centred and the gaps close.
        const QRect avatar = screen.avatarRect();
        // Counted as 0 when hidden, since a hidden label still reports a height.
        const int titleHeight = title.isEmpty() ? 0 : screen.titleLabel()->height();
        const int infoHeight = info.isEmpty() ? 0 : screen.infoLabel()->height();
        const int countdownHeight = screen.countdown()->height();
        // The six gaps are two below the avatar, one between title and information and three above
        // the countdown: 6 * 16 = 96, taken off in all rows. With both lines hidden and a
        // countdown 90 high the avatar's top is (700 - 96 - 100 - 90) / 2 = 207, and its left edge
        // is at 450.
        QCOMPARE(avatar,
                 QRect((1000 - 100) / 2,
                       (700 - 6 * Gap - 100 - titleHeight - infoHeight - countdownHeight) / 2, 100, 100));
        // QRect::bottom() is the last row inside the rectangle, hence the 1. An avatar at 207 ends
        // at 306, so this gives 307 + 16 = 323; with no lines between, the countdown starts at 323
        // + 48 = 371.
        int bottom = avatar.bottom() + 1 + Gap;
        if (!title.isEmpty()) {
            QCOMPARE(screen.titleLabel()->y(), bottom + Gap);
            // Compares doubled values to avoid halves. A title 101 wide at x 449 gives 2 * 449 +
            // 101 = 999, one off and still centred.
            QVERIFY(qAbs(2 * screen.titleLabel()->x() + screen.titleLabel()->width() - 1000) <= 1);
            bottom = screen.titleLabel()->geometry().bottom() + 1;
        }
        if (!info.isEmpty()) {
            QCOMPARE(screen.infoLabel()->y(), bottom + Gap);
            bottom = screen.infoLabel()->geometry().bottom() + 1;
        }
        // The countdown keeps 36 pixels free on either side, whatever lines stand above it: 1000 -
        // 72 = 928 wide.
        QCOMPARE(screen.countdown()->geometry(), QRect(36, bottom + 3 * Gap, 1000 - 72, countdownHeight));
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("left");
        // Number and unit of each box, joined by "|". The day's unit changes with its number, "1
        // Day" but "2 Days", while the other three keep the plural even for 1.
        QTest::addColumn<QString>("boxes");
        QTest::newRow("a second") << qint64(1) << "0 Day|0 Hours|0 Minutes|1 Seconds";
        QTest::newRow("a minute and a half") << qint64(90) << "0 Day|0 Hours|1 Minutes|30 Seconds";
        // 90061 is 86400 + 3600 + 60 + 1, one of each unit, so a wrong divisor or remainder would
        // show in some box.
        QTest::newRow("a day and a bit of each") << qint64(90061) << "1 Day|1 Hours|1 Minutes|1 Seconds";
        QTest::newRow("two days") << qint64(172800) << "2 Days|0 Hours|0 Minutes|0 Seconds";
        QTest::newRow("reached") << qint64(0) << QString();
        QTest::newRow("past") << qint64(-5) << QString();
    }

    // The four boxes on the clock it is given; nothing once the start is reached, and it ticks
    // only while the start lies ahead.
    void countdown()
    {
        QFETCH(qint64, left);
        QFETCH(QString, boxes);
        qint64 now = nineOFive() - left;
        // The clock captures now by reference, so the test moves time by assigning to it. For 90
        // seconds left it begins at 09:03:30.
        MeetingCountdownTimer countdown(nullptr, [&now] { return now; });
        countdown.setTargetTime(nineOFive());
        QStringList shown;
        for (const MeetingCountdownTimer::Box& box : countdown.boxes()) {
            shown.append(QStringLiteral("%1 %2").arg(box.first).arg(box.second));
        }
        QCOMPARE(shown.join(QLatin1Char('|')), boxes);
        QCOMPARE(countdown.isCounting(), !boxes.isEmpty());
        // No event loop runs in between, so the empty list shows that boxes() works from the clock
        // when asked and not from the last tick.
        now = nineOFive();
        QVERIFY(countdown.boxes().isEmpty());
        // Setting the target again makes the widget judge it by the moved clock; a start equal to
        // now counts as reached.
        countdown.setTargetTime(nineOFive());
        QVERIFY(!countdown.isCounting());
    }

    // The boxes stand centred in the widget's width, their numbers and units in white.
    void countdownBoxesCentred()
    {
        const qint64 now = nineOFive() - 90061;
        MeetingCountdownTimer countdown(nullptr, [now] { return now; });
        countdown.resize(500, countdown.height());
        countdown.setTargetTime(nineOFive());
        QCOMPARE(countdown.height(), 90);
        QImage shown(countdown.size(), QImage::Format_ARGB32);
        // Starts from alpha 0, so a pixel that still has it afterwards was painted by nobody, not
        // even as background.
        shown.fill(Qt::transparent);
        countdown.render(&shown);
        // (500 - 3 x 15 - 4 x 80) / 2 = 67: the first box from 67 to 146, the last from 352 to 431.
        QCOMPARE(shown.pixelColor(66, 45).alpha(), 0);
        // The division gives 67.5, cut to 67. Columns 70 and 428 lie three pixels inside the outer
        // edges 67 and 431, while 66 and 432 are the first ones outside.
        QCOMPARE(shown.pixelColor(70, 10), QColor(25, 25, 25));
        QCOMPARE(shown.pixelColor(428, 80), QColor(25, 25, 25));
        QCOMPARE(shown.pixelColor(432, 45).alpha(), 0);
    }

    void takenIntoTheMeeting_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("startedFirst");
        QTest::newRow("guest, the meeting's start first") << false << true;
        QTest::newRow("guest, the conference first") << false << false;
        QTest::newRow("host, the meeting's start first") << true << true;
        QTest::newRow("host, the conference first") << true << false;
    }

    // The waiting room's guest and the host who pressed Start join the meeting's call once its
    // conference runs, whichever the server tells first: the camera off, the guest's microphone
    // off too. Nothing rings, the meeting's chat does not open in place of the call, and a later
    // conference in the chat is left alone.
    void takenIntoTheMeeting()
    {
        QFETCH(bool, host);
        QFETCH(bool, startedFirst);
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        // The meeting is planned with 0 as its chat, so the conference's message in chat 8 does
        // not point to it until the start update has named that chat.
        auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(), 0,
                                                 host ? UserStreamRig::SelfId : 5);
        calls::CallsController* controller = m_rig->context()->callsController();
        if (host) {
            // The answer has to be in place before startMeeting() below sends the request.
            m_rig->fixtures()->answer(tl::calls::scheduled::meeting::TLPStartScheduledMeeting::TypeId,
                                      tl::Ptr<tl::CVL_void>::create());
            UiFacade::instance()->showScreen(ScreenId::Main);
            controller->startMeeting(meeting);
        } else {
            UiFacade::instance()->showWaitingRoomForMeeting(meeting);
            QCOMPARE(window->currentScreenId(), ScreenId::WaitingRoom);
        }
        // The screen expected both while waiting and after the join: the host stays on the main
        // screen, the guest in the waiting room.
        const ScreenId waiting = host ? ScreenId::Main : ScreenId::WaitingRoom;
        if (startedFirst) {
            QVERIFY(m_rig->push({meetingStarted()}));
            QCOMPARE(window->currentScreenId(), waiting);
            // The start alone cannot lead to a join, since it brings no call id; that comes with
            // the conference, here 77.
            QVERIFY(m_calls.calls.filter(QStringLiteral("join ")).isEmpty());
            QVERIFY(m_rig->push({conferenceStarted(77)}));
        } else {
            // Now the conference comes while nothing links its chat to the meeting, so the second
            // update has to bring the two together.
            QVERIFY(m_rig->push({conferenceStarted(77)}));
            QVERIFY(m_rig->push({meetingStarted()}));
        }
        const QString join = QStringLiteral("join %1:%2/77 mute 1").arg(int(base::PeerId::Chat)).arg(ChatId);
        // Waits, as the join may follow from a later turn of the event loop. Comparing the whole
        // list also rules out a second join.
        QTRY_COMPARE(m_calls.calls.filter(QStringLiteral("join ")), QStringList{join});
        QCOMPARE(m_calls.calls.filter(QStringLiteral("microphone")).size(), host ? 0 : 1);
        QVERIFY(!UiFacade::instance()->hasConferenceInvitation());
        // Both the controller and the room must have let go of the meeting; a meeting still
        // awaited would draw the user into conference 78 below.
        QCOMPARE(controller->awaitedMeeting(), 0);
        QCOMPARE(room(window)->awaitedMeetingId(), 0);
        QCOMPARE(window->currentScreenId(), waiting);

        QVERIFY(m_rig->push({conferenceStarted(78)}));
        // Gives a late join the chance to be recorded; without it the count could be right merely
        // because it was taken too early.
        QCoreApplication::processEvents();
        QCOMPARE(m_calls.calls.filter(QStringLiteral("join ")).size(), 1);
    }

    // A call that runs when the meeting's conference comes stays; the meeting is no longer
    // awaited, so the end of that call joins nothing later.
    void aRunningCallStays()
    {
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        // This meeting has its chat from the beginning, so the conference's message is enough to
        // match it and no start update is pushed.
        auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(), ChatId);
        UiFacade::instance()->showWaitingRoomForMeeting(meeting);
        // Set after the room has opened, so the waiting has begun before the other call runs.
        m_calls.setCall(UserStreamRig::Organization, base::PeerId(base::PeerId::User, 5), 3,
                        CallStates::ACTIVE);
        QVERIFY(m_rig->push({conferenceStarted(77)}));
        QCOMPARE(m_rig->context()->callsController()->awaitedMeeting(), 0);
        // Ends the call before the second conference comes, so that a running call can no longer
        // be the reason why nothing is joined. It also leaves the shared recorder without an
        // active call, which cleanup() does not see to.
        m_calls.setCallState(CallStates::INACTIVE);
        QVERIFY(m_rig->push({conferenceStarted(78)}));
        QCoreApplication::processEvents();
        QVERIFY(m_calls.calls.filter(QStringLiteral("join ")).isEmpty());
    }

    // Back ends the waiting: the meeting's start then joins nothing.
    void backEndsTheWaiting()
    {
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(), ChatId);
        UiFacade::instance()->showWaitingRoomForMeeting(meeting);
        // Confirms that the waiting had begun; otherwise the 0 after the click would prove
        // nothing.
        QCOMPARE(m_rig->context()->callsController()->awaitedMeeting(), MeetingId);
        window->resize(1000, 700);
        window->show();
        // Ends animations that opening the room may have begun, so the click meets the window at
        // rest.
        AnimationManager::instance()->stopAll();
        QTest::mouseClick(room(window)->backButton(), Qt::LeftButton);
        QCOMPARE(m_rig->context()->callsController()->awaitedMeeting(), 0);
        // The conference comes in the meeting's own chat, so it would match if the meeting were
        // still awaited.
        QVERIFY(m_rig->push({conferenceStarted(77)}));
        QCoreApplication::processEvents();
        QVERIFY(m_calls.calls.filter(QStringLiteral("join ")).isEmpty());
    }

    // A cancelled meeting without chat sends the user back to the main screen; one with a chat
    // waits on, since its chat may still start a call.
    void cancelledMeeting_data()
    {
        QTest::addColumn<qint32>("chat");
        QTest::addColumn<ScreenId>("screen");
        QTest::newRow("without chat") << 0 << ScreenId::Main;
        QTest::newRow("with chat") << ChatId << ScreenId::WaitingRoom;
    }

    void cancelledMeeting()
    {
        QFETCH(qint32, chat);
        QFETCH(ScreenId, screen);
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(), chat);
        UiFacade::instance()->showWaitingRoomForMeeting(meeting);
        QCOMPARE(window->currentScreenId(), ScreenId::WaitingRoom);
        QVERIFY(m_rig->push({meetingCancelled()}));
        // Holds in both rows: the cancelled meeting is closed even where the room stays open.
        QVERIFY(meeting->isClosed());
        QCOMPARE(window->currentScreenId(), screen);
        // The awaited meeting and the screen must agree; a room that was left but still waited
        // could take the user into a call from the main screen.
        QCOMPARE(room(window)->awaitedMeetingId() != 0, screen == ScreenId::WaitingRoom);
    }

    void backButtonLeavesForTheMainScreen()
    {
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        UiFacade::instance()->showWaitingRoomForLink(invitation(QStringLiteral("weekly"), nineOFive()));
        QCOMPARE(window->currentScreenId(), ScreenId::WaitingRoom);
        window->resize(1000, 700);
        window->show();
        AnimationManager::instance()->stopAll();
        QTest::mouseClick(room(window)->backButton(), Qt::LeftButton);
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
    }

    void noBackButtonWithoutAnAccount()
    {
        ContextFixture fixture;
        MeetingWaitingRoomScreen screen(nullptr, &fixture.context);
        // Called directly and without show(), as this is the step that settles whether the back
        // button is offered.
        screen.prepareToShow();
        QVERIFY(screen.backButton()->isHidden());
    }

    void lockedOpensNothing()
    {
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        UiFacade::instance()->showScreen(ScreenId::Main);
        // Locked after the main screen is up, so the openers are the only calls made under the
        // lock, and the screen compared at the end was reached before it.
        m_app.locked = true;
        auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(), ChatId);
        UiFacade::instance()->showWaitingRoomForMeeting(meeting);
        UiFacade::instance()->showWaitingRoomForLink(invitation(QStringLiteral("weekly"), nineOFive()));
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
    }

    // A meeting notice opens the meetings page on the tab that lists the meeting, for members who
    // may use meetings only.
    void meetingOpeners_data()
    {
        QTest::addColumn<bool>("meetings");
        // Picks the opener and its meeting: 0 asks for the requests without any meeting, 1 passes
        // true as the last argument, 2 gives the meeting a chat, and 3 does neither.
        QTest::addColumn<int>("kind");
        // The tab expected, or -1 where nothing may open.
        QTest::addColumn<int>("tab");
        QTest::newRow("invitations") << true << 0 << int(PageMeetings::InvitationsTab);
        QTest::newRow("request") << true << 1 << int(PageMeetings::InvitationsTab);
        QTest::newRow("with chat") << true << 2 << int(PageMeetings::PreviousTab);
        QTest::newRow("planned") << true << 3 << int(PageMeetings::UpcomingTab);
        QTest::newRow("meetings off") << false << 3 << -1;
    }

    void meetingOpeners()
    {
        QFETCH(bool, meetings);
        QFETCH(int, kind);
        QFETCH(int, tab);
        // Installed before the main window is made, so that its main screen can build the real
        // page, whose tabs are read below.
        MainScreen::setPageFactory(PageId::Meetings,
                                   [](MainScreen* screen) { return new PageMeetings(screen); });
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        config::overrideFeature(config::Feature::Meetings, meetings);
        // Starts from a screen that no opener leads to: arriving at the main screen is then the
        // opener's doing, and staying here shows that it declined.
        UiFacade::instance()->showScreen(ScreenId::Placeholder);
        if (kind == 0) {
            UiFacade::instance()->showMeetingRequests();
        } else {
            auto* meeting = scheduledevents::meeting(m_rig->model(), MeetingId, nineOFive(),
                                                     kind == 2 ? ChatId : 0, 0, kind == 1);
            UiFacade::instance()->showScheduledMeeting(meeting);
        }
        if (tab == -1) {
            QCOMPARE(window->currentScreenId(), ScreenId::Placeholder);
            return;
        }
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        QCOMPARE(window->mainScreen()->currentPageId(), PageId::Meetings);
        auto* page = qobject_cast<PageMeetings*>(window->mainScreen()->page(PageId::Meetings));
        QCOMPARE(page->tabs()->selectedIndex(), tab);
    }

    // A scheduled-call notice opens the calls page of the call's organization on its first tab.
    void scheduledCallOpener()
    {
        MainScreen::setPageFactory(PageId::Calls, [](MainScreen* screen) { return new PageCalls(screen); });
        MainWindow* window = startSignedIn();
        QVERIFY(window != nullptr);
        // User 5 has to be in the model before the call that names this user is made.
        m_rig->model()->addUser(schemaUser(5), true);
        auto* call = scheduledevents::call(m_rig->model(), 3, 5, nineOFive());
        // As with the meetings, a neutral screen first, so that reaching the main screen proves
        // that the notice was followed.
        UiFacade::instance()->showScreen(ScreenId::Placeholder);
        UiFacade::instance()->showScheduledCall(call);
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        QCOMPARE(window->mainScreen()->currentPageId(), PageId::Calls);
        auto* page = qobject_cast<PageCalls*>(window->mainScreen()->page(PageId::Calls));
        QCOMPARE(page->currentTab(), int(PageCalls::UpcomingTab));
    }
};

QTEST_MAIN(TestMeetingWaitingRoom)
#include "tst_meetingwaitingroom.moc"
