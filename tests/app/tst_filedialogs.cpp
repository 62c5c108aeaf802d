/*
 * Checks which folder the open and save dialogs start in and what they fall back on. Config holds
 * the last folder used for each; init() clears both, so every test starts from the fall-backs,
 * home for opening and the product's own folder under the downloads for saving. HOME is pointed at
 * a temporary directory before any path is asked for, and the expected paths are worked out after
 * that.
 */
#include "app/filedialogs.h"
#include "core/globalconfig.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The start folders of the open and save dialogs.
class TestFileDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString downloads() const
    {
        return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                                        QStringLiteral("/Corvani"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toLocal8Bit());
    }

    void init()
    {
        cvd::config::setLastOpenFolder(QString());
        cvd::config::setLastSaveFolder(QString());
    }

    void openStartsAtHomeThenWhereTheUserWas()
    {
        QCOMPARE(cvd::lastOpenDirectory(), QDir::homePath());
        const QString picked = m_home.filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(picked));
        cvd::config::setLastOpenFolder(picked);
        QCOMPARE(cvd::lastOpenDirectory(), picked);
        // Opening leaves the save dialog where it was.
        QCOMPARE(cvd::lastSaveDirectory(), downloads());
        QDir(picked).removeRecursively();
        // A remembered folder that no longer exists has to give way to home.
        QCOMPARE(cvd::lastOpenDirectory(), QDir::homePath());
    }

    void saveStartsInTheProductFolder()
    {
        QDir(downloads()).removeRecursively();
        // The folder has just been removed, so asking for the start folder has to create it as
        // well as name it.
        QCOMPARE(cvd::lastSaveDirectory(), downloads());
        QVERIFY(QFileInfo(downloads()).isDir());
        const QString saved = m_home.filePath(QStringLiteral("saved"));
        QVERIFY(QDir().mkpath(saved));
        cvd::config::setLastSaveFolder(saved);
        QCOMPARE(cvd::lastSaveDirectory(), saved);
        QCOMPARE(cvd::lastOpenDirectory(), QDir::homePath());
        // A folder deleted during the run is made again.
        QDir(downloads()).removeRecursively();
        QCOMPARE(cvd::productDownloadsDirectory(), downloads());
        QVERIFY(QFileInfo(downloads()).isDir());
    }

    void uncreatableDownloadsFallBackHome()
    {
        QDir(downloads()).removeRecursively();
        // A file where the folder would go.
        QFile blocker(downloads());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // With a plain file in the way the folder cannot be made, and both functions have to
        // answer with home.
        QCOMPARE(cvd::productDownloadsDirectory(), QDir::homePath());
        QCOMPARE(cvd::lastSaveDirectory(), QDir::homePath());
        QFile::remove(downloads());
    }
};

QTEST_GUILESS_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
