/*
 * Checks where cvd::ProgramModule finds a loadable module and what it reports when it finds none
 * or cannot use it. Each row lays out temporary folders, puts a copy of a real probe module or a
 * junk file in one of them, and opens it by name from a pretended program folder. The outcome is
 * then read back through the result, path, entry and failure text, which must agree with each
 * other.
 */
#include "core/programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using cvd::ProgramModule;

namespace {

const QString Built = QStringLiteral(CVD_PROBE_MODULE);
// Initialised after Built, which it reads; the order of these two definitions matters.
const QString Name = QFileInfo(Built).fileName();
constexpr char Entry[] = "cvd_probe_module_entry";

// A copy of the probe module in folder, or a file of that name holding contents.
QString place(const QString& folder, const QByteArray& contents)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return {};
    }
    const QString target = folder + QLatin1Char('/') + Name;
    // Empty contents ask for the real module, so an empty file cannot be placed. QFile::copy does
    // not overwrite, so a second call for the same folder fails and returns an empty path.
    if (contents.isEmpty()) {
        return QFile::copy(Built, target) ? target : QString();
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        return {};
    }
    // The file is closed as the function returns, which flushes the written bytes before the
    // caller uses the path.
    return target;
}

} // namespace

class TestProgramModule : public QObject
{
    Q_OBJECT

private slots:
    // Where a program finds a module, and where it never looks. Folders are below a fresh root
    // outside the build tree: the program in bin, the current folder work, the search path libs.
    void theModuleIsTakenFromTheProgramsFolders_data()
    {
        QTest::addColumn<bool>("inBuildTree");
        // Folder below the outside root that receives the file; empty places nothing.
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("said");

        const QByteArray module;
        const int opened = int(ProgramModule::Result::Opened);
        const int missing = int(ProgramModule::Result::Missing);
        QTest::newRow("beside the program") << false << "bin" << module << QByteArray(Entry) << opened << "";
        QTest::newRow("the library folder")
            << false << "lib/corvani" << module << QByteArray(Entry) << opened << "";
        QTest::newRow("a build tree's program takes the built module")
            << true << "" << module << QByteArray(Entry) << opened << "";
        QTest::newRow("a program outside the build tree does not")
            << false << "" << module << QByteArray(Entry) << missing << " not found beside ";
        QTest::newRow("not the current folder")
            << false << "work" << module << QByteArray(Entry) << missing << " not found beside ";
        QTest::newRow("not the library search path")
            << false << "libs" << module << QByteArray(Entry) << missing << " not found beside ";
        QTest::newRow("a file that is no module")
            << false << "bin" << QByteArray("not a library") << QByteArray(Entry)
            << int(ProgramModule::Result::Unloadable) << " does not load: ";
        // This module does load, but the wanted symbol is not in it, which is a result of its own,
        // apart from Unloadable.
        QTest::newRow("a module without the entry")
            << false << "bin" << module << QByteArray("cvd_other_entry")
            << int(ProgramModule::Result::NoEntry) << " has no entry: ";
    }

    void theModuleIsTakenFromTheProgramsFolders()
    {
        QFETCH(bool, inBuildTree);
        QFETCH(QString, placed);
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, entry);
        QFETCH(int, result);
        QFETCH(QString, said);

        QTemporaryDir outside;
        // Created below the test program's own folder, so a program path in it counts as part of
        // the build tree, while the other root does not.
        QTemporaryDir inside(QCoreApplication::applicationDirPath() + QStringLiteral("/program-XXXXXX"));
        QVERIFY(outside.isValid() && inside.isValid());
        const QString program = inBuildTree ? inside.path() : outside.filePath(QStringLiteral("bin"));
        // The path the module should report: the built file for the build tree row, replaced below
        // by the placed copy if there is one.
        QString file = inBuildTree ? Built : QString();
        if (!placed.isEmpty()) {
            file = place(outside.filePath(placed), contents);
            QVERIFY(!file.isEmpty());
        }
        QVERIFY(QDir().mkpath(outside.filePath(QStringLiteral("work"))));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(outside.filePath(QStringLiteral("work")));
        const QByteArray searchPath = qgetenv("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", outside.filePath(QStringLiteral("libs")).toLocal8Bit());

        ProgramModule module(Name, Built, program);
        const auto opened = module.open(entry.constData());

        qputenv("LD_LIBRARY_PATH", searchPath);
        // The current folder belongs to the whole process. It is put back before the first
        // QCOMPARE, because a failing one returns at once and would leave later rows in a folder
        // that is deleted with outside.
        QDir::setCurrent(previous);
        QCOMPARE(int(opened), result);
        // A module that lacks the entry must also count as not loaded.
        QCOMPARE(module.isLoaded(), opened == ProgramModule::Result::Opened);
        if (opened == ProgramModule::Result::Missing) {
            QCOMPARE(module.path(), QString());
            QCOMPARE(module.failure(QStringLiteral("probe module")),
                     QStringLiteral("probe module not found beside ") + QDir::cleanPath(program));
            return;
        }
        // A file that was found keeps its path even when it does not load or has no entry; only
        // Missing leaves the path empty.
        QCOMPARE(module.path(), QDir::cleanPath(file));
        if (opened == ProgramModule::Result::Opened) {
            // Calling through the pointer shows that it leads to the probe's function, which must
            // return 7.
            QCOMPARE(reinterpret_cast<int (*)()>(module.entry())(), 7);
        } else {
            QVERIFY(module.entry() == nullptr);
            // Only the start is compared, as the text after the colon is not fixed by the table.
            QVERIFY(module.failure(QStringLiteral("probe module"))
                        .startsWith(QStringLiteral("probe module") + said));
        }
    }

    // Both places beside the program hold it: the program's own folder wins.
    void theProgramsFolderComesFirst()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString beside = place(root.filePath(QStringLiteral("bin")), {});
        QVERIFY(!place(root.filePath(QStringLiteral("lib/corvani")), {}).isEmpty());
        // Built after both copies exist. path() is asked without open(), so the choice of file
        // must not depend on loading it.
        ProgramModule module(Name, Built, root.filePath(QStringLiteral("bin")));
        QCOMPARE(module.path(), beside);
    }
};

// The guiless main creates the QCoreApplication that applicationDirPath() needs.
QTEST_GUILESS_MAIN(TestProgramModule)
#include "tst_programmodule.moc"
