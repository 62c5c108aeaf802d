// The chat's title bar: which buttons show for which peer, permission, camera and call, where
// they stand, and what the pointer does over the bar.
#include "base/calls/videocapture.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/manager/accountrole.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "gui/history/historytitlebar.h"
#include "gui/widgets/iconbutton.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/contextfixture.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QAccessible>
#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

using namespace cvd::base;
using cvd::gui::HistoryTitleBar;

namespace {

// Drives a chat title bar that has no parent and is never shown, and checks the state it settles
// on. A test first sets up what the bar depends on (permissions, camera probe, call state, current
// peer), then builds the bar over a callback that returns the history, and calls resize and
// refresh before it reads anything. After that it looks at hidden flags, geometry, accessible
// texts or signals, or sends mouse events. The context and calls manager are shared by all the
// tests, so what one test leaves in them is still there for the next unless cleanup resets it.
constexpr qint32 UserId = 5;
constexpr qint32 ChatId = 30;
// One more than 2^32, so the id needs 64 bits: cut to 32 bits it would read as 1.
constexpr qint64 AnonymousId = 0x100000001LL;

// A context whose organization grants the permissions the test gives it.
class PermittedContext : public TestContext
{
public:
    PermittedContext()
        : m_organization(nullptr, 7, "org", {}, {}, {}, false, {}, {}, {}, 0)
    {}

    // The context keeps ownership; callers get a pointer that is valid as long as the context
    // lives.
    cvd::base::CVOrganization* organization() const override
    {
        // In a const method the member's address is a pointer to const, while the return type is
        // not. The test class holds its context as a non-const object, so changing the
        // organization through this pointer is well defined.
        return const_cast<cvd::base::CVOrganization*>(&m_organization);
    }

    // Replaces the permissions and does not add to them: the old roles go first, then a single
    // role carries exactly this set. After grant({8, 10}), grant({8}) leaves only 8, and an empty
    // set leaves a role that permits nothing.
    void grant(const QSet<int>& permissions)
    {
        m_organization.clearRoles();
        auto role = QSharedPointer<AccountRole>::create();
        role->id = 1;
        role->permissions = permissions;
        m_organization.addRole(role);
    }

private:
    cvd::base::CVOrganization m_organization;
};

// Builds the chat as the schema object the model takes in. Each call uses the same id, so the rows
// of the suspend test hand the model one chat again and again, and rely on the newest role and
// state taking effect.
tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate> anonymousChat(bool creator, bool suspended)
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = AnonymousId;
    chat->title = "anon";
    chat->version = 1;
    if (creator) {
        chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    } else {
        chat->role = tl::Ptr<tl::TL_roleAdmin>::create();
    }
    if (suspended) {
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateSuspended>::create();
    } else {
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    }
    chat->token = "tok";
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

using Buttons = QList<int>;

} // namespace

class TestHistoryTitleBar : public QObject
{
    Q_OBJECT

    PermittedContext m_context;
    // Not handed to the bar by any test, though the call buttons are expected to follow the state
    // set here.
    RecordingCallsManager m_calls;

    History* historyOf(const PeerId& peer) { return m_context.model()->history(peer, true); }

