/*
 * Checks the private folders that each test program gets before main runs. Some tests look at the
 * folders of this process; the others start this same executable again with an option, because
 * what happens to the folders at exit can only be seen from outside. In the child, main plays a
 * small program instead of running the tests, and the parent judges it by its output, its exit
 * code and what is left on disk.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace {

// In milliseconds, so 30 seconds for a child to finish; after that waitForFinished returns false
// and the test fails instead of hanging.
constexpr int WaitMs = 30000;

// The home folder of the user running the tests, as the system has it.
QString realHome()
{
    // Asks the user database and not HOME, which already points to the test's own folder by now. A
    // user without an entry gives an empty string.
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? QDir::cleanPath(QString::fromLocal8Bit(user->pw_dir)) : QString();
}

// Read while the program's static objects are made, as a test's own could.
const QByteArray StaticHome = qgetenv("HOME");

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/tmp/ab" from counting as inside "/tmp/a", and means a folder is not
    // inside itself. This compares text only and doesn't resolve links.
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

} // namespace

// The folders every test program runs in.
class TestTestHome : public QObject
{
    Q_OBJECT

private:
    // The folder that holds HOME and the others.
    static QString root() { return QFileInfo(QDir::homePath()).absolutePath(); }

    // This program started again with the option given, its output and exit code.
    static QProcess* runChild(const QString& option, QObject* parent)
    {
        // Returns without waiting, so callers must wait before they read output or exit code. The
        // parent object deletes the process.
        auto* child = new QProcess(parent);
        child->start(QCoreApplication::applicationFilePath(), {option});
        return child;
    }

private slots:
    void locationsAreTheTestsOwn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("home") << QDir::homePath();
        QTest::newRow("downloads") << QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QTest::newRow("documents") << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTest::newRow("pictures") << QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QTest::newRow("desktop") << QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QTest::newRow("config") << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QTest::newRow("data") << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTest::newRow("app data") << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QTest::newRow("cache") << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QTest::newRow("runtime") << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }

    void locationsAreTheTestsOwn()
    {
        QFETCH(QString, path);
        QVERIFY2(isInside(path, root()), qPrintable(path));
        QVERIFY(isInside(root(), QDir::tempPath()));
        const QString home = realHome();
        // An empty home would turn the folder in the next check into "/", which contains every
        // absolute path, so a failed lookup is caught here under its own name.
        QVERIFY(!home.isEmpty());
        QVERIFY2(path != home && !isInside(path, home), qPrintable(path));
    }

    void foldersAreFreshAndPrivate()
    {
        // Equal only if HOME had been redirected before this file's static objects were made.
        QCOMPARE(QString::fromLocal8Bit(StaticHome), QDir::homePath());
        QVERIFY(QDir(QDir::homePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).isDir());
        // Keeps just the group and other bits, and requires that none of them is set; the owner's
        // bits don't matter here.
        QCOMPARE(QFile::permissions(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    void eachProgramHasItsOwnAndLeavesNothing()
    {
        QProcess* child = runChild(QStringLiteral("--print-home"), this);
        QVERIFY(child->waitForFinished(WaitMs));
        QCOMPARE(child->exitCode(), 0);
        const QString childHome = QString::fromLocal8Bit(child->readAllStandardOutput().trimmed());
        QVERIFY(!childHome.isEmpty());
        // The child inherits this process's HOME, so a different value shows that it made its own.
        QVERIFY(childHome != QDir::homePath());
        // Looks at the parent of the child's home, the root of all its folders, which must be gone
        // once the child has ended.
        QVERIFY(!QFileInfo::exists(QFileInfo(childHome).absolutePath()));
    }

    void aFileLeftInHomeFailsTheProgram()
    {
        QProcess* child = runChild(QStringLiteral("--write-home"), this);
        QVERIFY(child->waitForFinished(WaitMs));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        // main returned 0 in the child; the 1 comes from the check that runs afterwards, when its
        // static objects are destroyed.
        QCOMPARE(child->exitCode(), 1);
        const QByteArray error = child->readAllStandardError();
        QVERIFY2(
            error.contains("wrote into its home folder, which outside the tests is the user's own: stray"),
            error.constData());
        // The folders must be removed even when the program is failed for the stray file.
        const QString childHome = QString::fromLocal8Bit(child->readAllStandardOutput().trimmed());
        QVERIFY(!QFileInfo::exists(QFileInfo(childHome).absolutePath()));
        QVERIFY(QDir(QDir::homePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

// The options play a test program that prints its HOME, or one that also leaves a file there;
// never in the user's own home.
int main(int argc, char** argv)
{
    if (argc == 2 &&
        (std::strcmp(argv[1], "--print-home") == 0 || std::strcmp(argv[1], "--write-home") == 0)) {
        const QString home = qEnvironmentVariable("HOME");
        std::printf("%s\n", qPrintable(home));
        // Leaves before anything is written, with a code that neither test expects.
        if (QDir::cleanPath(home) == realHome()) {
            return 2;
        }
        if (std::strcmp(argv[1], "--write-home") == 0) {
            // The temporary stream closes at the end of the statement, so the file is on disk
            // before main returns.
            std::ofstream(home.toStdString() + "/stray") << "left behind\n";
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestTestHome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testhome.moc"
