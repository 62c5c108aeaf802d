/*
 * Sends crash dumps and log texts with DumpsSender and AppLogSender to an HTTPS collector on the
 * loopback address, then checks the recorded uploads, the sender states and the files left on
 * disk. One TLS identity is created and trusted for the whole run. Before each case, init replaces
 * the collector and the folder and points the current deployment settings at the new collector.
 * The senders finish their work through the event loop, so the cases wait on stateChanged after
 * calling send.
 */
#include "app/crash/applogsender.h"
#include "app/crash/dumpssender.h"
#include "core/deploymentsettings.h"
#include "devserver/discovery/collectorstandin.h"
#include "tests/support/logcapture.h"
#include "tests/support/trustedidentity.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using cvd::AppLogSender;
using cvd::crashdumps::DumpsSender;
using cvd::devserver::CollectorStandIn;
using cvd::devserver::TlsIdentity;

namespace {

// Bounds a single wait for a state change, not a whole run.
constexpr int WaitMs = 20000;

// Keeps the parts in the order received, so comparing the result checks their order and number as
// well as their names.
QList<QByteArray> dispositions(const CollectorStandIn::Upload& upload)
{
    QList<QByteArray> result;
    for (const CollectorStandIn::Part& part : upload.parts) {
        result.append(part.disposition);
    }
    return result;
}

} // namespace

// The dump and log uploads against the loopback collector over HTTPS.
class TestUploads : public QObject
{
    Q_OBJECT

private:
    TlsIdentity m_identity;
    std::unique_ptr<CollectorStandIn> m_collector;
    // Replacing the pointer in init deletes the previous folder with its files, so no dump or
    // index carries over into the next case.
    std::unique_ptr<QTemporaryDir> m_folder;

    QString dumpPath(const QString& name) const { return m_folder->filePath(name); }

