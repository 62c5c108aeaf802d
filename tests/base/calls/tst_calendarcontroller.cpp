/*
 * Loads calendar periods from a development server and checks what is asked, what reaches the
 * registry and what the context's members hear. The server's store gets its events once, and its
 * log of asked periods grows across the tests, so a test that reads the log notes its length first
 * and compares only what follows. Answers come in through the event loop: a test starts a load,
 * waits for the listener, the log or the retry timer, and then reads the registry. Where a request
 * or an answer must not arrive, the rig's fence is passed before the check.
 */
#include "base/calls/calendarcontroller.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "devserver/meetings/calendarstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"

#include <QTimer>
#include <QtTest>

using namespace cvd::base;
using cvd::calendar::CalendarController;
using fixtures::codeOf;

namespace {

namespace sched = tl::calls::scheduled;

tl::Ptr<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

tl::Ptr<tl::calendar::TLCalendarEvent> meetingEvent(qint64 id, qint64 start, bool request)
{
    auto meeting = tl::Ptr<sched::meeting::TL_scheduledMeeting>::create();
    meeting->id = id;
    meeting->title = QStringLiteral("M%1").arg(id);
    meeting->startAt = at(start);
    auto event = tl::Ptr<tl::calendar::TL_calendarEventScheduledMeeting>::create();
    event->scheduledMeeting = meeting;
    event->isRequest = request;
    return event;
}

// The call is later looked up by peer kind, user id and call id together, so both ids given here
// matter.
tl::Ptr<tl::calendar::TLCalendarEvent> callEvent(qint64 id, qint32 userId, qint64 start, bool request)
{
    auto call = tl::Ptr<sched::TL_scheduledCall>::create();
    call->id = id;
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = userId;
    call->peer = peer;
    call->startAt = at(start);
    auto event = tl::Ptr<tl::calendar::TL_calendarEventScheduledCall>::create();
    event->scheduledCall = call;
    event->isRequest = request;
    return event;
}

// Has the same form as the entries of the store's log, so that periods can be compared as text. A
// registry with nothing loaded gives "0 0".
QString text(const TimeRange& range)
{
    return QStringLiteral("%1 %2").arg(range.from).arg(range.to);
}

// Writes down the periods whose calendar it hears of.
class CalendarListener : public ContextMember
{
public:
    using ContextMember::ContextMember;
    void onCalendarLoaded(const TimeRange& range) override { loaded.append(text(range)); }
    QStringList loaded;
};

} // namespace

class TestCalendarController : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<cvd::devserver::CalendarStore> m_store;

    Context* context() { return m_rig.active(); }
    CalendarController* controller() { return context()->calendarController(); }
    ContextModel* model() { return context()->model(); }
    // Finds the controller's private timer by its object name. If that name changes, this returns
    // null and the tests that use it dereference a null pointer.
    QTimer* retryTimer() { return controller()->findChild<QTimer*>(QStringLiteral("calendarRetryTimer")); }
    // Counts over the store's whole log and not just the current test, so callers add the length
    // they noted before asking.
    bool periodsAsked(int count)
    {
        return QTest::qWaitFor([&] { return m_store->periods().size() >= count; }, ApiRig::WaitMs);
    }

