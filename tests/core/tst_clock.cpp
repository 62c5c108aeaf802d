/*
 * Checks the process-wide Clock, which derives server time from a stored difference to local time,
 * and the English date formatting and week-day order helpers. Real time keeps running during the
 * tests, so clock results are compared with readings taken just before and after instead of with
 * fixed values. The other tests use fixed inputs, except the one that reads the system locale.
 */
#include "core/clock.h"
#include "core/datetimeutils.h"

#include <QtTest>

using cvd::Clock;

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    // The Clock is a singleton, so an offset set by one row would leak into the next; setting
    // server time to local time brings the difference back to zero.
    void cleanup() { Clock::instance().setServerTime(qint32(Clock::instance().now())); }

    void serverTime_data()
    {
        QTest::addColumn<qint32>("offset");
        QTest::newRow("an hour ahead") << 3600;
        QTest::newRow("two hours behind") << -7200;
        QTest::newRow("same time") << 0;
        // The server's 32-bit seconds wrap around before the local clock does.
        QTest::newRow("wrapping") << std::numeric_limits<qint32>::max();
    }

    void serverTime()
    {
        QFETCH(qint32, offset);
        Clock& clock = Clock::instance();
        clock.start();
        const qint64 elapsedBefore = clock.elapsedMs();

        const qint64 local = clock.now();
        // Adding as unsigned lets the sum wrap, where signed overflow would be undefined. With
        // local time 1700000000 and the largest offset, 3847483647 becomes -447483649 as a qint32.
        const qint64 used = clock.setServerTime(qint32(quint32(local) + quint32(offset)));
        // The returned value is the local time the call worked with, so it must lie between the
        // readings around it.
        QVERIFY(used >= local && used <= clock.now());

        const qint64 before = clock.now();
        const qint32 server = clock.serverNow();
        const qint64 after = clock.now();
        // Taking the offset off again, also unsigned, undoes the wrap and gives a local time that
        // can be compared with both readings.
        const qint32 back = qint32(quint32(server) - quint32(offset));
        QVERIFY(back >= qint32(before) && back <= qint32(after));

        QVERIFY(clock.elapsedMs() >= elapsedBefore);
        QVERIFY(elapsedBefore >= 0);
    }

    void englishFormat_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 3, 7, 21), Qt::UTC);
        QTest::newRow("log prefix") << t << "MMMM d hh:mm:ss,zzz"
                                    << "March 5 14:03:07,021";
        QTest::newRow("day name") << t << "dddd"
                                  << "Tuesday";
        QTest::newRow("file stamp") << t << "_yyyy-MM-dd_hh-mm-ss."
                                    << "_2024-03-05_14-03-07.";
    }

    void englishFormat()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // A German default would turn Tuesday into Dienstag, so a match shows that the formatter
        // ignores the default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(cvd::formatDateTimeEnglish(time, format), text);
        QLocale::setDefault(QLocale::c());
    }

    void weekDays_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QList<int>>("days");
        // Days are numbered as in Qt::DayOfWeek, 1 for Monday to 7 for Sunday, and the list wraps
        // from 7 back to 1.
        QTest::newRow("monday") << int(Qt::Monday) << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("sunday") << int(Qt::Sunday) << QList<int>{7, 1, 2, 3, 4, 5, 6};
        QTest::newRow("saturday") << int(Qt::Saturday) << QList<int>{6, 7, 1, 2, 3, 4, 5};
    }

    void weekDays()
    {
        QFETCH(int, firstDay);
        QFETCH(QList<int>, days);
        QCOMPARE(cvd::weekDaysStartingAt(Qt::DayOfWeek(firstDay)), days);
    }

    void systemWeekDaysArePermutation()
    {
        QList<int> days = cvd::weekDays();
        QCOMPARE(days.first(), int(QLocale::system().firstDayOfWeek()));
        // The first day depends on the machine, so it is checked before sorting, which destroys
        // the order and leaves only the question of whether each day occurs once.
        std::sort(days.begin(), days.end());
        QCOMPARE(days, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    }
};

QTEST_APPLESS_MAIN(TestClock)
#include "tst_clock.moc"
