/*
 * Checks the calendar's list of events and the proxy that narrows it to one day and sorts it by
 * start. A test puts users, meetings and calls into the registry of a context, builds
 * ModelCalendar or ModelCalendarProxy on that context, then reads roles or changes the registry
 * and looks at how the model follows. Queued peer changes reach the model when processEvents()
 * runs. The days depend on local time, which is why the process is put into the Tokyo time zone
 * before the first test.
 */
#include "base/objects/peerchangeflags.h"
#include "models/modelcalendar.h"
#include "models/modelcalendarproxy.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"
#include "tests/support/logcapture.h"
#include "tl/core/tlptr.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using cvd::ModelCalendar;
using cvd::ModelCalendarProxy;
using namespace scheduledevents;

namespace {

QStringList titles(const QAbstractItemModel& model)
{
    // The qualified name is needed: inside this namespace the one-argument titles() hides the one
    // from scheduledevents.
    return scheduledevents::titles(model, ModelCalendar::TitleRole);
}

// Spreads each dataChanged range into single rows, in signal order: one signal for rows 0 to 3
// gives 0, 1, 2, 3. A row announced twice appears twice, so a needless second signal makes a
// comparison fail.
QList<int> changedRows(const QSignalSpy& spy)
{
    QList<int> rows;
    for (const auto& signal : spy) {
        for (int row = signal[0].toModelIndex().row(); row <= signal[1].toModelIndex().row(); ++row) {
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

// The calendar page's events of a day.
class TestCalendarModel : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() for each test and each data row, so no event or user carries over. A
    // test may drop it early to see what the models do without a context.
    std::unique_ptr<TestContext> m_context;

    cvd::base::ContextModel* model() { return m_context->model(); }

    void watch(QAbstractItemModel* model)
    {
        // The model is also the tester's parent and deletes it, so the checks run for the model's
        // whole life. A breach of the model rules, such as a wrong row count around an insertion,
        // fails the running test.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }

private slots:
    void initTestCase()
    {
        // Has to happen before any local time is worked out; tzset() makes the C library take up
        // the new value.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }

    void init() { m_context = std::make_unique<TestContext>(); }
    void cleanup() { m_context.reset(); }

    void listsMeetingsAndCallsOfTheDay()
    {
        conversations::user(model(), 5, "Host");
        conversations::user(model(), 6, "Callee");
        // In Tokyo M1 starts at 00:40 on 1 March, M2 at 22:30 on 28 February and C3 at 00:30 on 1
        // March. In UTC all three fall on 28 February, so a split by UTC days would not pass the
        // checks below.
        meeting(model(), 1, HalfPastMidnight + 600, 0, 5);
        meeting(model(), 2, HalfPastMidnight - 7200);
        call(model(), 3, 6, HalfPastMidnight, 5);
        ModelCalendarProxy calendar(m_context.get());
        watch(&calendar);
        watch(calendar.source());
        // No date is set yet, so both days show, sorted by start and not in the order of adding.
        QCOMPARE(titles(calendar), (QStringList{"M2", "C3", "M1"}));

        calendar.setDate(QDate(2027, 3, 1));
        QCOMPARE(titles(calendar), (QStringList{"C3", "M1"}));
        calendar.setDate(QDate(2027, 2, 28));
        QCOMPARE(titles(calendar), QStringList{"M2"});

        // Added later, and cancelled: gone from every day.
        meeting(model(), 4, HalfPastMidnight - 3600);
        // M4 starts at 23:30 on 28 February, so it joins the chosen day behind M2 without another
        // setDate().
        QCOMPARE(titles(calendar), (QStringList{"M2", "M4"}));
        cvd::base::meetings::ScheduledMeeting* cancelled = model()->scheduledMeeting(4);
        cancelled->setClosed(true);
        QCOMPARE(titles(calendar), QStringList{"M2"});
        // A null date lifts the day filter again. M4 stays out because it is closed, not because
        // of its day.
        calendar.setDate({});
        QCOMPARE(titles(calendar), (QStringList{"M2", "C3", "M1"}));
    }

    void rolesOfMeetingsAndCalls()
    {
        cvd::base::CVUser* host = conversations::user(model(), 5, "Host");
        cvd::base::CVChat* chat = conversations::chat(model(), 9, "Standup");
        // The three starts probe the countdown's edges: 61 seconds ahead counts in minutes, 60
        // seconds is "in a minute", and a start at this very moment has no countdown. They also
        // run backwards in time, which shows that the source model, unlike the proxy, doesn't sort
        // by start.
        cvd::base::meetings::ScheduledMeeting* withChat = meeting(model(), 1, Now + 61, 9, 5);
        cvd::base::meetings::ScheduledCall* toHost = call(model(), 3, 5, Now + 60, 5);
        cvd::base::meetings::ScheduledCall* nobody = call(model(), 4, 0, Now, 77);
        ModelCalendar calendar(m_context.get());
        // A fixed clock keeps the countdown texts the same whenever the test runs.
        calendar.setNow([] { return Now; });
        watch(&calendar);
        QCOMPARE(calendar.rowCount(), 3);

        const QModelIndex m = calendar.index(0);
        QCOMPARE(m.data(ModelCalendar::IsMeetingRole), QVariant(true));
        QCOMPARE(m.data(ModelCalendar::IsCallRole), QVariant(false));
        QCOMPARE(m.data(ModelCalendar::PeerIdRole).value<cvd::base::PeerId>(), chat->peerId());
        // Compares addresses, so the role has to give the registry's own chat and not a copy with
        // equal fields.
        QCOMPARE(m.data(ModelCalendar::PeerRole).value<void*>(), static_cast<void*>(chat));
        QCOMPARE(m.data(ModelCalendar::NameRole), QVariant("Standup"));
        QCOMPARE(m.data(ModelCalendar::IdRole), QVariant(qulonglong(1)));
        QCOMPARE(m.data(ModelCalendar::MeetingRole).value<void*>(), static_cast<void*>(withChat));
        QCOMPARE(m.data(ModelCalendar::HasChatRole), QVariant(true));
        QCOMPARE(m.data(ModelCalendar::ScheduledByRole), QVariant("By Host"));
        QCOMPARE(m.data(ModelCalendar::HostRole), QVariant("Host: Host"));
        QCOMPARE(m.data(ModelCalendar::StartRole), QVariant(qlonglong(Now + 61)));
        QCOMPARE(m.data(ModelCalendar::CountdownRole), QVariant("Starts in 1 mins"));
        // The meeting was built without participants, which gives an empty list and not an invalid
        // value.
        QCOMPARE(m.data(ModelCalendar::ParticipantsRole), QVariant(QVariantList{}));

        const QModelIndex c = calendar.index(1);
        QCOMPARE(c.data(ModelCalendar::IsCallRole), QVariant(true));
        QCOMPARE(c.data(ModelCalendar::IsMeetingRole), QVariant(false));
        QCOMPARE(c.data(ModelCalendar::PeerRole).value<void*>(), static_cast<void*>(host));
        QCOMPARE(c.data(ModelCalendar::PeerIdRole).value<cvd::base::PeerId>(), toHost->peerId());
        QCOMPARE(c.data(ModelCalendar::TitleRole), QVariant("C3"));
        // A screen reader names the row by its title.
        QCOMPARE(c.data(Qt::AccessibleTextRole), QVariant("C3"));
        QCOMPARE(c.data(ModelCalendar::IdRole), QVariant(qulonglong(3)));
        QCOMPARE(c.data(ModelCalendar::CountdownRole), QVariant("Starts in a minute"));
        QVERIFY(!c.data(ModelCalendar::MeetingRole).isValid());

        // The call with user 0 has no peer object, and its scheduler 77 is not in the registry.
        // The name is then an empty text, while the peer, the scheduler and the host give no value
        // at all.
        const QModelIndex alone = calendar.index(2);
        QVERIFY(!alone.data(ModelCalendar::PeerRole).isValid());
        QCOMPARE(alone.data(ModelCalendar::NameRole), QVariant(QString()));
        QVERIFY(!alone.data(ModelCalendar::ScheduledByRole).isValid());
        QVERIFY(!alone.data(ModelCalendar::HostRole).isValid());
        QVERIFY(!alone.data(ModelCalendar::CountdownRole).isValid());
        Q_UNUSED(nobody);
    }

    void hostIsMeForTheOwnUser()
    {
        // The own user is a schema type of its own, which conversations::user() doesn't build.
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 5;
        self->firstName = QStringLiteral("Own");
        self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        self->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        model()->addUser(self, true);
        meeting(model(), 1, Now, 0, 5);
        ModelCalendar calendar(m_context.get());
        // The host text replaces the own name with "me", while the scheduler text keeps the name.
        QCOMPARE(calendar.index(0).data(ModelCalendar::HostRole), QVariant("Host: me"));
        QCOMPARE(calendar.index(0).data(ModelCalendar::ScheduledByRole), QVariant("By Own"));
    }

    // Which rows a peer change refreshes: only the calls with that user.
    void peerChangesRefreshTheCalls_data()
    {
        // An index into the list of peers in the test: 0 is no peer, 1 is Ann, 2 is Bob. The
        // expected rows count the meeting as row 0, Ann's call as 1, Bob's as 2 and the call
        // without a user as 3.
        QTest::addColumn<int>("peer");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QList<int>>("rows");
        using namespace cvd::base::PeerChange;
        QTest::newRow("name") << 1 << Name << QList<int>{1};
        QTest::newRow("photo") << 2 << Photo << QList<int>{2};
        QTest::newRow("other flag") << 1 << OnlineStatus << QList<int>{};
        // A change without a peer refreshes the whole list, the meeting included.
        QTest::newRow("every peer") << 0 << Alias << QList<int>{0, 1, 2, 3};
    }

    void peerChangesRefreshTheCalls()
    {
        QFETCH(int, peer);
        QFETCH(quint32, flags);
        QFETCH(QList<int>, rows);
        QList<cvd::base::CVPeerData*> peers{nullptr, conversations::user(model(), 5, "Ann"),
                                            conversations::user(model(), 6, "Bob")};
        meeting(model(), 1, Now);
        call(model(), 2, 5, Now);
        call(model(), 3, 6, Now);
        call(model(), 4, 0, Now);
        ModelCalendar calendar(m_context.get());
        // Delivers what adding the users has queued before the spy exists; otherwise those changes
        // could be counted as the tested one.
        QCoreApplication::processEvents();
        QSignalSpy changes(&calendar, &QAbstractItemModel::dataChanged);
        m_context->queuePeerUpdate(peers[peer], flags);
        QCoreApplication::processEvents();
        QCOMPARE(changedRows(changes), rows);
    }

    void updatesAndUnknownEvents()
    {
        cvd::base::meetings::ScheduledMeeting* first = meeting(model(), 1, Now);
        ModelCalendar calendar(m_context.get());
        watch(&calendar);
        QSignalSpy changes(&calendar, &QAbstractItemModel::dataChanged);
        // Calls the handler directly, so the refresh of row 0 doesn't depend on the registry
        // announcing anything.
        calendar.onScheduledMeetingUpdated(first);
        QCOMPARE(changedRows(changes), QList<int>{0});

        // An event the model never heard of.
        ContextFixture other;
        // This meeting lives in the registry of a second context, so the model has no row for it.
        // The handler then logs one warning and emits nothing: the spy still holds just the signal
        // from the first update.
        cvd::base::meetings::ScheduledMeeting* foreign = meeting(other.model(), 8, Now);
        LogCapture log;
        calendar.onScheduledMeetingUpdated(foreign);
        QCOMPARE(log.count("WARN", nullptr, "ModelCalendar::updateEvent() event not found"), 1);
        QCOMPARE(changes.size(), 1);
        // Announced twice, listed once.
        calendar.onScheduledMeetingAdded(first);
        QCOMPARE(calendar.rowCount(), 1);
    }

    // The registry deletes its events right after its members heard of the clearing.
    void contextClearedEmptiesTheModel()
    {
        conversations::user(model(), 5, "Ann");
        meeting(model(), 1, Now);
        call(model(), 2, 5, Now);
        ModelCalendarProxy calendar(m_context.get());
        watch(&calendar);
        watch(calendar.source());
        m_context->clear();
        QCOMPARE(calendar.rowCount(), 0);
        QCOMPARE(calendar.source()->rowCount(), 0);
        // A user of the new registry with the old key refreshes no deleted call.
        QSignalSpy changes(calendar.source(), &QAbstractItemModel::dataChanged);
        // User 5 gets the same id as the user of the deleted call. A model that still kept its old
        // rows by user would find that call here.
        m_context->queuePeerUpdate(conversations::user(model(), 5, "Ann"), cvd::base::PeerChange::Name);
        QCoreApplication::processEvents();
        QVERIFY(changes.isEmpty());
        // The model goes on following the context after a clear, so a new meeting appears, and
        // appears alone.
        meeting(model(), 3, Now);
        QCOMPARE(titles(calendar), QStringList{"M3"});
    }

    void contextDestroyedEmptiesTheModel()
    {
        meeting(model(), 1, Now);
        ModelCalendarProxy calendar(m_context.get());
        watch(&calendar);
        // The proxy outlives the context here. cleanup() later resets a pointer that is already
        // empty, which does nothing.
        m_context.reset();
        QCOMPARE(calendar.rowCount(), 0);
    }
};

// Provides the application object whose event queue processEvents() works on. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCalendarModel)
#include "tst_calendarmodel.moc"
