/*
 * Tests the application log through its single shared instance: how a line is put together, which
 * lines pass the verbosity threshold, and how the log file is opened, trimmed, read back and
 * closed. Most tests open a file in one temporary folder, write, then compare the file's bytes or
 * the text carried by the newMessage signal. Because the instance outlives each test, its file and
 * threshold are reset after every one. The last test writes from several threads at once and
 * checks that no line is lost, repeated or mixed with another.
 */
#include "core/applog.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

using cvd::AppLog;
using cvd::LogLevel;

namespace {

// A file that can't be opened reads as empty, so a caller can't tell a missing file from an empty
// one. The gate test relies on this when nothing is to be written.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The QFile closes on return, so the bytes are on disk before the log
// opens the same path.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestAppLog : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests and rows, so a file name used twice meets what the earlier use left
    // there unless it is removed or overwritten first.
    QTemporaryDir m_dir;
    AppLog* log() { return AppLog::instance(); }
    QString freshPath(const char* name) { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // An empty path leaves the log without a file, and the threshold returns to 0.
    // contentsFollowsTheFile() starts by expecting empty contents and so depends on this.
    void cleanup() { log()->openFile(0, QString()); }

    void prefix_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<bool>("withPrefix");
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("expected");

        const QDateTime utc(QDate(2024, 3, 5), QTime(14, 3, 7, 21), Qt::UTC);
        // The same instant as utc, with a local time of 17:03:07. The row using it expects
        // 14:03:07, so the prefix must convert to UTC and not print the time as given.
        const QDateTime ahead = utc.toOffsetFromUtc(3 * 3600);
        const QDateTime december(QDate(2023, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);

        QTest::newRow("info with category") << utc << QByteArray("app::manager") << true << LogLevel::Info
                                            << "March 5 14:03:07,021 - INFO - app::manager - ";
        // Without a category the level is followed by one space instead of " - ".
        QTest::newRow("error without category")
            << utc << QByteArray() << true << LogLevel::Error << "March 5 14:03:07,021 - ERROR ";
        QTest::newRow("warn") << utc << QByteArray("net::conn") << true << LogLevel::Warn
                              << "March 5 14:03:07,021 - WARN - net::conn - ";
        QTest::newRow("critical") << december << QByteArray("rpc") << true << LogLevel::Critical
                                  << "December 31 23:59:59,999 - CRITICAL - rpc - ";
        // A value outside the named levels drops the level together with its separator, and the
        // rest of the prefix keeps its form.
        QTest::newRow("unknown level")
            << utc << QByteArray("app") << true << LogLevel(5) << "March 5 14:03:07,021 - app - ";
        QTest::newRow("printed in UTC")
            << ahead << QByteArray() << true << LogLevel::Info << "March 5 14:03:07,021 - INFO ";
        QTest::newRow("bare") << utc << QByteArray() << false << LogLevel::Plain << QString();
        // Turning the prefix off removes the time alone; the level and category are still written.
        // The row above is empty because it has neither of them.
        QTest::newRow("no time") << utc << QByteArray("settings") << false << LogLevel::Warn
                                 << "WARN - settings - ";
    }

    void prefix()
    {
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, category);
        QFETCH(bool, withPrefix);
        QFETCH(LogLevel, level);
        QFETCH(QString, expected);
        // A null QByteArray stands for "no category" in the rows, but constData() would give a
        // pointer to an empty string, so the null pointer has to be passed explicitly.
        const char* cat = category.isNull() ? nullptr : category.constData();
        QCOMPARE(AppLog::formatPrefix(cat, withPrefix, level, time), expected);
    }

    void currentTimePrefix()
    {
        const QString prefix = AppLog::formatPrefix("app", true, LogLevel::Info);
        // The clock moves between the call and any comparison, so only the shape is checked: a day
        // of one or two digits and milliseconds padded to three.
        static const QRegularExpression form(
            QStringLiteral("^[A-Z][a-z]+ \\d{1,2} \\d\\d:\\d\\d:\\d\\d,\\d{3} - INFO - app - $"));
        QVERIFY2(form.match(prefix).hasMatch(), qPrintable(prefix));
    }

