#include "core/localtimecache.h"

#include <QtTest>

#include <ctime>

using cvd::LocalTimeCache;

// The cache against the zone's own answer for each instant: zones with summer time, with a
// half-hour change, with an odd offset and without changes; instants around each change, met in
// order, backwards and in alternating order, as a chat's rows are laid out.
class TestLocalTimeCache : public QObject
{
    Q_OBJECT

private:
    static void useZone(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    // Two years of instants every 37 minutes, and a second either side of each change.
    static QList<qint64> instants(const QByteArray& zone)
    {
        const qint64 from = QDateTime(QDate(2018, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        const qint64 to = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        QList<qint64> all;
        for (qint64 secs = from; secs < to; secs += 37 * 60) {
            all.append(secs);
        }
        const QTimeZone tz(zone);
        for (const QTimeZone::OffsetData& change : tz.transitions(
                 QDateTime::fromSecsSinceEpoch(from, Qt::UTC), QDateTime::fromSecsSinceEpoch(to, Qt::UTC))) {
            const qint64 at = change.atUtc.toSecsSinceEpoch();
            all << at - 1 << at << at + 1;
        }
        std::sort(all.begin(), all.end());
        return all;
    }

private slots:
    void cleanupTestCase() { qunsetenv("TZ"); }

    void matchesTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("order");
        for (const char* zone :
             {"Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "Asia/Kathmandu", "UTC"}) {
            for (const char* order : {"forwards", "backwards", "alternating"}) {
                QTest::addRow("%s, %s", zone, order) << QByteArray(zone) << QString::fromLatin1(order);
            }
        }
    }

    void matchesTheZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, order);
        useZone(zone);
        QList<qint64> all = instants(zone);
        if (order == QLatin1String("backwards")) {
            std::reverse(all.begin(), all.end());
        } else if (order == QLatin1String("alternating")) {
            QList<qint64> mixed;
            for (qsizetype i = 0, j = all.size() - 1; i <= j; ++i, --j) {
                mixed.append(all.at(i));
                if (i != j) {
                    mixed.append(all.at(j));
                }
            }
            all = mixed;
        }
        LocalTimeCache cache;
        for (qint64 secs : all) {
            // What the rows show of it: the date and the time of day.
            const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
            const QDateTime local = QDateTime::fromSecsSinceEpoch(secs);
            const QDateTime cached = cache.localTime(secs);
            QVERIFY2(cached.toString(format) == local.toString(format),
                     qPrintable(QStringLiteral("%1: %2 against %3")
                                    .arg(secs)
                                    .arg(cached.toString(format), local.toString(format))));
            QCOMPARE(cached.toSecsSinceEpoch(), secs);
            QCOMPARE(cache.localDate(secs), local.date());
        }
    }

    // Days before 1970 round down, not towards zero.
    void datesBeforeTheEpoch()
    {
        useZone("UTC");
        LocalTimeCache cache;
        QCOMPARE(cache.localDate(-1), QDate(1969, 12, 31));
        QCOMPARE(cache.localDate(-86400), QDate(1969, 12, 31));
        QCOMPARE(cache.localDate(-86401), QDate(1969, 12, 30));
        QCOMPARE(cache.localDate(0), QDate(1970, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestLocalTimeCache)
#include "tst_localtimecache.moc"
