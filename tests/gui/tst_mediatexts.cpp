// The playing times and transfer progress texts that media items, players and timers show.
#include "gui/widgets/mediatexts.h"

#include <QTest>

using namespace cvd::gui;

// Checks formatDuration and formatLoadProgress around the values where the form of the text
// changes, such as 3600 seconds or totals of 1024 and 1048576 bytes.
class TestMediaTexts : public QObject
{
    Q_OBJECT

private slots:
    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("59") << qint64(59) << "00:59";
        QTest::newRow("60") << qint64(60) << "01:00";
        QTest::newRow("65") << qint64(65) << "01:05";
        // 3599 = 59 * 60 + 59; one second more adds an hour field, which is not padded.
        QTest::newRow("last second below an hour") << qint64(3599) << "59:59";
        QTest::newRow("an hour") << qint64(3600) << "1:00:00";
        QTest::newRow("3725") << qint64(3725) << "1:02:05";
        QTest::newRow("ten hours, hours unpadded") << qint64(36000) << "10:00:00";
        // 360061 = 100 * 3600 + 61; the hours go on counting and do not turn into days.
        QTest::newRow("past a hundred hours") << qint64(360061) << "100:01:01";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds), text);
    }

    void loadProgress_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(512) << qint64(800) << "512 / 800 bytes";
        // The total alone picks the unit for both numbers: 2048 would make 2 Kb, but 1000 is below
        // 1024.
        QTest::newRow("done past the total keeps its unit")
            << qint64(2048) << qint64(1000) << "2048 / 1000 bytes";
        QTest::newRow("a kilobyte total") << qint64(0) << qint64(1024) << "0 / 1 Kb";
        // 1535 / 1024 is 1.499 and 4095 / 1024 is 3.999; both lose their fraction.
        QTest::newRow("kilobytes truncate") << qint64(1535) << qint64(4095) << "1 / 3 Kb";
        QTest::newRow("last total in kilobytes") << qint64(1048575) << qint64(1048575) << "1023 / 1023 Kb";
        QTest::newRow("a megabyte total") << qint64(0) << qint64(1048576) << "0.0 / 1.0 MB";
        QTest::newRow("whole megabytes") << qint64(1048576) << qint64(3145728) << "1.0 / 3.0 MB";
        // Megabytes round instead of truncating: 300000 / 1048576 is 0.286 and gives 0.3, 2000000
        // / 1048576 is 1.907 and gives 1.9.
        QTest::newRow("one decimal, both numbers") << qint64(300000) << qint64(2000000) << "0.3 / 1.9 MB";
        QTest::newRow("gigabytes stay in megabytes")
            << qint64(1073741824) << qint64(2147483648) << "1024.0 / 2048.0 MB";
    }
    void loadProgress()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(formatLoadProgress(done, total), text);
    }
};

// No application object is made, as formatting these strings needs none.
QTEST_APPLESS_MAIN(TestMediaTexts)
#include "tst_mediatexts.moc"