    // A failed QVERIFY leaves only this helper: the case is marked as failed, but its caller goes
    // on. The file is closed, and so flushed, when the method returns, before a sender reads it.
    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(dumpPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void useCollector(const QString& url)
    {
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::builtIn();
        settings.logCollectorUrl = url;
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

    // The spy is connected before send() so that no change is missed, and the loop goes by the
    // state, not by a number of signals. True means only that sending is over, be it Finished,
    // Failed or never begun, so callers check the state themselves. False means that no change
    // came within WaitMs.
    bool runToEnd(DumpsSender& sender)
    {
        QSignalSpy spy(&sender, &DumpsSender::stateChanged);
        sender.send();
        while (sender.state() == DumpsSender::Sending) {
            if (!spy.wait(WaitMs)) {
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_identity =
            TlsIdentity::create({QStringLiteral("localhost")}, {QHostAddress(QHostAddress::LocalHost)});
        QVERIFY(!m_identity.isNull());
        trustIdentity(m_identity);
    }

    void init()
    {
        m_collector = std::make_unique<CollectorStandIn>(m_identity);
        QVERIFY(m_collector->start(QHostAddress(QHostAddress::LocalHost)));
        useCollector(m_collector->baseUrl());
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void dumpsWithAFailureKeepTheIndex()
    {
        // A line holds name, time, version and system. Of these seven only a, b and c lead to an
        // upload: the others have three fields, none, five fields, or no dump file. The first line
        // ends in \r\n, and its system must still arrive as "linux" without the \r.
        writeFile(QStringLiteral("dumps.log"), "a;2026-12-26 10:00:00;1.32.1 (Build 4833);linux\r\n"
                                               "three;fields;only\n"
                                               "\n"
                                               "five;a;b;c;d\n"
                                               "missing;2026-12-26 10:00:01;1.32.1 (Build 4833);linux\n"
                                               "b;2026-12-26 10:00:02;1.32.1 (Build 4833);linux\n"
                                               "c;2026-12-26 10:00:03;1.32.0 (Build 4000);win\n");
        // The explicit size of 8 covers the six letters and spaces of "dump a", the zero byte and
        // 0xff. Without it the array would stop at the zero byte and the binary content would go
        // untested.
        writeFile(QStringLiteral("a.dmp"), QByteArray("dump a\0\xff", 8));
        writeFile(QStringLiteral("b.dmp"), "dump b");
        writeFile(QStringLiteral("c.dmp"), "dump c");
        // These two files exist so that it is the malformed index line, not a missing file, that
        // keeps them from being sent.
        writeFile(QStringLiteral("three.dmp"), "never listed");
        writeFile(QStringLiteral("five.dmp"), "never listed");
        // Answers a, b and c in turn. The 500 for b must not stop the run: c is still sent and the
        // state still ends as Finished.
        m_collector->setStatuses({200, 500, 200});

        DumpsSender sender(m_folder->path(), nullptr);
        QVERIFY(runToEnd(sender));
        QCOMPARE(sender.state(), DumpsSender::Finished);

        const QList<CollectorStandIn::Upload>& uploads = m_collector->uploads();
        QCOMPARE(uploads.size(), 3);
        for (const CollectorStandIn::Upload& upload : uploads) {
            QCOMPARE(upload.path, QByteArray("/add_dmp"));
            QCOMPARE(dispositions(upload),
                     QList<QByteArray>({"form-data; name=\"prod\"", "form-data; name=\"ver\"",
                                        "form-data; name=\"minidump\"; filename=\"minidump\"",
                                        "form-data; name=\"timestamp\"", "form-data; name=\"os\""}));
            QCOMPARE(upload.parts.at(0).body, QByteArray("Corvani"));
            QCOMPARE(upload.parts.at(2).contentType, QByteArray("application/octet-stream"));
            QVERIFY(upload.parts.at(0).contentType.isEmpty());
        }
        QCOMPARE(uploads.at(0).parts.at(1).body, QByteArray("1.32.1 (Build 4833)"));
        QCOMPARE(uploads.at(0).parts.at(2).body, QByteArray("dump a\0\xff", 8));
        QCOMPARE(uploads.at(0).parts.at(3).body, QByteArray("2026-12-26 10:00:00"));
        QCOMPARE(uploads.at(0).parts.at(4).body, QByteArray("linux"));
        QCOMPARE(uploads.at(2).parts.at(1).body, QByteArray("1.32.0 (Build 4000)"));
        QCOMPARE(uploads.at(2).parts.at(4).body, QByteArray("win"));

        // A dump is deleted only once the collector has accepted it. As b was not, its file and
        // the index both stay for another run.
        QVERIFY(!QFile::exists(dumpPath(QStringLiteral("a.dmp"))));
        QVERIFY(QFile::exists(dumpPath(QStringLiteral("b.dmp"))));
        QVERIFY(!QFile::exists(dumpPath(QStringLiteral("c.dmp"))));
        QVERIFY(QFile::exists(dumpPath(QStringLiteral("dumps.log"))));

        // The next run sends only what is left and then drops the index.
        QVERIFY(runToEnd(sender));
        QCOMPARE(sender.state(), DumpsSender::Finished);
        // The index still lists a and c, but their files are gone, so b alone brings the count
        // from 3 to 4. Dumps already absent when a run starts do not keep the index from being
        // dropped.
        QCOMPARE(m_collector->uploads().size(), 4);
        QCOMPARE(m_collector->uploads().at(3).parts.at(2).body, QByteArray("dump b"));
        QVERIFY(!QFile::exists(dumpPath(QStringLiteral("b.dmp"))));
        QVERIFY(!QFile::exists(dumpPath(QStringLiteral("dumps.log"))));
        QVERIFY(QFile::exists(dumpPath(QStringLiteral("three.dmp"))));
    }

    void vanishedDumpIsSkipped()
    {
        writeFile(QStringLiteral("dumps.log"), "a;t;v;linux\nb;t;v;linux\nc;t;v;linux\n");
        writeFile(QStringLiteral("a.dmp"), "dump a");
        writeFile(QStringLiteral("b.dmp"), "dump b");
        writeFile(QStringLiteral("c.dmp"), "dump c");
        DumpsSender sender(m_folder->path(), nullptr);
        QSignalSpy spy(&sender, &DumpsSender::stateChanged);
        sender.send();
        // send() enters Sending before it returns, with the event loop not yet run. Removing b now
        // therefore hits a run that has already begun but has not reached b.
        QCOMPARE(sender.state(), DumpsSender::Sending);
        QVERIFY(QFile::remove(dumpPath(QStringLiteral("b.dmp"))));
        while (sender.state() == DumpsSender::Sending) {
            QVERIFY(spy.wait(WaitMs));
        }
        QCOMPARE(sender.state(), DumpsSender::Finished);
        QCOMPARE(m_collector->uploads().size(), 2);
        QCOMPARE(m_collector->uploads().at(1).parts.at(2).body, QByteArray("dump c"));
        // The index stays, as a run with a skipped dump is not a clean one.
        QVERIFY(QFile::exists(dumpPath(QStringLiteral("dumps.log"))));
        // One signal for Sending and one for Finished; single dumps, sent or skipped, add none.
        QCOMPARE(spy.size(), 2);
    }

    void nothingToSend()
    {
        // The only listed dump has no file, so send() returns without leaving Idle or emitting a
        // signal.
        writeFile(QStringLiteral("dumps.log"), "gone;t;v;linux\n");
        DumpsSender sender(m_folder->path(), nullptr);
        QSignalSpy spy(&sender, &DumpsSender::stateChanged);
        sender.send();
        QCOMPARE(sender.state(), DumpsSender::Idle);
        QCOMPARE(spy.size(), 0);

        LogCapture capture;
        DumpsSender nowhere(dumpPath(QStringLiteral("absent")), nullptr);
        nowhere.send();
        QCOMPARE(capture.count("ERROR", "crashdumps::sender", QStringLiteral("dumps root path not found")),
                 1);
        QVERIFY(m_collector->uploads().isEmpty());
    }

    void plainHttpCollectorIsRefused()
    {
        // Only the scheme changes, and the collector keeps listening. The empty upload list at the
        // end thus shows that the senders refused the address, not that nobody was there.
        useCollector(m_collector->baseUrl().replace(QLatin1String("https:"), QLatin1String("http:")));
        writeFile(QStringLiteral("dumps.log"), "a;t;v;linux\n");
        writeFile(QStringLiteral("a.dmp"), "dump a");
        LogCapture capture;
        DumpsSender dumps(m_folder->path(), nullptr);
        dumps.send();
        // Checked straight after send(): the refusal comes at once, without the event loop.
        QCOMPARE(dumps.state(), DumpsSender::Failed);
        AppLogSender logs(nullptr);
        logs.send("log text", QStringLiteral("uid-1"));
        QCOMPARE(logs.state(), AppLogSender::Failed);
        const QString plain = m_collector->baseUrl().replace(QLatin1String("https:"), QLatin1String("http:"));
        QCOMPARE(capture.count("ERROR", "crashdumps::sender",
                               QStringLiteral("collector address refused, not HTTPS: ") + plain +
                                   QStringLiteral("/add_dmp")),
                 1);
        QCOMPARE(capture.count("ERROR", "log::sender",
                               QStringLiteral("collector address refused, not HTTPS: ") + plain +
                                   QStringLiteral("/add_log")),
                 1);
        QVERIFY(m_collector->uploads().isEmpty());
        QVERIFY(QFile::exists(dumpPath(QStringLiteral("a.dmp"))));
    }

    void logUpload()
    {
        AppLogSender sender(nullptr);
        QSignalSpy spy(&sender, &AppLogSender::stateChanged);
        // The last character lies outside Latin-1 and is expected at the collector as a question
        // mark, while the log text must arrive byte for byte.
        sender.send("line one\nline two\n", QStringLiteral("uid-42-crash\u0416"));
        QCOMPARE(sender.state(), AppLogSender::Uploading);
        {
            LogCapture capture;
            // A send during an upload is dropped with a warning, not queued: later there is one
            // upload, and it carries the first text.
            sender.send("call report", QStringLiteral("CALL-LOG-UUID7"));
            QCOMPARE(capture.count("WARN", "log::sender", QStringLiteral("log upload already started")), 1);
        }
        QVERIFY(spy.wait(WaitMs));
        QCOMPARE(sender.state(), AppLogSender::Sent);
        QCOMPARE(m_collector->uploads().size(), 1);
        const CollectorStandIn::Upload upload = m_collector->uploads().first();
        QCOMPARE(upload.path, QByteArray("/add_log"));
        QCOMPARE(dispositions(upload), QList<QByteArray>({"form-data; name=\"user\"",
                                                          "form-data; name=\"log\"; filename=\"log\""}));
        QCOMPARE(upload.parts.at(0).body, QByteArray("uid-42-crash?"));
        QCOMPARE(upload.parts.at(1).contentType, QByteArray("application/octet-stream"));
        QCOMPARE(upload.parts.at(1).body, QByteArray("line one\nline two\n"));

        // A second upload starts from idle; a failing collector ends it in state 3.
        m_collector->setStatuses({500});
        spy.clear();
        sender.send("again", QStringLiteral("uid-42"));
        QVERIFY(spy.wait(WaitMs));
        // The signals are 0 for idle, 1 for uploading and 3 for failed. The upload is under way
        // when send() returns, so the wait above is for the last of them. The cleared spy makes
        // the indexes start with this send.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
        QCOMPARE(spy.at(2).at(0).toInt(), 3);

        // An empty text fails at once and makes no request, so the count stays at the two uploads
        // before it, the refused one included.
        sender.send(QByteArray(), QStringLiteral("uid-42"));
        QCOMPARE(sender.state(), AppLogSender::Failed);
        QCOMPARE(m_collector->uploads().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestUploads)
#include "tst_uploads.moc"
