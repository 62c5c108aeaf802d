/*
 * Checks how a list of start arguments is parsed into a link, a crash mark with its time and a
 * wait, and which arguments a restart of the program would get. Each test takes its rows from the
 * table beside it and parses them afresh, so no row depends on another. The first entry of each
 * list is the program's own name, which takes no part in the results. Arguments that cannot be
 * parsed give an empty optional and an error text.
 */
#include "app/commandline.h"

#include <QTest>

using cvd::CommandLine;

// The option and the plain words of a start.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("linkSet");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("crash");
        QTest::addColumn<qint64>("crashTime");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("nothing") << QStringList{"corvani"} << false << "" << false << 0LL << 0;
        QTest::newRow("short option") << QStringList{"corvani", "-o", "corvani:///org/1/a"} << true
                                      << "corvani:///org/1/a" << false << 0LL << 0;
        QTest::newRow("long option") << QStringList{"corvani", "--open", "x"} << true << "x" << false << 0LL
                                     << 0;
        // A given but empty link differs from no link only in linkSet, which is why the two are
        // checked apart.
        QTest::newRow("empty link") << QStringList{"corvani", "-o", ""} << true << "" << false << 0LL << 0;
        QTest::newRow("crash and time")
            << QStringList{"corvani", "crash", "1700000000"} << false << "" << true << 1700000000LL << 2000;
        QTest::newRow("crash alone") << QStringList{"corvani", "crash"} << false << "" << true << 0LL << 2000;
        // A number after crash counts as its time only when nothing follows: here 17 is followed
        // by another word, so the time stays 0 while the crash and its wait of 2000 ms still hold.
        QTest::newRow("crash, time and more")
            << QStringList{"corvani", "crash", "17", "testmode"} << false << "" << true << 0LL << 2000;
        QTest::newRow("time not a number")
            << QStringList{"corvani", "crash", "soon"} << false << "" << true << 0LL << 2000;
        // With restart in front, the wait for a crash grows from 2000 to 3000 ms.
        QTest::newRow("restart and crash")
            << QStringList{"corvani", "restart", "crash"} << false << "" << true << 0LL << 3000;
        // None of these words changes a field, Restart with a capital R included.
        QTest::newRow("quiet words") << QStringList{"corvani", "autoconferences", "testmode", "Restart"}
                                     << false << "" << false << 0LL << 0;
    }

    void words()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, linkSet);
        QFETCH(QString, link);
        QFETCH(bool, crash);
        QFETCH(qint64, crashTime);
        QFETCH(int, waitMs);
        const std::optional<CommandLine> line = CommandLine::parse(arguments, nullptr);
        QVERIFY(line);
        QCOMPARE(line->linkSet, linkSet);
        QCOMPARE(line->linkText, link);
        QCOMPARE(line->crash, crash);
        QCOMPARE(line->crashTime, crashTime);
        QCOMPARE(line->waitMs, waitMs);
    }

    // A restart passes on the start's words and leaves out those of a restart or a crash, and the link.
    void restartArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("restart");
        QTest::newRow("nothing") << QStringList{"corvani"} << QStringList{"restart"};
        QTest::newRow("words kept") << QStringList{"corvani", "testmode", "calls-force-alsa"}
                                    << QStringList{"testmode", "calls-force-alsa", "restart"};
        // The old restart is dropped and a new one put last, so the word does not pile up over
        // repeated restarts.
        QTest::newRow("restarted before")
            << QStringList{"corvani", "restart", "testmode"} << QStringList{"testmode", "restart"};
        QTest::newRow("link") << QStringList{"corvani", "--open", "corvani:///org/1/a", "-o", "x", "testmode"}
                              << QStringList{"testmode", "restart"};
        // The number goes along with crash even though another word follows, a position in which
        // parsing does not take it as the crash time. Left in, it would reach the next start as a
        // stray word.
        QTest::newRow("crash and time") << QStringList{"corvani", "crash", "1700000000", "testmode"}
                                        << QStringList{"testmode", "restart"};
        QTest::newRow("crash alone") << QStringList{"corvani", "crash", "testmode"}
                                     << QStringList{"testmode", "restart"};
    }

    void restartArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, restart);
        const std::optional<CommandLine> line = CommandLine::parse(arguments, nullptr);
        QVERIFY(line);
        QCOMPARE(line->restartArguments(), restart);
    }

    void unknownOptions_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("-x") << "-x";
        QTest::newRow("-h") << "-h";
        QTest::newRow("--help") << "--help";
        QTest::newRow("--version") << "--version";
    }

    void unknownOptions()
    {
        QFETCH(QString, option);
        QString error;
        // The usual help and version options are refused like an unknown one, with a text for the
        // user.
        QVERIFY(!CommandLine::parse({QStringLiteral("corvani"), option}, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
