#include "../support/logcapture.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd::mmedia;

namespace {

// The module as the build made it; the tests' own program finds it there.
QString builtModule()
{
    return FFmpegModule::instance().path();
}

void place(const QString& folder, const QByteArray& contents = {})
{
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + QFileInfo(builtModule()).fileName();
    if (contents.isEmpty()) {
        QVERIFY(QFile::copy(builtModule(), target));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
}

} // namespace

class TestFFmpegModule : public QObject
{
    Q_OBJECT

private slots:
    void theBuildTreesProgramsFindTheBuiltModule()
    {
        QVERIFY(!builtModule().isEmpty());
        const FFmpegModuleEntry* entry = FFmpegModule::instance().entry();
        QVERIFY(entry != nullptr);
        char text[64] = {};
        entry->errorText(-11, text, sizeof(text));
        QVERIFY(text[0] != '\0');
    }

    // Where a program outside the build tree finds the module, and where it never looks.
    void theModuleIsTakenFromTheProgramsFolders_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::addColumn<bool>("found");
        QTest::newRow("beside the program") << QStringLiteral("bin") << true;
        QTest::newRow("the library folder") << QStringLiteral("lib/corvani") << true;
        QTest::newRow("the current folder") << QStringLiteral("work") << false;
        QTest::newRow("the library search path") << QStringLiteral("libs") << false;
        QTest::newRow("nowhere") << QString() << false;
    }

    void theModuleIsTakenFromTheProgramsFolders()
    {
        QFETCH(QString, placed);
        QFETCH(bool, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("work"))));
        if (!placed.isEmpty()) {
            place(root.filePath(placed));
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        const QByteArray searchPath = qgetenv("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", root.filePath(QStringLiteral("libs")).toLocal8Bit());

        FFmpegModule module(root.filePath(QStringLiteral("bin")));
        LogCapture log;
        const FFmpegModuleEntry* entry = module.entry();

        qputenv("LD_LIBRARY_PATH", searchPath);
        QDir::setCurrent(previous);
        if (found) {
            QCOMPARE(module.path(), QDir::cleanPath(root.filePath(placed)) + QLatin1Char('/') +
                                        QFileInfo(builtModule()).fileName());
            QVERIFY(entry != nullptr);
        } else {
            QVERIFY(module.path().isEmpty());
            QVERIFY(entry == nullptr);
            QVERIFY(log.contains("ERROR", "mmedia",
                                 QStringLiteral("FFmpeg module not found beside ") +
                                     QDir::cleanPath(root.filePath(QStringLiteral("bin")))));
        }
    }

    void aFileThatIsNoModuleIsRefusedOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        place(root.filePath(QStringLiteral("bin")), "not a library");
        FFmpegModule module(root.filePath(QStringLiteral("bin")));
        LogCapture log;
        QVERIFY(module.entry() == nullptr);
        QVERIFY(module.entry() == nullptr);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().contains(QLatin1String("FFmpeg module does not load")));
    }

    // A program away from the module plays nothing and mixes nothing, and goes on.
    void withoutTheModuleMediaUsersFailWithoutCrashing()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString probe = root.filePath(QStringLiteral("probe"));
        QVERIFY(QFile::copy(QStringLiteral(CVD_ABSENT_PROBE), probe));
        QProcess process;
        process.start(probe, {QStringLiteral(CVD_MEDIA_FIXTURES "/voice.ogg")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("module 0 opened 0 read 0 mixed 0\n"));
    }
};

QTEST_GUILESS_MAIN(TestFFmpegModule)
#include "tst_ffmpegmodule.moc"
