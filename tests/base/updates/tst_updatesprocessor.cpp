/*
 * Feeds small made-up updates to the sequence-ordering base class and compares what it applied,
 * where its counter ended and whether it still waits on a gap. Each arrival is parked and followed
 * at once by an unforced pass, so the order in a row's list is the order of delivery; a row may
 * then force one pass over what is left. A subclass logs the callbacks, and the checks read that
 * log together with the counter.
 */
#include "base/updates/updatesprocessor.h"
#include "tl/generated/updates.h"

#include <QtTest>

#include <limits>

namespace {

using tl::updates::TL_userUpdateEmpty;
using tl::updates::TLUserUpdate;

// An arrival: the seq it is parked under and a tag that tells two arrivals of one seq apart.
struct Arrival
{
    qint32 seq;
    qint32 tag;
};

// The tag rides in organizationId and processUpdate reads it back from there, so an update can be
// told from the one that replaced it under the same seq.
tl::Ptr<TLUserUpdate> update(const Arrival& arrival)
{
    auto empty = tl::Ptr<TL_userUpdateEmpty>::create();
    empty->seq = arrival.seq;
    empty->organizationId = arrival.tag;
    return empty;
}

// A processor that writes down the arrivals it applies and how often the gap ran out.
class RecordingProcessor final : public cvd::base::UpdatesProcessor<TLUserUpdate>
{
public:
    explicit RecordingProcessor(qint32 localSeq) { setLocalSeq(localSeq); }

    void arrive(const Arrival& arrival)
    {
        park(update(arrival), arrival.seq);
        processPending(false);
    }
    void force() { processPending(true); }
    void drop() { dropPending(); }

    void processUpdate(const tl::Ptr<TLUserUpdate>& u) override
    {
        // The static cast holds only because update() creates nothing but TL_userUpdateEmpty;
        // parking another kind here would make it undefined behaviour.
        applied.append({u->getSeq(), u.staticCast<TL_userUpdateEmpty>()->organizationId});
    }
    void onGapTimeout() override { ++gapTimeouts; }

    QList<Arrival> applied;
    int gapTimeouts = 0;
};

// The tag counts too: without it, {6, 1} would pass for {6, 2} and the row on the later of one seq
// would prove nothing.
bool operator==(const Arrival& a, const Arrival& b)
{
    return a.seq == b.seq && a.tag == b.tag;
}

} // namespace

Q_DECLARE_METATYPE(QList<Arrival>)