    // A line is written when its verbosity is not above the threshold: 1 passes at threshold 1, 2
    // does not, and 0 passes at both thresholds.
    void verbosityGate_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("verbosity");
        QTest::addColumn<bool>("written");
        QTest::newRow("normal, threshold 0") << 0 << 0 << true;
        QTest::newRow("extended, threshold 0") << 0 << 1 << false;
        QTest::newRow("extended, threshold 1") << 1 << 1 << true;
        QTest::newRow("normal, threshold 1") << 1 << 0 << true;
        QTest::newRow("level 2 verbosity, threshold 1") << 1 << 2 << false;
    }

    void verbosityGate()
    {
        QFETCH(int, threshold);
        QFETCH(int, verbosity);
        QFETCH(bool, written);
        const QString path = freshPath("gate.log");
        // The rows share this path and opening a log keeps what the file already holds, so an
        // earlier row's line would otherwise be counted here.
        QFile::remove(path);
        QVERIFY(log()->openFile(quint8(threshold), path));
        QSignalSpy spy(log(), &AppLog::newMessage);

        log()->write(nullptr, LogLevel::Plain, false, quint8(verbosity), "text", QStringLiteral("and"), 42,
                     'c');

        const QString line = QStringLiteral("text and 42 c\n");
        QCOMPARE(spy.size(), written ? 1 : 0);
        // Read while the log still has the file open, so write() must have handed its bytes to the
        // system by the time it returns. The gate holds for the file and the signal alike.
        QCOMPARE(fileBytes(path), written ? line.toUtf8() : QByteArray());
        if (written) {
            QCOMPARE(spy.at(0).at(0).toString(), line);
        }
    }

    // The parts of a line differ in number and type, which a data column can't hold, so each row
    // carries a number that lineForms() turns into a call.
    void lineForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty text") << 0 << "\n";
        QTest::newRow("two texts") << 1 << "DcEndpoints() invalid endpoint\n";
        QTest::newRow("utf-8 text and number") << 2 << QString::fromUtf8("caf\xc3\xa9 -7\n");
        QTest::newRow("prefixed") << 3 << "ERROR - app - Player::play() track is null\n";
        // A base a part sets holds for the rest of its own line only: the same form again, and the
        // next form, start in decimal.
        QTest::newRow("a base set by a part, twice") << 4 << "255  ff\n";
        QTest::newRow("the line after it") << 5 << "id 255\n";
    }

    void lineForms()
    {
        QFETCH(int, form);
        QFETCH(QString, expected);
        QSignalSpy spy(log(), &AppLog::newMessage);
        switch (form) {
        case 0:
            log()->write(nullptr, LogLevel::Plain, false, 0, "");
            break;
        case 1:
            log()->write(nullptr, LogLevel::Plain, false, 0, "DcEndpoints()", "invalid endpoint");
            break;
        case 2:
            log()->write(nullptr, LogLevel::Plain, false, 0, QString::fromUtf8("caf\xc3\xa9"), -7);
            break;
        case 3:
            log()->write("app", LogLevel::Error, false, 0, "Player::play()", "track is null");
            break;
        case 4:
            // The spy's last message is compared, so the second pass is the one checked: its first
            // 255 must be decimal again after the first pass ended in hexadecimal. Qt::hex prints
            // nothing but still counts as a part, hence the two spaces in "255  ff".
            for (int i = 0; i < 2; ++i) {
                log()->write(nullptr, LogLevel::Plain, false, 0, 255, Qt::hex, 255);
            }
            break;
        default:
            log()->write(nullptr, LogLevel::Plain, false, 0, 255, Qt::hex, 255);
            log()->write(nullptr, LogLevel::Plain, false, 0, "id", 255);
            break;
        }
        QVERIFY(!spy.isEmpty());
        QCOMPARE(spy.last().at(0).toString(), expected);
    }

    void contentsFollowsTheFile()
    {
        QCOMPARE(log()->contents(), QByteArray());
        const QString path = freshPath("contents.log");
        QVERIFY(writeBytes(path, "earlier\n"));
        // Opening appends to an existing file, and contents() returns the whole file, including
        // the text from before the log was opened.
        QVERIFY(log()->openFile(0, path));
        log()->write(nullptr, LogLevel::Plain, false, 0, "first");
        QCOMPARE(log()->contents(), QByteArray("earlier\nfirst\n"));
        log()->write(nullptr, LogLevel::Plain, false, 0, "second");
        QCOMPARE(log()->contents(), QByteArray("earlier\nfirst\nsecond\n"));
        // Closing empties contents() but leaves the file itself as it was, which the last check
        // confirms.
        log()->closeFile();
        QCOMPARE(log()->contents(), QByteArray());
        QCOMPARE(fileBytes(path), QByteArray("earlier\nfirst\nsecond\n"));
    }

    void unopenableFileKeepsTheLog()
    {
        const QString path = freshPath("kept.log");
        QVERIFY(log()->openFile(0, path));
        // The folder does not exist, so opening fails. The new threshold applies all the same, and
        // messages still reach the signal.
        QVERIFY(!log()->openFile(1, m_dir.filePath(QStringLiteral("missing/folder/x.log"))));
        QCOMPARE(log()->threshold(), quint8(1));
        QSignalSpy spy(log(), &AppLog::newMessage);
        log()->write(nullptr, LogLevel::Plain, false, 0, "still emitted");
        QCOMPARE(spy.size(), 1);
    }

    void trimming_data()
    {
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray sep(AppLog::TrimSeparator);
        QCOMPARE(sep.size(), 56);

        // Exactly at the threshold nothing is cut, although there is a line feed to cut at; one
        // byte more, as in the next rows, is enough to trigger it.
        QByteArray limit(AppLog::TrimThreshold, 'a');
        limit[10] = '\n';
        QTest::newRow("2 MiB is left alone") << limit << limit;

        // Line feeds every 100 bytes; the first at or beyond 1 MiB is at 1048599.
        QByteArray lines(AppLog::TrimThreshold + 1, 'b');
        for (qsizetype i = 99; i < lines.size(); i += 100) {
            lines[i] = '\n';
        }
        // The cut falls just after a line feed, so the kept text starts with a whole line: 2097153
        // bytes less the first 1048600 leaves 1048553, and the 56 of the separator follow.
        QTest::newRow("over 2 MiB is cut") << lines << lines.mid(1048600) + sep;

        QByteArray atMark(AppLog::TrimThreshold + 1, 'c');
        // A line feed exactly at the mark counts as the first one. The second, five bytes on,
        // shows that the search does not start a byte late: the kept text must still begin with
        // four letters and that line feed.
        atMark[AppLog::TrimKeepFrom] = '\n';
        atMark[AppLog::TrimKeepFrom + 5] = '\n';
        QTest::newRow("line feed at 1 MiB") << atMark << atMark.mid(AppLog::TrimKeepFrom + 1) + sep;

        // The one line feed lies before the mark, so there is no line start to keep from and the
        // separator alone remains.
        QByteArray noBreak(AppLog::TrimThreshold + 500, 'd');
        noBreak[1000] = '\n';
        QTest::newRow("no line feed after 1 MiB") << noBreak << sep;
    }

    void trimming()
    {
        QFETCH(QByteArray, initial);
        QFETCH(QByteArray, expected);
        const QString path = freshPath("trim.log");
        QVERIFY(writeBytes(path, initial));

        // Trimming happens while the file is opened, before any message is written, so the result
        // can be read at once.
        QVERIFY(log()->openFile(0, path));
        QCOMPARE(fileBytes(path), expected);

        // The log must go on in the trimmed file: new lines land after the separator, and
        // contents() shows both.
        log()->write(nullptr, LogLevel::Plain, false, 0, "after");
        QCOMPARE(log()->contents(), expected + "after\n");
        // Hidden files are listed too, so a temporary copy left by the trimming would show up here
        // if "trim" is in its name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("trim")),
                 QStringList{QStringLiteral("trim.log")});
    }

    void severalThreads()
    {
        const QString path = freshPath("threads.log");
        QFile::remove(path);
        QVERIFY(log()->openFile(0, path));
        // The pattern below reads the worker as a single digit, so this can't go above 10 without
        // changing it.
        constexpr int Threads = 8;
        constexpr int Lines = 250;
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            workers.emplace_back([t] {
                for (int n = 0; n < Lines; ++n) {
                    cvd::log("net::conn", LogLevel::Info, 0, "worker", t, "line", n);
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }

        const QList<QByteArray> lines = log()->contents().split('\n');
        // Each line ends with a line feed, so splitting gives one empty piece after the last: 8 *
        // 250 + 1 = 2001.
        QCOMPARE(lines.size(), Threads * Lines + 1);
        QVERIFY(lines.last().isEmpty());
        static const QRegularExpression form(
            QStringLiteral("^\\w+ \\d+ [\\d:,]+ - INFO - net::conn - worker (\\d) line (\\d+)$"));
        QSet<int> seen;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const auto match = form.match(QString::fromUtf8(lines.at(i)));
            QVERIFY2(match.hasMatch(), lines.at(i).constData());
            seen.insert(match.captured(1).toInt() * Lines + match.captured(2).toInt());
        }
        QCOMPARE(seen.size(), Threads * Lines);
    }
};

QTEST_GUILESS_MAIN(TestAppLog)
#include "tst_applog.moc"
