/*
 * Checks the meetings model and the proxy that splits it into invitations, upcoming and previous
 * meetings or narrows it to one day. Meetings are made in the context's registry through a shared
 * helper, with start times relative to a fixed moment, and the models pick them up from there. The
 * time zone is set before the first test, because the filter by day depends on it. Where a result
 * depends on the current time, the model's clock is replaced by that same moment. The last tests
 * clear or destroy the context while the proxy lives on.
 */
#include "models/modelmeetings.h"
#include "models/modelmeetingsproxy.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"
#include "tests/support/logcapture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using cvd::BaseMeetingsModel;
using cvd::ModelMeetings;
using cvd::ModelMeetingsProxy;
using namespace scheduledevents;

namespace {

QStringList titles(const QAbstractItemModel& model)
{
    return scheduledevents::titles(model, BaseMeetingsModel::TitleRole);
}

void watch(QAbstractItemModel* model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// The meetings page's tabs and the home screen's meetings of a day.
class TestMeetingsModels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;

    cvd::base::ContextModel* model() { return m_context->model(); }

private slots:
    void initTestCase()
    {
        // Set before any time is converted, and tzset() makes the C library read it. Without a
        // fixed zone the result of the filter by day would depend on the machine.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }

    void init() { m_context = std::make_unique<TestContext>(); }
    void cleanup() { m_context.reset(); }

    // Meetings 1 to 6 of every kind, and the titles each tab shows, in order.
    void tabs_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("shown");
        // Both are pending requests without a chat. M5 starts at Now + 200 and M4 at Now + 300, so
        // the sooner one comes first.
        QTest::newRow("invitations") << 0 << QStringList{"M5", "M4"};
        QTest::newRow("upcoming, next first") << 1 << QStringList{"M2", "M1"};
        // The order is turned round for past meetings: M6 started 100 seconds ago and M3 500
        // seconds ago, so M6 leads.
        QTest::newRow("previous, latest first") << 2 << QStringList{"M6", "M3"};
    }

    void tabs()
    {
        QFETCH(int, type);
        QFETCH(QStringList, shown);
        meeting(model(), 1, Now + 500);
        meeting(model(), 2, Now + 100);
        // The fourth argument is the id of the meeting's chat. Having one is what puts the
        // meetings 3 and 6 among the previous ones.
        meeting(model(), 3, Now - 500, 30);
        meeting(model(), 4, Now + 300, 0, 0, true);
        meeting(model(), 5, Now + 200, 0, 0, true);
        meeting(model(), 6, Now - 100, 31);
        // Closed meetings belong to no tab. One is a plain meeting and one a request, and both
        // start sooner than the others of their kind, so either would show up at the top if it
        // slipped through.
        meeting(model(), 7, Now + 50)->setClosed(true);
        meeting(model(), 8, Now + 60, 0, 0, true)->setClosed(true);
        ModelMeetingsProxy tab(m_context.get(), type);
        watch(&tab);
        watch(tab.source());
        // The source keeps all eight, closed ones included; leaving some out is the work of the
        // proxy.
        QCOMPARE(tab.source()->rowCount(), 8);
        QCOMPARE(titles(tab), shown);
    }

    void followsTheRegistry()
    {
        // The first meeting exists before the model and the second is added after it, so both the
        // first filling and the later signal are covered.
        cvd::base::meetings::ScheduledMeeting* first = meeting(model(), 1, Now + 100);
        ModelMeetingsProxy upcoming(m_context.get(), ModelMeetingsProxy::Upcoming);
        watch(&upcoming);
        watch(upcoming.source());
        meeting(model(), 2, Now + 50);
        QCOMPARE(titles(upcoming), (QStringList{"M2", "M1"}));
        // Announced again: still one row.
        upcoming.source()->onScheduledMeetingAdded(first);
        QCOMPARE(upcoming.source()->rowCount(), 2);

        // The meeting takes place and gets its chat: it moves to the previous ones.
        first->setChatId(40);
        // The start time is unchanged, so it is the new chat that takes M1 out of this tab. The
        // proxy has to notice this without being told to filter again.
        QCOMPARE(titles(upcoming), QStringList{"M2"});
        // Switching the type filters the same source anew, and M1 appears under the other type.
        upcoming.setType(ModelMeetingsProxy::Previous);
        QCOMPARE(titles(upcoming), QStringList{"M1"});
    }

    void dateKeepsTheLocalDay()
    {
        meeting(model(), 1, HalfPastMidnight);
        // One hour earlier is still the day before in Tokyo. In UTC, nine hours behind, both
        // meetings fall on 28 February, so a filter by UTC day would not tell them apart.
        meeting(model(), 2, HalfPastMidnight - 3600);
        ModelMeetingsProxy day(m_context.get(), ModelMeetingsProxy::Upcoming);
        watch(&day);
        day.setDate(QDate(2027, 3, 1));
        QCOMPARE(titles(day), QStringList{"M1"});
        day.setDate(QDate(2027, 2, 28));
        QCOMPARE(titles(day), QStringList{"M2"});
        // An invalid date lifts the filter by day, and both meetings return with the earlier one
        // first.
        day.setDate({});
        QCOMPARE(titles(day), (QStringList{"M2", "M1"}));
    }

    void roles()
    {
        conversations::user(model(), 5, "Host");
        cvd::base::CVChat* chat = conversations::chat(model(), 9, "Standup");
        // Chat 9 and host 5 are both registered above, so every role that looks one of them up has
        // something to find.
        cvd::base::meetings::ScheduledMeeting* withChat = meeting(model(), 1, Now - 1, 9, 5);
        // No chat, a host id that no user has, and a pending request: the counterpart for the
        // roles that must stay empty.
        meeting(model(), 2, Now + 60, 0, 77, true);
        ModelMeetings meetings(m_context.get());
        meetings.setMeetings(model()->scheduledMeetings());
        // Replaces the model's clock, so the countdown does not depend on when the test runs.
        meetings.setNow([] { return Now; });
        watch(&meetings);

        const QModelIndex m = meetings.index(0);
        QCOMPARE(m.data(BaseMeetingsModel::PeerIdRole).value<cvd::base::PeerId>(), chat->peerId());
        QCOMPARE(m.data(BaseMeetingsModel::PeerRole).value<void*>(), static_cast<void*>(chat));
        QCOMPARE(m.data(BaseMeetingsModel::IsMeetingRole), QVariant(true));
        QCOMPARE(m.data(BaseMeetingsModel::IdRole), QVariant(qulonglong(1)));
        QCOMPARE(m.data(BaseMeetingsModel::MeetingRole).value<void*>(), static_cast<void*>(withChat));
        QCOMPARE(m.data(BaseMeetingsModel::HasChatRole), QVariant(true));
        QCOMPARE(m.data(BaseMeetingsModel::PendingRequestRole), QVariant(false));
        QCOMPARE(m.data(BaseMeetingsModel::CancelledRole), QVariant(false));
        QCOMPARE(m.data(BaseMeetingsModel::TitleRole), QVariant("M1"));
        QCOMPARE(m.data(Qt::AccessibleTextRole), QVariant("M1"));
        QCOMPARE(m.data(BaseMeetingsModel::ScheduledByRole), QVariant("By Host"));
        QCOMPARE(m.data(BaseMeetingsModel::HostRole), QVariant("Host: Host"));
        QCOMPARE(m.data(BaseMeetingsModel::StartRole), QVariant(qlonglong(Now - 1)));
        // The meeting began one second before the clock's time, so there is nothing left to count
        // down.
        QVERIFY(!m.data(BaseMeetingsModel::CountdownRole).isValid());

        const QModelIndex request = meetings.index(1);
        // Without a chat the peer roles give an invalid variant, not a null pointer or an empty
        // id. The two host texts below are invalid as well, since user 77 cannot be looked up.
        QVERIFY(!request.data(BaseMeetingsModel::PeerIdRole).isValid());
        QVERIFY(!request.data(BaseMeetingsModel::PeerRole).isValid());
        QCOMPARE(request.data(BaseMeetingsModel::PendingRequestRole), QVariant(true));
        QVERIFY(!request.data(BaseMeetingsModel::ScheduledByRole).isValid());
        QVERIFY(!request.data(BaseMeetingsModel::HostRole).isValid());
        // Two meetings give the rows 0 and 1, so the sibling in row 2 is an invalid index and has
        // no data.
        QVERIFY(!meetings.index(0).sibling(2, 0).data(BaseMeetingsModel::IdRole).isValid());
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<QVariant>("text");
        // Zero seconds left already counts as started, so the text ends at the start time itself
        // and not one second later.
        QTest::newRow("started") << qint64(0) << QVariant();
        QTest::newRow("long started") << qint64(-600) << QVariant();
        QTest::newRow("a second") << qint64(1) << QVariant("Starts in a minute");
        QTest::newRow("sixty seconds") << qint64(60) << QVariant("Starts in a minute");
        // Up to 60 seconds the text speaks of a minute. Beyond that, whole minutes are counted and
        // the rest is dropped: 61 seconds give 1, and 179 give 2, not 3.
        QTest::newRow("sixty-one seconds") << qint64(61) << QVariant("Starts in 1 mins");
        QTest::newRow("whole minutes") << qint64(179) << QVariant("Starts in 2 mins");
    }

    void countdown()
    {
        QFETCH(qint64, left);
        QFETCH(QVariant, text);
        meeting(model(), 1, Now + left);
        ModelMeetings meetings(m_context.get());
        meetings.setMeetings(model()->scheduledMeetings());
        meetings.setNow([] { return Now; });
        QCOMPARE(meetings.index(0).data(BaseMeetingsModel::CountdownRole), text);
    }

    void updateOfAnUnlistedMeetingWarns()
    {
        ModelMeetings meetings(m_context.get());
        // The meeting is added after the model was built and never handed to it. The model takes
        // it from the context, which the last check of this test needs.
        meeting(model(), 1, Now);
        ContextFixture other;
        QSignalSpy changes(&meetings, &QAbstractItemModel::dataChanged);
        LogCapture log;
        // This meeting belongs to another context, so the model has no row for it. It must log
        // that once and send no dataChanged.
        meetings.onScheduledMeetingUpdated(meeting(other.model(), 2, Now));
        QCOMPARE(
            log.count("WARN", nullptr, "BaseMeetingsModel::onScheduledMeetingUpdated() meeting not found"),
            1);
        meetings.onScheduledMeetingUpdated(model()->scheduledMeeting(1));
        // One signal in all: the update of the listed meeting counts, the one of the foreign
        // meeting does not.
        QCOMPARE(changes.size(), 1);
    }

    // The registry deletes its meetings right after its members heard of the clearing.
    void contextClearedEmptiesTheModels()
    {
        meeting(model(), 1, Now + 100);
        ModelMeetingsProxy upcoming(m_context.get(), ModelMeetingsProxy::Upcoming);
        watch(&upcoming);
        watch(upcoming.source());
        QCOMPARE(upcoming.rowCount(), 1);
        m_context->clear();
        QCOMPARE(upcoming.rowCount(), 0);
        // The proxy could look empty just because its filter matches nothing. The source must be
        // empty too, or it would keep pointers to meetings that are about to be deleted.
        QCOMPARE(upcoming.source()->rowCount(), 0);
        // The same id in the new registry is a new row.
        meeting(model(), 1, Now + 100);
        QCOMPARE(titles(upcoming), QStringList{"M1"});
    }

    void contextDestroyedEmptiesTheModels()
    {
        meeting(model(), 1, Now + 100);
        ModelMeetingsProxy upcoming(m_context.get(), ModelMeetingsProxy::Upcoming);
        watch(&upcoming);
        // The proxy and its source outlive the context here, so they have to let go of its
        // meetings while it is being destroyed.
        m_context.reset();
        QCOMPARE(upcoming.rowCount(), 0);
    }
};

QTEST_MAIN(TestMeetingsModels)
#include "tst_meetingsmodels.moc"
