/*
 * Changes the participants of a real ConferenceCall and reads back the notices that
 * CallEventManager puts over a host widget. A manager is first given the call and then an area,
 * and shows nothing until it has the area. Animations take their time from m_now, so a fade moves
 * on when a test advances that number and calls onTimer(), whatever the real clock does. The
 * model, users and host are made anew for each test.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/screens/calleventmanager.h"
#include "gui/screens/calleventnotification.h"
#include "gui/widgets/animationmanager.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QtTest>

#include <cmath>

using cvd::base::CallParticipantId;
using cvd::base::ConferenceCall;
using cvd::base::ConferenceCallType;
using cvd::gui::CallEventManager;
using P = cvd::base::ConferenceCallParticipant;

// The notices over a conference call's video: which events show what, at most three, stacked
// and faded by age.
class TestCallEventManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ContextFixture> m_fixture;
    std::unique_ptr<ConferenceCall> m_call;
    std::unique_ptr<QWidget> m_host;
    // Shared by the tests and never set back, so animation time never runs backwards for the one
    // animation manager of the process.
    qint64 m_now = 0;

    cvd::base::ContextModel* model() { return m_fixture->model(); }

    // Runs before a manager gets the call, so the joins of participants 10 to 14 give no notices
    // and the lists start out empty.
    void makeCall(qint32 kind, qint64 creator)
    {
        m_call = std::make_unique<ConferenceCall>(model(), ConferenceCallType(kind, true, false), 1,
                                                  cvd::base::PeerId(cvd::base::PeerId::Chat, 2),
                                                  CallParticipantId::forUser(creator), 0);
        for (int id = 10; id <= 14; ++id) {
            m_call->addParticipant(schemaParticipant(id, P::IsConnected));
        }
    }

    // One "name:text" per notice in the manager's order, oldest first, such as "U15:Joined the
    // conference".
    QStringList texts(const CallEventManager& manager) const
    {
        QStringList shown;
        for (const auto* n : manager.notifications()) {
            shown.append(n->name() + QLatin1Char(':') + n->text());
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
    }

    void init()
    {
        m_fixture = std::make_unique<ContextFixture>();
        // The call starts with 10 to 14; users 15 to 18 have names in the model but are left out
        // of the call, so that tests can let them join.
        for (int id = 10; id <= 18; ++id) {
            conversations::user(model(), id, QStringLiteral("U%1").arg(id));
        }
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
    }

    void cleanup()
    {
        // The call was built on the fixture's model, so the fixture goes last.
        m_host.reset();
        m_call.reset();
        m_fixture.reset();
    }

    void events_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("participant");
        QTest::addColumn<quint32>("flag");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("shown");
        // Flag 0: participant 15 joins.
        QTest::newRow("joined") << int(ConferenceCallType::Democracy) << 15 << quint32(0) << true
                                << QStringList{"U15:Joined the conference"};
        QTest::newRow("joined a broadcast") << int(ConferenceCallType::Broadcast) << 15 << quint32(0) << true
                                            << QStringList{"U15:Joined the broadcasting"};
        // Leaving is the IsConnected flag being cleared, hence the false.
        QTest::newRow("left") << int(ConferenceCallType::Democracy) << 11 << quint32(P::IsConnected) << false
                              << QStringList{"U11:Left the conference"};
        QTest::newRow("asked to speak, not moderated")
            << int(ConferenceCallType::Democracy) << 11 << quint32(P::IsRequestedToSpeak) << true
            << QStringList{};
        QTest::newRow("allowed to speak")
            << int(ConferenceCallType::Moderated) << 11 << quint32(P::IsAllowedToSpeak) << true
            << QStringList{"U11:Allowed to speak"};
    }

    // What each participant event shows.
    void events()
    {
        QFETCH(int, kind);
        QFETCH(int, participant);
        QFETCH(quint32, flag);
        QFETCH(bool, on);
        QFETCH(QStringList, shown);
        makeCall(kind, 10);
        CallEventManager manager(m_host.get());
        manager.setConferenceCall(m_call.get());
        manager.setArea(QRect(0, 0, 800, 500));
        // setFlag() needs somebody who is in the call already, which holds for 11 but not for 15,
        // so joining goes through addParticipant().
        if (flag == 0) {
            m_call->addParticipant(schemaParticipant(participant, P::IsConnected));
        } else {
            m_call->participant(CallParticipantId::forUser(participant))->setFlag(flag, on);
        }
        QCOMPARE(texts(manager), shown);
    }

    // Before the area is set nothing shows; a fourth notice drops the oldest, and the newest
    // sits lowest at full opacity; faded out, a notice goes.
    void stacking()
    {
        makeCall(ConferenceCallType::Democracy, 10);
        CallEventManager manager(m_host.get());
        manager.setConferenceCall(m_call.get());
        m_call->addParticipant(schemaParticipant(15, P::IsConnected));
        QVERIFY(manager.notifications().isEmpty());
        manager.setArea(QRect(10, 20, 800, 500));
        for (int id = 16; id <= 18; ++id) {
            m_call->addParticipant(schemaParticipant(id, P::IsConnected));
        }
        // The notices of 16, 17 and 18 fill the three places, so this one pushes out 16 and the
        // list reads 17, 18, 11.
        m_call->participant(CallParticipantId::forUser(11))->setFlag(P::IsConnected, false);
        QCOMPARE(texts(manager), (QStringList{"U17:Joined the conference", "U18:Joined the conference",
                                              "U11:Left the conference"}));
        const auto& shown = manager.notifications();
        // Notices are placed from the bottom of the area up, 75 apart with 5 left below. The
        // newest gets y = 20 + 500 - 5 - 75 = 440, the oldest of three 20 + 500 - 5 - 225 = 290.
        QCOMPARE(shown.last()->pos(), QPoint(10, 20 + 500 - 5 - 75));
        QCOMPARE(shown.first()->pos(), QPoint(10, 20 + 500 - 5 - 3 * 75));
        QCOMPARE(shown.last()->opacity(), 1.0f);
        QVERIFY(qAbs(shown.first()->opacity() - 0.6667f) < 0.001f);

        // A notice that has faded out goes; the others move down.
        cvd::gui::CallEventNotification* oldest = shown.first();
        // The signal is emitted by hand, without waiting for a fade. With the lowest notice gone,
        // the oldest is second from the bottom and moves from y = 290 to 20 + 500 - 5 - 150 = 365.
        emit shown.last()->fadedOut();
        QCOMPARE(manager.notifications().size(), 2);
        QCOMPARE(oldest->pos(), QPoint(10, 20 + 500 - 5 - 2 * 75));
    }

    // A notice's background is (52, 52, 52) at half its text's opacity, so an older notice at
    // opacity 0.5 lays it at a quarter; after its time it fades out and says so.
    void look_data()
    {
        QTest::addColumn<float>("opacity");
        QTest::addColumn<double>("background");
        QTest::newRow("newest") << 1.0f << 0.5;
        QTest::newRow("older") << 0.5f << 0.25;
    }

    void look()
    {
        QFETCH(float, opacity);
        QFETCH(double, background);
        makeCall(ConferenceCallType::Democracy, 10);
        cvd::gui::CallEventNotification notice(m_host.get(), QSize(300, 70));
        QSignalSpy gone(&notice, &cvd::gui::CallEventNotification::fadedOut);
        notice.show(m_call->participant(CallParticipantId::forUser(10)), QStringLiteral("Joined"), nullptr);
        notice.setOpacity(opacity);
        // Takes the animation clock 300 forward in small steps, as a running timer would, before
        // the pixels are read.
        for (int step = 0; step < 30; ++step) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
        // White underneath and no window background drawn, so the pixel read below is white
        // blended with what the notice itself paints.
        QImage shown(notice.size(), QImage::Format_ARGB32);
        shown.fill(Qt::white);
        notice.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        // Near the right edge, clear of the avatar and the texts.
        const QColor corner = shown.pixelColor(295, 35);
        // At 0.5 the red value is 255 - 203 * 0.5 = 153.5, rounded to 154; at 0.25 it is 204.25,
        // rounded to 204. Blending may round the other way, hence the tolerance of 1.
        QVERIFY(qAbs(corner.red() - int(std::lround(255 - (255 - 52) * background))) <= 1);
        // Returns true so that it can stand inside the condition: the macro evaluates that again
        // at each try, which moves the clock on by 100 until the signal has come. The 5000 is real
        // time, not m_now.
        const auto fadeStep = [this] {
            m_now += 100;
            cvd::AnimationManager::instance()->onTimer();
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(fadeStep() && gone.size() == 1, 5000);
    }
};

QTEST_MAIN(TestCallEventManager)
#include "tst_calleventmanager.moc"
