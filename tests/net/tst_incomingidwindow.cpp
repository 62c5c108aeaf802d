/*
 * Feeds message ids and a clock value in milliseconds to a window and compares the verdict of each
 * take() with the expected one. The table test fills a fresh window at 0 ms and then probes it
 * once, while the second test follows one window through several calls. Time is passed in as an
 * argument, so no row has to wait.
 */
#include "net/incomingidwindow.h"

#include <QtTest>

using cvd::net::IncomingIdWindow;
using Verdict = IncomingIdWindow::Verdict;

namespace {

constexpr qint64 BaseSecs = 1700000000;

// A server message id: server seconds in the high half, a counter in the low one.
qint64 id(qint64 secs, int n)
{
    // The cast to unsigned comes before the shift. BaseSecs lies below 2^31, so the shifted value
    // still fits a positive qint64. With n = 2 the low half is 8.
    return qint64((quint64(BaseSecs + secs) << 32) | quint64(4 * n));
}

// The ids in a row, from the given second, all taken at 0 ms.
QList<qint64> run(qint64 secs, int count)
{
    QList<qint64> ids;
    for (int n = 1; n <= count; ++n) {
        ids.append(id(secs, n));
    }
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(Verdict)

class TestIncomingIdWindow : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        QTest::addColumn<QList<qint64>>("taken");
        QTest::addColumn<qint64>("probe");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<Verdict>("verdict");

        QTest::newRow("first id, far from any clock")
            << QList<qint64>{} << id(5000, 1) << qint64(0) << Verdict::Accepted;
        QTest::newRow("next id") << run(0, 1) << id(0, 2) << qint64(0) << Verdict::Accepted;
        QTest::newRow("the same id again") << run(0, 1) << id(0, 1) << qint64(0) << Verdict::Duplicate;
        QTest::newRow("300 s behind the newest") << run(300, 1) << id(0, 2) << qint64(0) << Verdict::Accepted;
        QTest::newRow("301 s behind the newest") << run(301, 1) << id(0, 2) << qint64(0) << Verdict::TooOld;
        QTest::newRow("30 s ahead") << run(0, 1) << id(30, 1) << qint64(0) << Verdict::Accepted;
        QTest::newRow("31 s ahead") << run(0, 1) << id(31, 1) << qint64(0) << Verdict::TooNew;
        QTest::newRow("1000 s ahead") << run(0, 1) << id(1000, 1) << qint64(0) << Verdict::TooNew;
        // The clock counts as well as the newest id: 1000 - 980 leaves 20 s ahead, within the 30 s
        // allowed, whereas 960 s in the next row leaves 40 s.
        QTest::newRow("1000 s ahead once 980 s have passed")
            << run(0, 1) << id(1000, 1) << qint64(980000) << Verdict::Accepted;
        QTest::newRow("1000 s ahead once 960 s have passed")
            << run(0, 1) << id(1000, 1) << qint64(960000) << Verdict::TooNew;
        QTest::newRow("below every kept id, window not full")
            << run(0, IncomingIdWindow::Capacity - 1) << id(-1, 1) << qint64(0) << Verdict::Accepted;
        QTest::newRow("below every kept id, window full")
            << run(0, IncomingIdWindow::Capacity) << id(-1, 1) << qint64(0) << Verdict::TooOld;
        QTest::newRow("above the lowest kept id, window full")
            << run(0, IncomingIdWindow::Capacity) << id(1, 1) << qint64(0) << Verdict::Accepted;
    }

    void verdicts()
    {
        QFETCH(QList<qint64>, taken);
        QFETCH(qint64, probe);
        QFETCH(qint64, atMs);
        QFETCH(Verdict, verdict);
        IncomingIdWindow window;
        for (const qint64 msgId : std::as_const(taken)) {
            // A refused setup id would make the probe's verdict meaningless, so the row ends here.
            QCOMPARE(window.take(msgId, 0), Verdict::Accepted);
        }
        QCOMPARE(window.take(probe, atMs), verdict);
    }

    // One id far ahead must not become the measure of the ones after it.
    void farAheadIdLeavesTheWindow()
    {
        IncomingIdWindow window;
        QCOMPARE(window.take(id(0, 1), 0), Verdict::Accepted);
        QCOMPARE(window.take(id(1000, 1), 1000), Verdict::TooNew);
        // Had the refused id become the newest, this one would lie 999 s behind it and be TooOld.
        QCOMPARE(window.take(id(1, 2), 1000), Verdict::Accepted);
        // TooNew and not Duplicate: the refused id was not kept either.
        QCOMPARE(window.take(id(1000, 1), 2000), Verdict::TooNew);
        // The server's time runs on: what it writes ten minutes on is new, not far ahead.
        QCOMPARE(window.take(id(601, 3), 601000), Verdict::Accepted);
    }
};

QTEST_APPLESS_MAIN(TestIncomingIdWindow)
#include "tst_incomingidwindow.moc"
