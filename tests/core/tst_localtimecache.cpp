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

    static qint64 utcSecs(int year)
    {
        return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    }

    // The first second of each change of the zone's offset in two years.
    static QList<qint64> changes(const QByteArray& zone)
    {
        QList<qint64> all;
        const QTimeZone tz(zone);
        for (const QTimeZone::OffsetData& change :
             tz.transitions(QDateTime::fromSecsSinceEpoch(utcSecs(2018), Qt::UTC),
                            QDateTime::fromSecsSinceEpoch(utcSecs(2020), Qt::UTC))) {
            all.append(change.atUtc.toSecsSinceEpoch());
        }
        return all;
    }

    // Two years of instants every 37 minutes, and a second either side of each change.
    static QList<qint64> instants(const QByteArray& zone)
    {
        QList<qint64> all;
        for (qint64 secs = utcSecs(2018); secs < utcSecs(2020); secs += 37 * 60) {
            all.append(secs);
        }
        for (qint64 at : changes(zone)) {
            all << at - 1 << at << at + 1;
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    // What the rows show of the instant, from the cache and from the zone.
    static bool matches(LocalTimeCache& cache, qint64 secs)
    {
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        const QDateTime local = QDateTime::fromSecsSinceEpoch(secs);
        const QDateTime cached = cache.localTime(secs);
        const bool same = cached.toString(format) == local.toString(format) &&
                          cached.toSecsSinceEpoch() == secs && cache.localDate(secs) == local.date();
        if (!same) {
            qWarning("%lld: %s against %s", secs, qPrintable(cached.toString(format)),
                     qPrintable(local.toString(format)));
        }
        return same;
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
        // Each change asked first at its own second, on a fresh cache, then at the second before
        // and the second after.
        for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe"}) {
            QTest::addRow("%s, each change's second first", zone)
                << QByteArray(zone) << QStringLiteral("change first");
        }
    }

    void matchesTheZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, order);
        useZone(zone);
        if (order == QLatin1String("change first")) {
            const QList<qint64> all = changes(zone);
            QVERIFY(!all.isEmpty());
            for (qint64 at : all) {
                LocalTimeCache cache;
                for (qint64 secs : {at, at - 1, at + 1}) {
                    QVERIFY(matches(cache, secs));
                }
            }
            return;
        }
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
            QVERIFY(matches(cache, secs));
        }
    }

    void followsAChangeOfTheSystemsZone_data()
    {
        QTest::addColumn<bool>("sameSpan");
        QTest::newRow("the span in use, a check later") << true;
        QTest::newRow("a span not kept, at once") << false;
    }

    // The system's zone changed while the program runs: the rows laid out after it follow it,
    // whether their instants fall in a span in use, which is asked again within ZoneCheckMs, or
    // in one the cache looks up, which drops the spans of the old zone.
    void followsAChangeOfTheSystemsZone()
    {
        QFETCH(bool, sameSpan);
        useZone("Europe/Berlin");
        qint64 now = 5000;
        LocalTimeCache cache([&now] { return now; });
        const qint64 summer = QDateTime(QDate(2019, 7, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        const qint64 winter = QDateTime(QDate(2019, 1, 10), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        QCOMPARE(cache.localTime(summer).time(), QTime(14, 0));
        useZone("Asia/Kathmandu");
        if (sameSpan) {
            now += LocalTimeCache::ZoneCheckMs;
        } else {
            QCOMPARE(cache.localTime(winter).time(), QTime(17, 45));
        }
        QCOMPARE(cache.localTime(summer).time(), QTime(17, 45));
        QCOMPARE(cache.localDate(summer), QDate(2019, 7, 1));
        QVERIFY(matches(cache, summer));
        QVERIFY(matches(cache, winter));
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
