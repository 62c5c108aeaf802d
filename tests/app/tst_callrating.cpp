// The end of a call that had trouble asks the user for its stars: the program's dialog opens when
// the engine finishes the call, and the answer goes to the back end with the call's report.
#include "app/defaultstartupsteps.h"
#include "gui/calls/dialogs/callratingdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/rating.h"
#include "tests/calls/callsrig.h"
#include "tests/gui/widgetfixture.h"

#include <QTest>

using namespace cvd;
using base::PeerId;
using gui::CallRatingDialog;
using gui::MainWindow;
using gui::UiFacade;

namespace {

const PeerId Ann(PeerId::User, CallsRig::PeerUser);
constexpr qint64 CallId = 77;

MainWindow* window()
{
    return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
}

// Goes from the window to its overlay, the open holder and that holder's dialog, and gives null as
// soon as one is missing. A dialog of another type gives null too, so null means that no rating is
// being asked for.
CallRatingDialog* shownRating()
{
    gui::OverlayLayer* overlay = window() != nullptr ? window()->overlayLayer() : nullptr;
    gui::DialogHolder* holder = overlay != nullptr ? overlay->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<CallRatingDialog*>(holder->dialog()) : nullptr;
}

// Hands the event straight to the widget, so a position outside the target still reaches it. The
// rows that drag past either edge depend on this.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos)
{
    // Qt puts the buttons still held after the event in buttons and the one that caused it in
    // button. A release holds none but names the left one; a move holds the left one and names
    // none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestCallRating : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;
    DefaultStartupSteps m_program;
    // The call's clock in seconds. It stands still unless finishCall() moves it, so a length of 59
    // s or 60 s is exact however long the test really takes. It is never set back: the rows of
    // askedWhenDue() take it from 100000 to 100060, 103660 and 103719.
    qint64 m_now = 100000;

    // A one-to-one call that was up, lost its media the times given and lasted the seconds given,
    // finished by the user.
    void finishCall(int disconnections, int seconds)
    {
        m_rig.setCall(Organization, Ann, CallId, CallStates::PREACTIVE);
        // The text v=0 of this offer is what answerReachesTheServer() later looks for in the
        // report.
        m_rig.call().setOffer(CallRtc::OneToOne, QStringLiteral(R"({"sdpMessage":"v=0"})"));
        RtcProxy& rtc = m_rig.engine()->oneToOneRtc();
        emit rtc.connected();
        QTRY_COMPARE(m_rig.call().state(), CallStates::ACTIVE);
        // Each turn is one loss and one recovery, so the call is ACTIVE again at the end whatever
        // the count. The waits let each state be reached before the next signal is sent.
        for (int i = 0; i < disconnections; ++i) {
            emit rtc.disconnected();
            QTRY_COMPARE(m_rig.call().state(), CallStates::RECONNECTING);
            emit rtc.connected();
            QTRY_COMPARE(m_rig.call().state(), CallStates::ACTIVE);
        }
        m_now += seconds;
        m_rig.engine()->dropCall(CallDropType::DropForAll);
        QMetaObject::invokeMethod(m_rig.timer("finishTimer"), "timeout");
        QCOMPARE(m_rig.call().state(), CallStates::INACTIVE);
        // Delivers what finishing the call has posted, so callers can check at once whether a
        // dialog is shown, also where none is expected.
        QCoreApplication::sendPostedEvents();
    }

    using RtcProxy = calls::RtcProxy;

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        QVERIFY(m_rig.settle());
        m_rig.fixtures().answer(tl::calls::TLPSendDrop::TypeId, tl::Ptr<tl::CVL_void>::create());
        m_rig.call().setClock([this] { return m_now; });
        QVERIFY(m_program.createMainWindow());
        window()->resize(1000, 700);
        window()->show();
    }

    void cleanupTestCase()
    {
        // Puts real time back, so the call no longer holds a clock that points into this test
        // object.
        m_rig.call().setClock([] { return QDateTime::currentSecsSinceEpoch(); });
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
    }

