#include "../support/logcapture.h"
#include "../support/programaway.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd::mmedia;

namespace {

// The module as the build made it; the tests' own program finds it there.
QString builtModule()
{
    return FFmpegModule::instance().path();
}

// A file of the module's name in folder that is no library.
void placeJunk(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QLatin1Char('/') + QFileInfo(builtModule()).fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library");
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

    void aFileThatIsNoModuleIsRefusedOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        placeJunk(root.filePath(QStringLiteral("bin")));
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
        QCOMPARE(cvd::testing::runAwayFromBuildTree(QStringLiteral(CVD_ABSENT_PROBE),
                                                    {QStringLiteral(CVD_MEDIA_FIXTURES "/voice.ogg")}),
                 QByteArray("module 0 opened 0 read 0 mixed 0\n"));
    }
};

QTEST_GUILESS_MAIN(TestFFmpegModule)
#include "tst_ffmpegmodule.moc"
