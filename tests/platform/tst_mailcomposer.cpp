#include "platform/linux/xdgemailcomposer.h"
#include "platform/outlookmail.h"
#include "tests/support/logcapture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace cvd::platform;

class TestMailComposer : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        QString program;
        QStringList arguments;
    };

    QList<Run> m_runs;
    // What the recorder answers; false plays a program that could not be started.
    bool m_starts = true;

    // The returned function holds a pointer to this test object and writes to m_runs, so a
    // composer left installed after a case still depends on the object being alive.
    XdgEmailComposer::Runner recorder()
    {
        return [this](const QString& program, const QStringList& arguments) {
            m_runs.append({program, arguments});
            return m_starts;
        };
    }

private slots:
    // A case that sets m_starts to false or leaves recorded runs must not affect the next one or
    // the next table row.
    void init()
    {
        m_runs.clear();
        m_starts = true;
    }

    void offeredOnlyWhenSwitchedOn()
    {
        // Switched off, the composer refuses without running anything and without a log line, as
        // being off is not an error.
        setMailComposer(std::make_unique<XdgEmailComposer>(false, recorder()));
        LogCapture log;
        QVERIFY(!isOutlookAvailable());
        QVERIFY(!sendMailWithOutlook(QStringLiteral("a@example.org"), QStringLiteral("s"),
                                     QStringLiteral("b"), {}));
        QVERIFY(m_runs.isEmpty());
        QVERIFY(log.lines().isEmpty());

        setMailComposer(std::make_unique<XdgEmailComposer>(true, recorder()));
        QVERIFY(isOutlookAvailable());
        QVERIFY(sendMailWithOutlook(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"),
                                    {}));
        QCOMPARE(m_runs.size(), 1);
    }

    // The program's own composer is offered where the desktop's xdg-email is on the search path.
    void theDesktopComposerWhereItIsInstalled_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("missing") << false;
    }

    void theDesktopComposerWhereItIsInstalled()
    {
        QFETCH(bool, installed);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        if (installed) {
            QFile tool(bin.filePath(QStringLiteral("xdg-email")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\nexit 0\n");
            tool.close();
            // The search for a program accepts only executable files, and the shell has to read
            // the script to run it.
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // The path is replaced, not extended, so an xdg-email installed on the machine cannot turn
        // the missing row into a hit.
        qputenv("PATH", QFile::encodeName(bin.path()));
        // Null stands for the program's own composer, the one that looks at the search path.
        setMailComposer(nullptr);
        const bool available = isOutlookAvailable();
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the reduced path to the cases that follow.
        qputenv("PATH", path);
        // Leaves a switched-off composer installed, so that nothing later in the run opens a real
        // mail window by way of the default one.
        setMailComposer(std::make_unique<XdgEmailComposer>(false, recorder()));
        QCOMPARE(available, installed);
    }

    void composesWithAnArgumentList_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("attach");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("no attachment")
            << QStringLiteral("a@example.org") << QStringLiteral("Meeting") << QStringLiteral("Join us")
            << false << QStringList{QStringLiteral("a@example.org")};
        // Both ; and , separate recipients, blanks around them go and the empty piece after the
        // last comma is dropped, so two remain. The quotes, the line break and the $( ) in the
        // body have to arrive unchanged as one argument, which shows that no shell reads them.
        QTest::newRow("attachment and several recipients")
            << QStringLiteral("a@example.org; b@example.org,") << QStringLiteral("Встреча ☕")
            << QStringLiteral("Line 1\nLine 2 \"$(rm -rf ~)\"") << true
            << QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
        // The subject follows --subject as its value, so text that looks like an option is passed
        // on and not refused.
        QTest::newRow("subject that reads as an option")
            << QStringLiteral("a@example.org") << QStringLiteral("--attach") << QStringLiteral("-x") << false
            << QStringList{QStringLiteral("a@example.org")};
    }

    void composesWithAnArgumentList()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(bool, attach);
        QFETCH(QStringList, recipients);
        QTemporaryDir dir;
        const QString ics = dir.filePath(QStringLiteral("event.ics"));
        if (attach) {
            // An empty file is enough, since the composer only needs the attachment to exist. The
            // block's end closes it before composing.
            QFile file(ics);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        XdgEmailComposer composer(true, recorder());
        QVERIFY(composer.compose(to, subject, body, attach ? ics : QString()));
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(m_runs[0].program, QStringLiteral("xdg-email"));
        QStringList expected{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                             QStringLiteral("--body"), body};
        if (attach) {
            expected << QStringLiteral("--attach") << ics;
        }
        // Recipients come last, after the options, each as an argument of its own.
        expected << recipients;
        QCOMPARE(m_runs[0].arguments, expected);
    }

    void failsWhenItCannotAttachOrRun()
    {
        XdgEmailComposer composer(true, recorder());
        LogCapture log;
        QVERIFY(!composer.compose(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"),
                                  QStringLiteral("/nonexistent/event.ics")));
        QVERIFY(m_runs.isEmpty());
        QVERIFY(log.contains("ERROR", "msoutlook", QStringLiteral("cannot attach /nonexistent/event.ics")));

        // Here a recipient would be read as an option by xdg-email, as nothing stands before it to
        // mark it as a value. The whole mail is refused before anything runs, though the first
        // address is good.
        QVERIFY(!composer.compose(QStringLiteral("a@example.org, --attach"), QStringLiteral("s"),
                                  QStringLiteral("b"), {}));
        QVERIFY(m_runs.isEmpty());

        m_starts = false;
        QVERIFY(
            !composer.compose(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"), {}));
        QVERIFY(log.contains("ERROR", "msoutlook", QStringLiteral("xdg-email did not start")));
    }

    // The desktop's xdg-email runs on its own: the mail window may stay open while the program goes
    // on, and only a program that does not start is a failure. The stand-in waits on a pipe the
    // test writes only once the composer has answered.
    void theMailProgramRunsWithoutBeingWaitedFor_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("missing") << false;
    }

    void theMailProgramRunsWithoutBeingWaitedFor()
    {
        QFETCH(bool, installed);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString pipe = bin.filePath(QStringLiteral("release"));
        const QString seen = bin.filePath(QStringLiteral("arguments"));
        if (installed) {
            // A named pipe: the script's read blocks until the test writes to it, so the script
            // cannot finish before compose has returned. A compose that waited for the program
            // would hang here.
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
            QFile tool(bin.filePath(QStringLiteral("xdg-email")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            // The script uses only shell built-ins and absolute paths, so it also works with the
            // search path reduced to its own folder.
            tool.write(
                QStringLiteral("#!/bin/sh\nread line < '%1'\necho \"$@\" > '%2'\n").arg(pipe, seen).toUtf8());
            tool.close();
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        // Without a runner the composer starts the real program found on the path.
        XdgEmailComposer composer(true);
        LogCapture log;
        const bool composed = composer.compose(QStringLiteral("a@example.org"), QStringLiteral("Meeting"),
                                               QStringLiteral("Join"), {});
        qputenv("PATH", path);
        QCOMPARE(composed, installed);
        QCOMPARE(log.contains("ERROR", "msoutlook", QStringLiteral("xdg-email did not start")), !installed);
        if (installed) {
            QFile release(pipe);
            // Opening the pipe for writing waits until the script has opened it for reading, so
            // this also shows that the program was started.
            QVERIFY(release.open(QIODevice::WriteOnly));
            release.write("go\n");
            release.close();
            // The shell creates the output file before echo writes to it, so existence alone could
            // be seen while it is still empty.
            QTRY_VERIFY(QFile::exists(seen) && QFileInfo(seen).size() > 0);
            QFile arguments(seen);
            QVERIFY(arguments.open(QIODevice::ReadOnly));
            // echo joins the arguments with single spaces and ends with a line break, which
            // trimmed removes.
            QCOMPARE(arguments.readAll().trimmed(),
                     QByteArray("--utf8 --subject Meeting --body Join a@example.org"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMailComposer)
#include "tst_mailcomposer.moc"