    void cleanup()
    {
        // The row of askedWhenDue() that gets a dialog leaves it unanswered. It has to be gone
        // before the next row, which would otherwise take it for its own.
        if (CallRatingDialog* dialog = shownRating()) {
            dialog->finish();
        }
        QTRY_VERIFY(shownRating() == nullptr);
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    // Asked only after two losses of the media in a call of a minute or more.
    void askedWhenDue_data()
    {
        QTest::addColumn<int>("disconnections");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("asked");
        QTest::newRow("two losses in a minute") << 2 << 60 << true;
        QTest::newRow("one loss in an hour") << 1 << 3600 << false;
        QTest::newRow("two losses in 59 s") << 2 << 59 << false;
    }

    void askedWhenDue()
    {
        QFETCH(int, disconnections);
        QFETCH(int, seconds);
        QFETCH(bool, asked);
        finishCall(disconnections, seconds);
        QCOMPARE(shownRating() != nullptr, asked);
        if (asked) {
            QCOMPARE(shownRating()->title(), QStringLiteral("Call ended"));
            QCOMPARE(shownRating()->rating()->value(), 5.0f);
        }
    }

    // What reaches the back end: the stars kept by the pointer, never outside 0.5 to 5, and 0
    // after "Not now", each with the call's id and its connection's report.
    void answerReachesTheServer_data()
    {
        QTest::addColumn<QString>("how");
        // A share of the stars' width, used only by the rows that choose: 0 is the left edge, 1
        // the right, and values beyond them lie outside the widget.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("sent");
        QTest::newRow("untouched") << "submit" << 0.0 << 5.0;
        QTest::newRow("the left edge") << "choose" << 0.0 << 0.5;
        QTest::newRow("the middle of the third star") << "choose" << 0.5 << 3.0;
        QTest::newRow("the right edge") << "choose" << 1.0 << 5.0;
        QTest::newRow("dragged past the right edge") << "choose" << 1.5 << 5.0;
        QTest::newRow("dragged past the left edge") << "choose" << -0.5 << 0.5;
        QTest::newRow("not now") << "decline" << 0.0 << 0.0;
    }

    void answerReachesTheServer()
    {
        QFETCH(QString, how);
        QFETCH(double, x);
        QFETCH(double, sent);
        // The list keeps the ratings of earlier rows, so a new one is recognised by the count
        // going up by one.
        const qsizetype before = m_rig.relay->ratings().size();
        finishCall(2, 120);
        CallRatingDialog* dialog = shownRating();
        QVERIFY(dialog != nullptr);
        gui::Rating* stars = dialog->rating();
        if (how == "choose") {
            const QPoint at(qRound(x * stars->width()), stars->height() / 2);
            QEnterEvent enter(QPointF(0, 0), QPointF(0, 0), stars->mapToGlobal(QPointF(0, 0)));
            QCoreApplication::sendEvent(stars, &enter);
            sendMouse(stars, QEvent::MouseMove, at);
            sendMouse(stars, QEvent::MouseButtonRelease, at);
        }
        QTest::mouseClick(how == "decline" ? dialog->holder()->cancelButton()
                                           : dialog->holder()->acceptButton(),
                          Qt::LeftButton);
        // A failed wait leaves the test here, so last() is not reached with an empty list.
        QTRY_COMPARE(m_rig.relay->ratings().size(), before + 1);
        const auto& rating = m_rig.relay->ratings().last();
        QCOMPARE(rating.callId, CallId);
        QCOMPARE(rating.user, CallsRig::SelfId);
        QCOMPARE(rating.rating, sent);
        QVERIFY(rating.stats.contains(QStringLiteral("sdpOffer")));
        QVERIFY(rating.stats.contains(QStringLiteral("v=0")));
    }
};

QTEST_MAIN(TestCallRating)
#include "tst_callrating.moc"