    // Gives the indexes in ascending order, so an expected list must name its buttons in the order
    // of their values or the comparison fails.
    static Buttons visibleButtons(const HistoryTitleBar& bar)
    {
        Buttons shown;
        for (int i = 0; i < HistoryTitleBar::ButtonCount; ++i) {
            // The bar is never shown, so isVisible() would be false for every button. isHidden()
            // tells whether the button itself was hidden.
            if (!bar.button(i)->isHidden()) {
                shown.append(i);
            }
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        m_context.model()->addUser(fixtures::user(UserId), true);
        m_context.model()->addChat(fixtures::publicChat(ChatId));
    }

    // Runs after every test and every data row, also when a check failed and the test returned
    // early, so a camera or a call can't leak into the next one. Permissions and the current peer
    // are not reset: a test that depends on them sets them itself.
    void cleanup()
    {
        setVideoCaptureProbe({});
        m_calls.setCallState(cvd::CallStates::INACTIVE);
    }

    void buttonsFollowPeerPermissionsAndCall_data()
    {
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<QSet<int>>("permissions");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("inCall");
        QTest::addColumn<Buttons>("shown");
        const PeerId user(PeerId::User, UserId);
        const PeerId chat(PeerId::Chat, ChatId);
        using B = HistoryTitleBar;
        // The sets hold permission numbers. As the rows show, 8 brings a user's call buttons and
        // 10 the conference button of a chat.
        QTest::newRow("user, no camera") << user << QSet<int>{8} << false << false
                                         << Buttons{B::Search, B::ScheduledCall, B::AudioCall, B::ScreenCall};
        QTest::newRow("user with camera")
            << user << QSet<int>{8} << true << false
            << Buttons{B::Search, B::ScheduledCall, B::VideoCall, B::AudioCall, B::ScreenCall};
        // Camera and permission are both there, so only the call explains the missing buttons.
        // Scheduling a call stays possible during one.
        QTest::newRow("user during a call")
            << user << QSet<int>{8} << true << true << Buttons{B::Search, B::ScheduledCall};
        QTest::newRow("user without the call permission")
            << user << QSet<int>{} << true << false << Buttons{B::Search};
        QTest::newRow("chat with the conference permission")
            << chat << QSet<int>{8, 10} << true << false << Buttons{B::Search, B::ConferenceCall};
        // Differs from the row above only in lacking 10, which pins the conference button to that
        // permission.
        QTest::newRow("chat without it") << chat << QSet<int>{8} << true << false << Buttons{B::Search};
        QTest::newRow("chat during a call") << chat << QSet<int>{8, 10} << true << true << Buttons{B::Search};
    }

    void buttonsFollowPeerPermissionsAndCall()
    {
        QFETCH(PeerId, peer);
        QFETCH(QSet<int>, permissions);
        QFETCH(bool, camera);
        QFETCH(bool, inCall);
        QFETCH(Buttons, shown);
        m_context.grant(permissions);
        // The probe stays installed until cleanup, after this function's locals are gone, so it
        // holds its own copy of the flag.
        setVideoCaptureProbe([camera] { return camera; });
        m_calls.setCallState(inCall ? cvd::CallStates::ACTIVE : cvd::CallStates::INACTIVE);

        HistoryTitleBar bar(nullptr, &m_context, false, [&] { return historyOf(peer); });
        bar.resize(700, 56);
        bar.refresh();
        QCOMPARE(visibleButtons(bar), shown);
    }

    void aCallEndingShowsTheCallButtons()
    {
        m_context.grant({8});
        m_calls.setCallState(cvd::CallStates::ACTIVE);
        HistoryTitleBar bar(nullptr, &m_context, false,
                            [&] { return historyOf(PeerId(PeerId::User, UserId)); });
        bar.resize(700, 56);
        bar.refresh();
        // Without this check the test would also pass if the button had never been hidden.
        QVERIFY(bar.button(HistoryTitleBar::AudioCall)->isHidden());
        m_calls.setCallState(cvd::CallStates::INACTIVE);
        // The manager already reports the new state when the bar is told. No refresh follows, so
        // this call alone has to bring the button back.
        bar.onCallStateChanged(cvd::CallStates::INACTIVE);
        QVERIFY(!bar.button(HistoryTitleBar::AudioCall)->isHidden());
    }

    void buttonsStandRightToLeft()
    {
        m_context.grant({8});
        // Without a camera the video button would be hidden, and the row of five checked below
        // would not be complete.
        setVideoCaptureProbe([] { return true; });
        HistoryTitleBar bar(nullptr, &m_context, false,
                            [&] { return historyOf(PeerId(PeerId::User, UserId)); });
        bar.resize(700, 56);
        bar.refresh();
        // From the right edge inwards, so each button is compared with the neighbour on its right.
        const QList<int> order{HistoryTitleBar::ScreenCall, HistoryTitleBar::AudioCall,
                               HistoryTitleBar::VideoCall, HistoryTitleBar::ScheduledCall,
                               HistoryTitleBar::Search};
        // QRect::right() is the last pixel inside the rectangle, so the edge is one further: the
        // button ends at 684 in a bar 700 wide.
        QCOMPARE(bar.button(order.first())->geometry().right() + 1, 700 - 16);
        for (int i = 1; i < order.size(); ++i) {
            const QRect right = bar.button(order[i - 1])->geometry();
            const QRect left = bar.button(order[i])->geometry();
            // Five free pixels between neighbours: if the right one starts at 649, the left one's
            // last pixel is 643.
            QCOMPARE(left.right() + 1 + 5, right.left());
            QCOMPARE(left.top(), (56 - left.height()) / 2);
        }
        // The reserve is the five button widths, four gaps of 5 and twice 16, so 52 pixels on top
        // of the widths.
        int reserve = 16 + 16 + bar.button(HistoryTitleBar::ScreenCall)->width();
        for (int i = 1; i < order.size(); ++i) {
            reserve += 5 + bar.button(order[i])->width();
        }
        QCOMPARE(bar.rightReserve(), reserve);
    }

    void suspendShowsOnlyToTheCreator_data()
    {
        QTest::addColumn<bool>("creator");
        QTest::addColumn<bool>("suspended");
        QTest::newRow("creator of a running chat") << true << false;
        QTest::newRow("creator of a suspended chat") << true << true;
        QTest::newRow("admin") << false << false;
    }

    // Only the suspend button is looked at, so it doesn't matter which permissions an earlier test
    // granted.
    void suspendShowsOnlyToTheCreator()
    {
        QFETCH(bool, creator);
        QFETCH(bool, suspended);
        CVPeerData* chat = m_context.model()->addAnonymousChat(anonymousChat(creator, suspended));
        HistoryTitleBar bar(nullptr, &m_context, false, [&] { return historyOf(chat->peerId()); });
        bar.resize(700, 56);
        bar.refresh();
        QCOMPARE(!bar.button(HistoryTitleBar::Suspend)->isHidden(), creator);
        if (creator) {
            // Checked means running, the inverse of the suspended flag. An admin's button is
            // hidden, so its check mark is not tested.
            QCOMPARE(bar.button(HistoryTitleBar::Suspend)->isChecked(), !suspended);
        }
    }

    // The third constructor argument, true only here, leaves nothing but the close button, 8
    // pixels from the right edge where the ordinary bar keeps 16. Moving over the bar and leaving
    // it must not emit the signal that hides the peer details.
    void insideTheCallScreen()
    {
        HistoryTitleBar bar(nullptr, &m_context, true,
                            [&] { return historyOf(PeerId(PeerId::Chat, ChatId)); });
        bar.resize(400, 56);
        bar.refresh();
        QCOMPARE(visibleButtons(bar), Buttons{HistoryTitleBar::Close});
        QCOMPARE(bar.button(HistoryTitleBar::Close)->geometry().right() + 1, 400 - 8);
        QSignalSpy details(&bar, &HistoryTitleBar::peerDetailsHidden);
        QTest::mouseMove(&bar, QPoint(100, 40));
        widgetfixture::leave(&bar);
        QCOMPARE(details.size(), 0);
    }

    void theLeftStripClosesTheChat_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("closes");
        QTest::newRow("released in the strip") << QPoint(8, 20) << true;
        QTest::newRow("released elsewhere") << QPoint(300, 20) << false;
    }

