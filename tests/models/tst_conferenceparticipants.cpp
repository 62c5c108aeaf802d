/*
 * Fills a conference call with participants described by flags and reads them back through
 * ModelConferenceParticipants and the two proxies laid over it. Tests set a flag on a participant
 * inside the call and expect the model to announce the row without being told. Order rests on the
 * comparator under SortRole: the higher rank comes first, and equal ranks go by name. Each test
 * gets a new context and makes its own call on it, and the pulse is driven by setting its time,
 * not by waiting.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "models/modelconferenceparticipants.h"
#include "models/modelorderedconferenceparticipants.h"
#include "models/modelvideoactiveconferenceparticipants.h"
#include "models/userscomparator.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/models/conversations.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using cvd::ModelConferenceParticipants;
using cvd::base::CallParticipantId;
using cvd::base::ConferenceCall;
using cvd::base::ConferenceCallType;
using P = cvd::base::ConferenceCallParticipant;

namespace {

// The highest rank, given to a filter match; the other ranks above 0 are counted down from it.
constexpr qint64 Max = std::numeric_limits<qint64>::max();

// The participant ids in the proxy's order.
QList<qint64> order(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The comparator carries the id next to the rank, so one role serves both this list and
        // the ranks read in orderByKindOfCall().
        ids.append(
            model.index(row, 0).data(ModelConferenceParticipants::SortRole).value<cvd::UsersComparator>().id);
    }
    return ids;
}

} // namespace

// The participants of a conference call: who is listed, their order by kind of call, the
// speaking pulse, and the proxies.
class TestConferenceParticipants : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ContextFixture> m_fixture;
    // Built on the fixture's context model, so cleanup() releases it before the fixture.
    std::unique_ptr<ConferenceCall> m_call;

    cvd::base::ContextModel* model() { return m_fixture->model(); }

    // The call's creator is user 10, whatever the kind. That is what CreatorRole and the creator's
    // rank depend on in the tests below. Calling it again would destroy the previous call.
    void makeCall(qint32 kind)
    {
        m_call = std::make_unique<ConferenceCall>(model(), ConferenceCallType(kind, true, false), 1,
                                                  cvd::base::PeerId(cvd::base::PeerId::Chat, 2),
                                                  CallParticipantId::forUser(10), 0);
    }

private slots:
    void init()
    {
        using namespace conversations;
        m_fixture = std::make_unique<ContextFixture>();
        user(model(), 10, "Carol");
        // The lower case matters: sorted by character code, bob would come after Dave and Eve,
        // while the expected orders put him before them.
        user(model(), 11, "bob");
        user(model(), 12, "Alice");
        user(model(), 13, "Dave");
        user(model(), 14, "Eve");
    }

    void cleanup()
    {
        m_call.reset();
        m_fixture.reset();
    }

    // Only connected participants are listed, each at its row in the model whatever was skipped.
    void rowsOfConnectedParticipants()
    {
        makeCall(ConferenceCallType::Democracy);
        m_call->addParticipant(schemaParticipant(10, P::IsConnected));
        m_call->addParticipant(schemaParticipant(11, 0));
        m_call->addParticipant(schemaParticipant(12, P::IsConnected | P::IsVideoPublished));
        ModelConferenceParticipants participants;
        QAbstractItemModelTester tester(&participants,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        participants.setConferenceCall(m_call.get());
        QCOMPARE(participants.rowCount(), 2);
        QCOMPARE(participants.context(), &m_fixture->context);
        // Participant 11 lacks IsConnected and takes no row, so Alice, added third, is at row 1.
        const QModelIndex alice = participants.index(1);
        // IsVideoPublished alone stands for camera and screen together; IsCameraMuted and
        // IsScreenMuted each take one of them away.
        QVERIFY(alice.data(ModelConferenceParticipants::CameraVideoRole).toBool());
        QVERIFY(alice.data(ModelConferenceParticipants::ScreenSharingRole).toBool());
        QVERIFY(!alice.data(ModelConferenceParticipants::CreatorRole).toBool());
        QVERIFY(participants.index(0).data(ModelConferenceParticipants::CreatorRole).toBool());
        QVERIFY(!alice.data(ModelConferenceParticipants::VideoSubscribedRole).toBool());

        QSignalSpy changed(&participants, &QAbstractItemModel::dataChanged);
        m_call->participant(CallParticipantId::forUser(12))->setFlag(P::IsCameraMuted, true);
        QVERIFY(!changed.isEmpty());
        // The announced row is the model's own, 1, and not Alice's third place in the call.
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
        QVERIFY(!alice.data(ModelConferenceParticipants::CameraVideoRole).toBool());

        // The call's end empties the model.
        m_call.reset();
        // Nobody calls setConferenceCall() here: the model outlives the call and has to notice its
        // end by itself.
        QCOMPARE(participants.rowCount(), 0);
        QCOMPARE(participants.context(), nullptr);
    }

    // A row tells screen readers the participant's name and what the participant sends.
    void accessibleRows_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("description");
        // The microphone is named in each description, as on unless IsAudioMuted is set. The other
        // parts follow only when they hold, with speaking before camera and camera before screen.
        QTest::newRow("listening") << quint32(0) << "Microphone on";
        QTest::newRow("muted") << quint32(P::IsAudioMuted) << "Microphone off";
        QTest::newRow("camera and screen")
            << quint32(P::IsVideoPublished) << "Microphone on, camera on, screen shared";
        // Published video with the camera muted leaves the screen, so no camera is mentioned.
        QTest::newRow("screen only") << quint32(P::IsVideoPublished | P::IsCameraMuted | P::IsAudioMuted)
                                     << "Microphone off, screen shared";
        QTest::newRow("asks to speak")
            << quint32(P::IsAudioMuted | P::IsRequestedToSpeak) << "Microphone off, asks to speak";
        QTest::newRow("speaking") << quint32(P::IsSpeaking) << "Microphone on, speaking";
        QTest::newRow("speaking on camera") << quint32(P::IsSpeaking | P::IsVideoPublished | P::IsScreenMuted)
                                            << "Microphone on, speaking, camera on";
    }

    // A speaker's row changes as the speaking starts and stops, and its description follows.
    void descriptionFollowsSpeaking()
    {
        makeCall(ConferenceCallType::Democracy);
        m_call->addParticipant(schemaParticipant(10, P::IsConnected));
        m_call->addParticipant(schemaParticipant(12, P::IsConnected));
        ModelConferenceParticipants participants;
        participants.setConferenceCall(m_call.get());
        QSignalSpy changed(&participants, &QAbstractItemModel::dataChanged);
        // The index can be kept through the whole test because no row is added or removed after
        // this point.
        const QModelIndex alice = participants.index(1);
        m_call->participant(CallParticipantId::forUser(12))->setFlag(P::IsSpeaking, true);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).toModelIndex(), alice);
        QCOMPARE(alice.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Microphone on, speaking"));
        // Emptied so that the next check cannot pass on the signal from the start of speaking.
        changed.clear();
        m_call->participant(CallParticipantId::forUser(12))->setFlag(P::IsSpeaking, false);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).toModelIndex(), alice);
        QCOMPARE(alice.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Microphone on"));
    }

    void accessibleRows()
    {
        QFETCH(quint32, flags);
        QFETCH(QString, description);
        makeCall(ConferenceCallType::Democracy);
        // IsConnected is added to the flags of each data row; without it the participant would not
        // be listed and row 0 would not exist.
        m_call->addParticipant(schemaParticipant(12, P::IsConnected | flags));
        ModelConferenceParticipants participants;
        participants.setConferenceCall(m_call.get());
        const QModelIndex alice = participants.index(0);
        QCOMPARE(alice.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Alice"));
        QCOMPARE(alice.data(Qt::AccessibleDescriptionRole).toString(), description);
    }

    void orderByKindOfCall_data()
    {
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        // The ids are in the proxy's order, whereas the priorities are by row of the source model,
        // which is the order of adding, 10 to 14. For democracy the ranks are 10: Max - 1, 12: Max
        // - 3 and 13: Max - 5. Being allowed to speak counts for nothing there, so 11 and 14 share
        // rank 0 and go by name, bob before Eve.
        QTest::addColumn<QList<qint64>>("priorities");
        // 10 creator, 11 allowed to speak, 12 speaking, 13 with video, 14 nothing.
        QTest::newRow("democracy") << qint32(ConferenceCallType::Democracy) << QString()
                                   << QList<qint64>{10, 12, 13, 11, 14}
                                   << QList<qint64>{Max - 1, 0, Max - 3, Max - 5, 0};
        // Here the permission to speak counts and video does not: 12 gets Max - 2 and 11 gets Max
        // - 3, while 13 falls to 0 and stands before 14 as Dave before Eve.
        QTest::newRow("moderated") << qint32(ConferenceCallType::Moderated) << QString()
                                   << QList<qint64>{10, 12, 11, 13, 14}
                                   << QList<qint64>{Max - 1, Max - 3, Max - 2, 0, 0};
        // Only the creator has a rank. The other four tie at 0 and go by name without regard to
        // case: Alice, bob, Dave, Eve.
        QTest::newRow("broadcast: the creator, then by name")
            << qint32(ConferenceCallType::Broadcast) << QString() << QList<qint64>{10, 12, 11, 13, 14}
            << QList<qint64>{Max - 1, 0, 0, 0, 0};
        // "EV" finds Eve in spite of the case and lifts her from 0 to Max, one above the creator.
        // The rest keep their democracy ranks.
        QTest::newRow("a filter match first")
            << qint32(ConferenceCallType::Democracy) << QStringLiteral("EV")
            << QList<qint64>{14, 10, 12, 13, 11} << QList<qint64>{Max - 1, 0, Max - 3, Max - 5, Max};
    }

    void orderByKindOfCall()
    {
        QFETCH(qint32, kind);
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, priorities);
        makeCall(kind);
        m_call->addParticipant(schemaParticipant(10, P::IsConnected));
        m_call->addParticipant(schemaParticipant(11, P::IsConnected | P::IsAllowedToSpeak));
        // IsAudioMuted does not cost 12 the rank: it is still Max - 3 in a democracy and Max - 2
        // in a moderated call.
        m_call->addParticipant(schemaParticipant(12, P::IsConnected | P::IsSpeaking | P::IsAudioMuted));
        m_call->addParticipant(schemaParticipant(13, P::IsConnected | P::IsVideoPublished));
        m_call->addParticipant(schemaParticipant(14, P::IsConnected));
        ModelConferenceParticipants participants;
        participants.setConferenceCall(m_call.get());
        participants.setFilterText(filter);
        cvd::ModelOrderedConferenceParticipants ordered(&participants);
        QAbstractItemModelTester tester(&ordered, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(order(ordered), ids);
        QList<qint64> byRow;
        // Ranks are read from the source model, whose rows stay as added whatever the proxy sorts.
        for (int row = 0; row < participants.rowCount(); ++row) {
            byRow.append(participants.index(row)
                             .data(ModelConferenceParticipants::SortRole)
                             .value<cvd::UsersComparator>()
                             .rank);
        }
        QCOMPARE(byRow, priorities);
        // Row 4 is Eve. With an empty filter she is no match, so an empty text does not count as
        // matching everyone.
        QCOMPARE(participants.index(4).data(ModelConferenceParticipants::FilterMatchRole).toBool(),
                 !filter.isEmpty());
    }

    // The own entry can be left out; the video proxy keeps the cameras that are on.
    void selfAndVideoProxies()
    {
        makeCall(ConferenceCallType::Democracy);
        // Registers 13, already known as Dave from init(), once more as the signed-in user;
        // SelfRole and setExcludeSelf() depend on it.
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 13;
        self->firstName = QStringLiteral("Dave");
        model()->addUser(self, true);
        // Carol publishes video with the camera muted, which leaves only her screen, so the video
        // proxy passes her over.
        m_call->addParticipant(
            schemaParticipant(10, P::IsConnected | P::IsVideoPublished | P::IsCameraMuted));
        m_call->addParticipant(schemaParticipant(12, P::IsConnected | P::IsVideoPublished));
        m_call->addParticipant(schemaParticipant(13, P::IsConnected | P::IsVideoPublished));
        ModelConferenceParticipants participants;
        participants.setConferenceCall(m_call.get());
        cvd::ModelVideoActiveConferenceParticipants video(&participants);
        QCOMPARE(order(video), (QList<qint64>{12, 13}));
        // "Is self" has a role of its own, apart from the filter match.
        QList<bool> selfRows;
        for (int row = 0; row < video.rowCount(); ++row) {
            selfRows.append(video.index(row, 0).data(ModelConferenceParticipants::SelfRole).toBool());
            QVERIFY(!video.index(row, 0).data(ModelConferenceParticipants::FilterMatchRole).toBool());
        }
        QCOMPARE(selfRows, (QList<bool>{false, true}));
        // Set on the source model, not on the proxy: the source drops from three rows to two,
        // Carol and Alice, and the proxy follows.
        participants.setExcludeSelf(true);
        QCOMPARE(order(video), QList<qint64>{12});
        QCOMPARE(participants.rowCount(), 2);
    }

    // The first speaker starts the pulse at 0, a second joins it; the last one to stop keeps its
    // row refreshed until the swing back to 0, where the pulse stops.
    void speakingPulse()
    {
        makeCall(ConferenceCallType::Democracy);
        m_call->addParticipant(schemaParticipant(10, P::IsConnected));
        m_call->addParticipant(schemaParticipant(11, P::IsConnected));
        ModelConferenceParticipants participants;
        participants.setConferenceCall(m_call.get());
        // The animation belongs to the model and is lent by reference. Moving its time by hand
        // makes the values below exact.
        QVariantAnimation& pulse = participants.pulse();
        QCOMPARE(pulse.state(), QAbstractAnimation::Stopped);

        m_call->participant(CallParticipantId::forUser(10))->setFlag(P::IsSpeaking, true);
        QCOMPARE(pulse.state(), QAbstractAnimation::Running);
        QCOMPARE(participants.index(0).data(ModelConferenceParticipants::PulseRole).toInt(), 0);
        pulse.setCurrentTime(325);
        // Row 1 is not speaking yet and still reads 50: the value is one for the whole model, not
        // one for each row. The numbers fit a straight rise to 100 in 650 ms, with 325 halfway.
        QCOMPARE(participants.index(1).data(ModelConferenceParticipants::PulseRole).toInt(), 50);
        m_call->participant(CallParticipantId::forUser(11))->setFlag(P::IsSpeaking, true);
        // The second speaker joins at the current time; a restart would make the first indicator
        // jump back to 0.
        QCOMPARE(pulse.currentTime(), 325);

        QSignalSpy changed(&participants, &QAbstractItemModel::dataChanged);
        m_call->participant(CallParticipantId::forUser(10))->setFlag(P::IsSpeaking, false);
        m_call->participant(CallParticipantId::forUser(11))->setFlag(P::IsSpeaking, false);
        // Drops the signals that the flag changes sent themselves, so those counted next come from
        // the pulse alone.
        changed.clear();
        pulse.setCurrentTime(ModelConferenceParticipants::PulseDurationMs);
        // Up at 100 it turns back, and both indicators keep running.
        QCOMPARE(pulse.state(), QAbstractAnimation::Running);
        QCOMPARE(pulse.direction(), QAbstractAnimation::Backward);
        // Nobody speaks any more, but a row is still refreshed, or its indicator would freeze at
        // full size.
        QVERIFY(!changed.isEmpty());
        pulse.setCurrentTime(200);
        // 200 of 650 ms is 30.77 of 100, read as 30. On the way back the time counts down, so the
        // same time gives the same value as on the way up.
        QCOMPARE(participants.index(0).data(ModelConferenceParticipants::PulseRole).toInt(), 30);
        changed.clear();
        pulse.setCurrentTime(0);
        QCOMPARE(pulse.state(), QAbstractAnimation::Stopped);
        QCOMPARE(participants.index(0).data(ModelConferenceParticipants::PulseRole).toInt(), 0);
        // One last refresh goes out with the 0, so a view can draw the indicator at rest.
        QVERIFY(!changed.isEmpty());
        changed.clear();
        pulse.setCurrentTime(100);
        // With the pulse over, no row is tied to it, and moving its time announces nothing.
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestConferenceParticipants)
#include "tst_conferenceparticipants.moc"