// Sequence ordering: unbroken runs after localSeq applied in order, gaps waited on, duplicates
// replaced, old numbers dropped unapplied, a forced run across holes.
class TestUpdatesProcessor : public QObject
{
    Q_OBJECT

private slots:
    void ordersBySequence_data()
    {
        QTest::addColumn<qint32>("localSeq");
        QTest::addColumn<QList<Arrival>>("arrivals");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QList<Arrival>>("applied");
        QTest::addColumn<qint32>("finalSeq");
        QTest::addColumn<bool>("waiting");

        const QList<Arrival> none;
        QTest::newRow("a run after localSeq") << 4 << QList<Arrival>{{5, 0}, {6, 0}, {7, 0}} << false
                                              << QList<Arrival>{{5, 0}, {6, 0}, {7, 0}} << 7 << false;
        QTest::newRow("a gap waits") << 4 << QList<Arrival>{{6, 0}, {7, 0}} << false << none << 4 << true;
        QTest::newRow("the gap filled in time") << 4 << QList<Arrival>{{7, 0}, {6, 0}, {5, 0}} << false
                                                << QList<Arrival>{{5, 0}, {6, 0}, {7, 0}} << 7 << false;
        QTest::newRow("the later of one seq wins") << 4 << QList<Arrival>{{6, 1}, {6, 2}, {5, 0}} << false
                                                   << QList<Arrival>{{5, 0}, {6, 2}} << 6 << false;
        QTest::newRow("localSeq and below dropped")
            << 4 << QList<Arrival>{{3, 0}, {4, 0}, {5, 0}} << false << QList<Arrival>{{5, 0}} << 5 << false;
        QTest::newRow("only old numbers start no wait")
            << 4 << QList<Arrival>{{2, 0}, {4, 0}} << false << none << 4 << false;
        // The run goes 4, 6, 8 by number, not by arrival; 5 and 7 are passed over.
        QTest::newRow("a forced run crosses holes")
            << 4 << QList<Arrival>{{8, 0}, {6, 0}} << true << QList<Arrival>{{6, 0}, {8, 0}} << 8 << false;
        constexpr qint32 jump = cvd::base::UpdatesProcessor<TLUserUpdate>::MaxSeqJump;
        // From 4 the run steps to 6 and 7; 8 + jump is then jump + 1 away, one past the limit, and
        // is not waited for either.
        QTest::newRow("a forced run stops before a far jump")
            << 4 << QList<Arrival>{{6, 0}, {8 + jump, 0}, {7, 0}} << true << QList<Arrival>{{6, 0}, {7, 0}}
            << 7 << false;
        QTest::newRow("a forced run takes the longest step allowed")
            << 4 << QList<Arrival>{{4 + jump, 0}} << true << QList<Arrival>{{4 + jump, 0}} << 4 + jump
            << false;
        // The first number is jump + 1 past 4, too far for a step, but nothing nearer is parked,
        // so the run starts there.
        QTest::newRow("a forced run with nothing near starts at the first")
            << 4 << QList<Arrival>{{5 + jump, 0}, {6 + jump, 0}} << true
            << QList<Arrival>{{5 + jump, 0}, {6 + jump, 0}} << 6 + jump << false;
        QTest::newRow("a forced run without state keeps to the first number's neighbours")
            << -1 << QList<Arrival>{{0x7FFFFFF0, 0}, {9, 0}} << true << QList<Arrival>{{9, 0}} << 9 << false;
        QTest::newRow("the first run without state starts at 0")
            << -1 << QList<Arrival>{{0, 0}, {1, 0}} << false << QList<Arrival>{{0, 0}, {1, 0}} << 1 << false;
        // Nothing follows top in 32 bits, so applying it must not depend on computing top + 1.
        const qint32 top = std::numeric_limits<qint32>::max();
        QTest::newRow("the top of the range") << top - 2 << QList<Arrival>{{top, 0}, {top - 1, 0}} << false
                                              << QList<Arrival>{{top - 1, 0}, {top, 0}} << top << false;
        // From bottom + 1 to top is 4294967294, which wraps to -2 in 32 bits and would make top
        // look old instead of ahead.
        const qint32 bottom = std::numeric_limits<qint32>::min();
        QTest::newRow("the widest span is a gap")
            << bottom << QList<Arrival>{{bottom + 1, 0}, {top, 0}} << false << QList<Arrival>{{bottom + 1, 0}}
            << bottom + 1 << true;
    }

    void ordersBySequence()
    {
        QFETCH(qint32, localSeq);
        QFETCH(QList<Arrival>, arrivals);
        QFETCH(bool, forced);
        QFETCH(QList<Arrival>, applied);
        QFETCH(qint32, finalSeq);
        QFETCH(bool, waiting);

        RecordingProcessor processor(localSeq);
        for (const Arrival& arrival : arrivals) {
            processor.arrive(arrival);
        }
        if (forced) {
            processor.force();
        }
        QCOMPARE(processor.applied, applied);
        QCOMPARE(processor.localSeq(), finalSeq);
        QCOMPARE(processor.isWaitingOnGap(), waiting);
        QCOMPARE(processor.gapTimeouts, 0);
    }

    void dropsWhatWaitsAndStopsTheGapWait()
    {
        RecordingProcessor processor(4);
        processor.arrive({6, 0});
        QVERIFY(processor.isWaitingOnGap());
        processor.drop();
        QVERIFY(!processor.isWaitingOnGap());
        QCOMPARE(processor.pendingCount(), 0);
        // Had 6 outlived the drop, 5 would close the gap and the run would go on to 6; ending at 5
        // shows it is gone.
        processor.arrive({5, 0});
        QCOMPARE(processor.applied, (QList<Arrival>{{5, 0}}));
        QCOMPARE(processor.localSeq(), 5);
    }
};

QTEST_GUILESS_MAIN(TestUpdatesProcessor)
#include "tst_updatesprocessor.moc"