private slots:
    // The store is built on the rig's fixtures and so needs a started rig. Events 1 and 2 start at
    // 1500 and 1600, inside the period 1000 to 2000 that most tests ask for; event 3 at 5000 lies
    // outside all the periods asked here.
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<cvd::devserver::CalendarStore>(m_rig.fixtures.get());
        m_store->add(meetingEvent(1, 1500, true));
        m_store->add(callEvent(2, 42, 1600, false));
        m_store->add(meetingEvent(3, 5000, false));
    }

    void cleanupTestCase()
    {
        // The store was made from the rig's fixtures, so it goes before the rig is stopped.
        m_store.reset();
        m_rig.stop();
    }

    // Brings the registry's range back to "0 0" and empties the list of shown boxes, which the
    // tests compare as a whole. The store's log is left as it is.
    void init()
    {
        context()->clear();
        m_rig.ui.events.clear();
    }

    // An empty "loaded" means that nothing is in the registry beforehand, and an empty "asked"
    // that no request may go out. "afterwards" is the range the registry must end with.
    void asksOnlyForWhatIsMissing_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("nothing loaded") << QString() << qint64(1000) << qint64(2000) << "1000 2000"
                                        << "1000 2000";
        QTest::newRow("empty period") << QString() << qint64(2000) << qint64(2000) << QString() << "0 0";
        QTest::newRow("reversed period") << QString() << qint64(2000) << qint64(1000) << QString() << "0 0";
        // The end of the period equals the loaded end, 2000, which still counts as inside.
        QTest::newRow("inside the loaded range")
            << "1000 2000" << qint64(1200) << qint64(2000) << QString() << "1000 2000";
        // With 1000 to 2000 loaded, 500 to 1500 lacks only 500 to 1000. Just that part is
        // requested, and the registry then covers 500 to 2000.
        QTest::newRow("below it") << "1000 2000" << qint64(500) << qint64(1500) << "500 1000"
                                  << "500 2000";
        QTest::newRow("above it") << "1000 2000" << qint64(1500) << qint64(2500) << "2000 2500"
                                  << "1000 2500";
        // The registry widens one end per answer.
        QTest::newRow("beyond both ends") << "1000 2000" << qint64(500) << qint64(2500) << "500 2500"
                                          << "500 2000";
    }

    void asksOnlyForWhatIsMissing()
    {
        QFETCH(QString, loaded);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, asked);
        QFETCH(QString, afterwards);
        // Puts the loaded range straight into the registry, without events and without a request,
        // so the log holds nothing from this step.
        if (!loaded.isEmpty()) {
            const QStringList bounds = loaded.split(' ');
            model()->addCalendarEvents({}, TimeRange{bounds.at(0).toLongLong(), bounds.at(1).toLongLong()});
        }
        CalendarListener listener(context());
        const int before = int(m_store->periods().size());

        controller()->loadCalendar(TimeRange{from, to});
        if (asked.isEmpty()) {
            // There is no event to wait for here. Comparing the log right after the call could
            // pass merely because a request had not arrived yet.
            QVERIFY(m_rig.fence());
            QCOMPARE(m_store->periods().size(), before);
            QVERIFY(listener.loaded.isEmpty());
        } else {
            QVERIFY(QTest::qWaitFor([&] { return !listener.loaded.isEmpty(); }, ApiRig::WaitMs));
            QCOMPARE(m_store->periods().mid(before), QStringList{asked});
            // Members are told the period that was asked of the controller, not the part that was
            // missing: for 500 to 1500 the server is asked for "500 1000", but the listener hears
            // "500 1500".
            QCOMPARE(listener.loaded, QStringList{text(TimeRange{from, to})});
        }
        QCOMPARE(text(model()->calendarRange()), afterwards);
    }

    void answerReachesTheRegistryAndTheMembers()
    {
        CalendarListener listener(context());
        controller()->loadCalendar(TimeRange{1000, 2000});
        QVERIFY(QTest::qWaitFor([&] { return !listener.loaded.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(listener.loaded, QStringList{"1000 2000"});
        QVERIFY(model()->scheduledMeeting(1) != nullptr);
        QVERIFY(model()->scheduledMeeting(1)->isPendingRequest());
        const meetings::ScheduledCall* call = model()->scheduledCall({PeerId::User, 42, 2});
        QVERIFY(call != nullptr);
        QVERIFY(!call->isPendingRequest());
        // Meeting 3 starts at 5000, outside the asked period, so the server's answer must not
        // bring it.
        QCOMPARE(model()->scheduledMeeting(3), nullptr);
    }

    // A "retryMs" of 0 stands for an error that starts no timer. The flood wait is logged as a
    // warning and shows no box, while the other error is logged as an error and shown.
    void failure_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("retryMs");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("flood wait: asked again after the back-off")
            << tl::TL_errorBadRequestFloodWait20::TypeId << "WARN" << 20000 << QStringList();
        QTest::newRow("other error: shown, nothing loaded") << tl::TL_errorBadRequest::TypeId << "ERROR" << 0
                                                            << QStringList{"error Failed to load calendar.|"};
    }

    void failure()
    {
        QFETCH(quint32, error);
        QFETCH(QString, level);
        QFETCH(int, retryMs);
        QFETCH(QStringList, boxes);
        CalendarListener listener(context());
        LogCapture log;
        // Makes one request fail. The next one succeeds, which is what the two log entries at the
        // end of the test rely on.
        m_store->fail(codeOf(error));
        const int before = int(m_store->periods().size());

        controller()->loadCalendar(TimeRange{1000, 2000});
        QVERIFY(periodsAsked(before + 1));
        // The log entry proves only that the request reached the server; the checks below are
        // about what the controller did with the answer.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_store->periods().mid(before), QStringList{"failed 1000 2000"});
        QCOMPARE(m_rig.ui.events, boxes);
        QVERIFY(listener.loaded.isEmpty());
        // A failed period must not count as loaded. Otherwise the second load below would find
        // nothing missing and send no request.
        QCOMPARE(text(model()->calendarRange()), QStringLiteral("0 0"));
        const QString prefix = level + " - calendar::controller - onGetCalendarError: ";
        QCOMPARE(std::count_if(log.lines().cbegin(), log.lines().cend(),
                               [&](const QString& line) { return line.contains(prefix); }),
                 1);
        QCOMPARE(retryTimer()->isActive(), retryMs != 0);
        if (retryMs != 0) {
            QCOMPARE(retryTimer()->interval(), retryMs);
            // Fires the timer's signal by hand, so the test need not sit through the 20 seconds it
            // has just read from the interval.
            QMetaObject::invokeMethod(retryTimer(), "timeout");
        } else {
            // Without a retry timer, the period is asked again only because the caller loads it
            // once more.
            controller()->loadCalendar(TimeRange{1000, 2000});
        }
        QVERIFY(QTest::qWaitFor([&] { return !listener.loaded.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_store->periods().mid(before), (QStringList{"failed 1000 2000", "1000 2000"}));
        QCOMPARE(text(model()->calendarRange()), QStringLiteral("1000 2000"));
    }

    // Both loads are made before the test returns to the event loop, so the second finds the first
    // still unanswered. The fence after the wait gives the first answer time to show up. Meeting 1
    // starts at 1500, in the first period, so its absence shows that the replaced answer did not
    // reach the registry either.
    void newerPeriodReplacesThePendingOne()
    {
        CalendarListener listener(context());
        controller()->loadCalendar(TimeRange{1000, 2000});
        controller()->loadCalendar(TimeRange{3000, 4000});
        QVERIFY(QTest::qWaitFor([&] { return !listener.loaded.isEmpty(); }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QCOMPARE(listener.loaded, QStringList{"3000 4000"});
        QCOMPARE(text(model()->calendarRange()), QStringLiteral("3000 4000"));
        QCOMPARE(model()->scheduledMeeting(1), nullptr);
    }

    void clearDropsTheLateAnswer()
    {
        CalendarListener listener(context());
        controller()->loadCalendar(TimeRange{1000, 2000});
        // Clears before the test goes back to the event loop, so the answer is still on its way.
        // It must then neither be announced nor fill the registry again.
        context()->clear();
        QVERIFY(m_rig.fence());
        QVERIFY(listener.loaded.isEmpty());
        QCOMPARE(text(model()->calendarRange()), QStringLiteral("0 0"));
        QCOMPARE(model()->scheduledMeeting(1), nullptr);
    }

    void pendingRetryGivenUp_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("context cleared") << true << QStringList{"failed 1000 2000"};
        QTest::newRow("newer period asked") << false << QStringList{"failed 1000 2000", "3000 4000"};
    }

    void pendingRetryGivenUp()
    {
        QFETCH(bool, cleared);
        QFETCH(QStringList, asked);
        m_store->fail(codeOf(tl::TL_errorBadRequestFloodWait20::TypeId));
        const int before = int(m_store->periods().size());
        controller()->loadCalendar(TimeRange{1000, 2000});
        // A running timer shows that the failure has been handled and a retry is really pending;
        // acting earlier would test a request still in flight.
        QVERIFY(QTest::qWaitFor([&] { return retryTimer()->isActive(); }, ApiRig::WaitMs));
        if (cleared) {
            context()->clear();
        } else {
            controller()->loadCalendar(TimeRange{3000, 4000});
        }
        // Checked without waiting: the clear or the newer load must stop the timer before it
        // returns.
        QVERIFY(!retryTimer()->isActive());
        QVERIFY(periodsAsked(before + int(asked.size())));
        // In the cleared case the one expected entry is already in the log and the wait above ends
        // at once, so the fence is what would let an unwanted repeat show up.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_store->periods().mid(before), asked);
    }

    // A period that keeps failing with a retryable error is asked again after a growing wait a
    // few times, then reported like any other failure.
    void retriesAreBounded()
    {
        CalendarListener listener(context());
        LogCapture log;
        // One failure for the first request and one for each retry. The three waits expected below
        // put MaxRetries at 3, so four requests fail in all.
        m_store->fail(codeOf(tl::TL_errorBadRequestFloodWait20::TypeId), CalendarController::MaxRetries + 1);
        const int before = int(m_store->periods().size());
        controller()->loadCalendar(TimeRange{1000, 2000});
        QList<int> waits;
        // Pass number "sent" waits for that request to arrive and for its failure to start the
        // timer, then fires the timer to send the next one. The last pass therefore sends request
        // MaxRetries + 1.
        for (int sent = 1; sent <= CalendarController::MaxRetries; ++sent) {
            QVERIFY(periodsAsked(before + sent));
            QVERIFY(QTest::qWaitFor([&] { return retryTimer()->isActive(); }, ApiRig::WaitMs));
            waits << retryTimer()->interval();
            // No box may appear while a retry is still to come.
            QVERIFY(m_rig.ui.events.isEmpty());
            QMetaObject::invokeMethod(retryTimer(), "timeout");
        }
        QVERIFY(periodsAsked(before + CalendarController::MaxRetries + 1));
        QVERIFY(m_rig.fence());
        // With this error the wait is 20000 ms on all three retries.
        QCOMPARE(waits, (QList<int>{20000, 20000, 20000}));
        QVERIFY(!retryTimer()->isActive());
        QCOMPARE(m_rig.ui.events, QStringList{"error Failed to load calendar.|"});
        QCOMPARE(m_store->periods().size() - before, CalendarController::MaxRetries + 1);
        QVERIFY(listener.loaded.isEmpty());
        QVERIFY(log.lines().join(QString()).contains(
            QStringLiteral("ERROR - calendar::controller - onGetCalendarError:")));
        // Giving up must not block the period. The prepared failures are used up, so a fresh load
        // by the caller succeeds.
        controller()->loadCalendar(TimeRange{1000, 2000});
        QVERIFY(QTest::qWaitFor([&] { return !listener.loaded.isEmpty(); }, ApiRig::WaitMs));
    }
};

QTEST_GUILESS_MAIN(TestCalendarController)
#include "tst_calendarcontroller.moc"
