#include "platform/platforminit.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

// The folder the call screen offers for call records.
class TestRecordsFolder : public QObject
{
    Q_OBJECT

private:
    static QString productFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
               QStringLiteral("/Corvani");
    }

private slots:
    void cleanup()
    {
        QDir(productFolder()).removeRecursively();
        QFile::remove(productFolder());
    }

    void offeredFolder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("inDownloads");
        QTest::newRow("made when missing") << QString() << true;
        QTest::newRow("kept when there") << QStringLiteral("folder") << true;
        QTest::newRow("home when it cannot be made") << QStringLiteral("file") << false;
    }

    void offeredFolder()
    {
        QFETCH(QString, before);
        QFETCH(bool, inDownloads);
        if (before == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(productFolder()));
        } else if (before == QLatin1String("file")) {
            QFile blocker(productFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString folder = cvd::platform::defaultRecordsFolder();
        QCOMPARE(folder, inDownloads ? QDir::toNativeSeparators(productFolder()) : QDir::homePath());
        QVERIFY(QFileInfo(folder).isDir());
    }
};

QTEST_GUILESS_MAIN(TestRecordsFolder)
#include "tst_recordsfolder.moc"