    void theLeftStripClosesTheChat()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, closes);
        History* history = historyOf(PeerId(PeerId::Chat, ChatId));
        // Closing shows as the context losing its current peer, so each row has to set one first;
        // the row that closes the chat has cleared it.
        m_context.setCurrentPeer(history->peerId());
        HistoryTitleBar bar(nullptr, &m_context, false, [&] { return history; });
        bar.resize(700, 56);
        bar.refresh();
        // Both rows press inside the strip and differ only in where the button is released: a
        // release at x = 300 leaves the chat open.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 20));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, release);
        QCOMPARE(m_context.currentPeerId().isNone(), closes);
    }

    // The painted name and status line reach a screen reader through the bar, and follow a
    // change of the status.
    void aReaderHearsTheNameAndStatus()
    {
        cvd::base::CVUser* user = m_context.model()->user(UserId);
        QVERIFY(user != nullptr);
        // Five minutes ahead, so the time can't pass while the test runs; setting it to 0 later
        // has to give another status text.
        user->setStatusTime(qint32(QDateTime::currentSecsSinceEpoch()) + 300);
        HistoryTitleBar bar(nullptr, &m_context, false,
                            [&] { return historyOf(PeerId(PeerId::User, UserId)); });
        bar.resize(700, 56);
        bar.refresh();
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->text(QAccessible::Name), user->displayName());
        const QString online = bar.statusLine().text;
        QVERIFY(!online.isEmpty());
        QCOMPARE(reader->text(QAccessible::Description), online);
        user->setStatusTime(0);
        bar.refresh();
        QCOMPARE(reader->text(QAccessible::Description), bar.statusLine().text);
        // Matching the status line is not enough, as both could have stayed at the old text; this
        // shows that the description really changed.
        QVERIFY(reader->text(QAccessible::Description) != online);
    }

    // Moving onto the status line starts a 250 ms timer, and moving off it to the name stops the
    // timer and emits the hide signal once. The status must not be empty, or there would be no
    // text to hover.
    void hoveringTheStatusAsksForTheMembers()
    {
        HistoryTitleBar bar(nullptr, &m_context, false,
                            [&] { return historyOf(PeerId(PeerId::Chat, ChatId)); });
        bar.resize(700, 56);
        bar.refresh();
        QVERIFY(!bar.statusLine().text.isEmpty());
        QSignalSpy hidden(&bar, &HistoryTitleBar::peerDetailsHidden);
        // Found by its object name, so the timer has to stay a child of the bar under this name.
        auto* hover = bar.findChild<QTimer*>("hoverTimer");
        QVERIFY(hover != nullptr);
        const QRect text = bar.textRect();
        // The status line lies below the name; its first characters are over it.
        QTest::mouseMove(&bar, QPoint(text.left() + 3, text.top() + 28));
        QVERIFY(hover->isActive());
        QCOMPARE(hover->interval(), 250);
        QTest::mouseMove(&bar, QPoint(text.right() - 3, text.top() + 2));
        QVERIFY(!hover->isActive());
        QCOMPARE(hidden.size(), 1);
    }
};

QTEST_MAIN(TestHistoryTitleBar)
#include "tst_historytitlebar.moc"
