/*
 * Runs an updater through checks and installations against an HTTPS feed living in the test
 * process, then judges the outcome by its final state, the files on disk, the captured log and the
 * requests the feed received. Before a test function or data row runs, a new feed and a new folder
 * holding an old program are set up, and the current deployment settings are pointed at that feed.
 * A test then publishes a release, starts the updater through a helper that spins the event loop
 * until it rests, and compares. The feed's identity is the one thing made once and shared by the
 * whole run.
 */
#include "app/update/appupdater.h"
#include "base/files/httploader.h"
#include "core/deploymentsettings.h"
#include "devserver/discovery/updatefeedstandin.h"
#include "tests/support/logcapture.h"
#include "tests/support/trustedidentity.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using cvd::autoupdate::AppUpdater;
using cvd::autoupdate::States;
using cvd::devserver::TlsIdentity;
using cvd::devserver::UpdateFeedStandIn;

// The fault travels through a test data column, which stores its values as QVariant, so the enum
// has to be known to the meta-type system before the columns are declared.
Q_DECLARE_METATYPE(UpdateFeedStandIn::Fault)

namespace {

// Limit for one wait between two state changes, not for a whole check or installation.
constexpr int WaitMs = 20000;
// Qt reports the rights of the owner and of the current user as separate bits. A file owned by the
// user running the test has both sets, so an exact comparison with QFile::permissions() needs both
// here.
constexpr int OwnerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
// Newer than the running program, which the version rows below place at 1.32.1 build 4833. The
// same four numbers come back as 1.33.0.5000 in request paths and as "1.33.0 (5000)" in the ready
// signal.
constexpr std::array<int, 4> NewVersion = {1, 33, 0, 5000};
// Lies below the running version, so a release carrying it may be installed over the running
// program.
constexpr std::array<int, 4> Compatible = {1, 30, 0, 0};

} // namespace

// The updater against the loopback feed, installing into a temporary program folder.
class TestAppUpdater : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase() and handed to every feed, so it has to outlive the single
    // tests.
    TlsIdentity m_identity;
    // Replaced before each test, which also empties the list of received requests that the tests
    // compare exactly.
    std::unique_ptr<UpdateFeedStandIn> m_feed;
    // Replacing it deletes the previous test's folder with everything installed there.
    std::unique_ptr<QTemporaryDir> m_folder;

    QString data() const { return m_folder->filePath(QStringLiteral("data")); }
    QString root() const { return m_folder->filePath(QStringLiteral("root")); }
    // Manifest paths are relative to this folder: "/plugins/" with the name "same.so" is
    // root/bin/plugins/same.so.
    QString bin(const QString& name) const { return root() + QStringLiteral("/bin/") + name; }
    QString updates() const { return data() + QStringLiteral("/updates"); }

    // Creates the parent folders first and replaces existing content, because WriteOnly truncates.
    // It returns void since QVERIFY leaves the enclosing function with a plain return.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The marker keeps an absent file distinct from an empty one, so a comparison that fails shows
    // which of the two it was.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Starts from the built-in settings rather than the current ones, so nothing an earlier call
    // set is carried over. The result replaces the settings of the whole process, which is why
    // init() calls this again for each test.
    void useFeed(const QString& url, const QString& key)
    {
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::builtIn();
        settings.updateFeedUrl = url;
        settings.updatePublicKey = key;
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

    // Runs one check (or installation) until the updater rests in a state without a request.
    static bool settle(AppUpdater& updater, const std::function<void()>& start)
    {
        QSignalSpy spy(&updater, &AppUpdater::stateChanged);
        start();
        // The state is read before waiting because start() may already have finished the work; a
        // wait would then sit out its full time for a signal that has passed. Each change restarts
        // the limit, so false means WaitMs went by without a change of state.
        while (updater.state() == cvd::autoupdate::Checking ||
               updater.state() == cvd::autoupdate::Downloading ||
               updater.state() == cvd::autoupdate::Installing) {
            if (!spy.wait(WaitMs)) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<AppUpdater> makeUpdater()
    {
        auto updater = std::make_unique<AppUpdater>(data(), root(), nullptr);
        // A fixed time makes backup names predictable: 15:30:12.045 becomes the suffix
        // cvbak153012045, hours to milliseconds in nine digits.
        updater->setClock([] { return QDateTime(QDate(2026, 12, 26), QTime(15, 30, 12, 45)); });
        return updater;
    }

    // The files asked of the feed, without the manifest and its signature.
    QList<QByteArray> fileRequests() const
    {
        // Keeps the order of arrival. The slash closing the prefix matters:
        // "/version/1.33.0.5000/corvani" passes while "/version.json" and "/version.json.sig" do
        // not.
        QList<QByteArray> targets;
        for (const cvd::devserver::HttpRequest& request : m_feed->server().requests()) {
            if (request.target.startsWith("/version/")) {
                targets.append(request.target);
            }
        }
        return targets;
    }

private slots:
    void initTestCase()
    {
        // Covers both the host name and the loopback address, so the feed can be reached under
        // either.
        m_identity =
            TlsIdentity::create({QStringLiteral("localhost")}, {QHostAddress(QHostAddress::LocalHost)});
        QVERIFY(!m_identity.isNull());
        trustIdentity(m_identity);
    }

    void init()
    {
        // The feed must be running before its address goes into the settings, and the settings
        // must be in place before a test starts a check.
        m_feed = std::make_unique<UpdateFeedStandIn>(m_identity);
        QVERIFY(m_feed->start(QHostAddress(QHostAddress::LocalHost)));
        useFeed(m_feed->baseUrl(), m_feed->publicKeyHex());
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // One file that the releases below change and one whose content a release repeats, so that
        // a test can tell replaced files from files left alone.
        writeFile(bin(QStringLiteral("corvani")), "old program");
        writeFile(bin(QStringLiteral("plugins/same.so")), "unchanged plugin");
    }

    void checksDownloadsAndInstallsWithBackups()
    {
        // Three cases in one release: a changed file with explicit permissions, a file identical
        // to the installed one, and a new file in a folder that does not exist yet.
        m_feed->setRelease(NewVersion, Compatible,
                           {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", OwnerOnly},
                            {QStringLiteral("/plugins/"), QStringLiteral("same.so"), "unchanged plugin", 0},
                            {QStringLiteral("/plugins/codecs/"), QStringLiteral("new.so"), "new codec", 0}});
        auto updater = makeUpdater();
        QSignalSpy ready(updater.get(), &AppUpdater::readyToUpdate);
        QSignalSpy progress(updater.get(), &AppUpdater::notifyDownloadProgress);
        QSignalSpy restart(updater.get(), &AppUpdater::restartRequested);
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        QCOMPARE(updater->state(), cvd::autoupdate::ReadyToInstall);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().at(0).toString(), QStringLiteral("1.33.0 (5000)"));
        QCOMPARE(ready.first().at(1).toBool(), false);
        // Comparing the whole list shows that the files come in manifest order, once each, and
        // that same.so is not fetched because its content already matches.
        QCOMPARE(fileRequests(), QList<QByteArray>({"/version/1.33.0.5000/corvani",
                                                    "/version/1.33.0.5000/plugins/codecs/new.so"}));
        QVERIFY(!progress.isEmpty());
        // The total counts just the files to fetch: 11 bytes of "new program" and 9 of "new codec"
        // make 20. The 16 bytes of the unchanged plugin are left out.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(20));
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(20));
        // Nothing in the program folder changes before the installation.
        QCOMPARE(readFile(bin(QStringLiteral("corvani"))), QByteArray("old program"));

        // The downloads are verified on a worker thread: nothing has moved when the call returns.
        QVERIFY(settle(*updater, [&] {
            updater->installUpdate();
            QCOMPARE(updater->state(), cvd::autoupdate::Installing);
            QCOMPARE(readFile(bin(QStringLiteral("corvani"))), QByteArray("old program"));
        }));
        QCOMPARE(updater->state(), cvd::autoupdate::Restarting);
        // The updater asks for the restart by signal and does not end the process itself, so the
        // test can go on to inspect the folder.
        QCOMPARE(restart.size(), 1);
        QCOMPARE(readFile(bin(QStringLiteral("corvani"))), QByteArray("new program"));
        QCOMPARE(int(QFile::permissions(bin(QStringLiteral("corvani")))), OwnerOnly);
        // The replaced program stays beside the new one under the suffix taken from the fixed
        // clock; the next check removes it.
        QCOMPARE(readFile(bin(QStringLiteral("corvani.cvbak153012045"))), QByteArray("old program"));
        QCOMPARE(readFile(bin(QStringLiteral("plugins/codecs/new.so"))), QByteArray("new codec"));
        QVERIFY(!QFileInfo::exists(bin(QStringLiteral("plugins/same.so.cvbak153012045"))));
        QVERIFY(!QFileInfo::exists(updates()));

        // The next run's check removes the backup and finds nothing to do, permissions 0 included.
        writeFile(bin(QStringLiteral("keep.cvbak12345678")), "eight digits only");
        // A second updater on the same folders stands for the restarted program. The running
        // version has not changed, so the release still counts as newer, and it is the comparison
        // of the files that finds no work. That is why the expected line is "nothing to update"
        // and not "no updates available".
        auto next = makeUpdater();
        LogCapture capture;
        QVERIFY(settle(*next, [&] { next->checkUpdates(); }));
        QCOMPARE(next->state(), cvd::autoupdate::Idle);
        QCOMPARE(capture.count("WARN", "app::updater", QStringLiteral("nothing to update")), 1);
        QVERIFY(!QFileInfo::exists(bin(QStringLiteral("corvani.cvbak153012045"))));
        // Backup suffixes have nine digits. This name has eight, so the clean-up must take it for
        // somebody else's file and leave it.
        QVERIFY(QFileInfo::exists(bin(QStringLiteral("keep.cvbak12345678"))));
        QVERIFY(!QFileInfo::exists(updates()));
    }

    void failedMoveRollsBack()
    {
        // A plain file where the new file's folder must go makes the second move fail.
        writeFile(bin(QStringLiteral("codecs")), "not a folder");
        // The order of the files matters: corvani is replaced first, so a backup exists by the
        // time new.so fails and there is something to roll back.
        m_feed->setRelease(NewVersion, Compatible,
                           {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", 0},
                            {QStringLiteral("/codecs/"), QStringLiteral("new.so"), "new codec", 0}});
        auto updater = makeUpdater();
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        // The obstacle does not disturb the check or the downloads; it shows up during the
        // installation.
        QCOMPARE(updater->state(), cvd::autoupdate::ReadyToInstall);
        LogCapture capture;
        QVERIFY(settle(*updater, [&] { updater->installUpdate(); }));
        QCOMPARE(updater->state(), cvd::autoupdate::Failed);
        QCOMPARE(capture.count("WARN", "app::updater", QStringLiteral("rollback...")), 1);
        QCOMPARE(capture.count("ERROR", "app::updater", QStringLiteral("updates installation failed")), 1);
        QCOMPARE(readFile(bin(QStringLiteral("corvani"))), QByteArray("old program"));
        // The rollback moves the backup back to its old name, so no copy is left behind.
        QVERIFY(!QFileInfo::exists(bin(QStringLiteral("corvani.cvbak153012045"))));
    }

    void refused_data()
    {
        // Fault spoils how the feed serves its one file. A manifest that is not empty replaces the
        // generated one. Install marks rows whose damage passes the check and is found when
        // installing, and line is the log text that proves the refusal had the expected cause.
        QTest::addColumn<UpdateFeedStandIn::Fault>("fault");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("badSignature");
        QTest::addColumn<bool>("install");
        QTest::addColumn<QString>("line");

        // Every handwritten file entry shares this checksum, so the rows differ in the path, name
        // or size they are about.
        const QByteArray hash(64, 'a');
        // Wraps one file entry in a manifest with the version numbers of NewVersion and
        // Compatible, so the version gives no reason to stop before the entry is looked at.
        const auto manifest = [&](const QByteArray& file) {
            return QByteArray(R"({"version":[1,33,0,5000],"backCompatibility":[1,30,0,0],"files":[)") + file +
                   "]}";
        };
        const QByteArray noManifest;
        using Fault = UpdateFeedStandIn::Fault;
        QTest::newRow("bad signature")
            << Fault::None << noManifest << true << false
            << QStringLiteral("ERROR - app::updater - bad signature of update info");
        // Damaged content downloads normally and the check ends in ReadyToInstall; the
        // verification at the start of the installation finds it. A truncated file behaves the
        // same way.
        QTest::newRow("bad hash") << Fault::Corrupted << noManifest << false << true
                                  << QStringLiteral("ERROR - app::updater - bad update file: /corvani");
        QTest::newRow("truncated") << Fault::Truncated << noManifest << false << true
                                   << QStringLiteral("ERROR - app::updater - bad update file: /corvani");
        // Surplus data is noticed while it arrives, so this row fails during the check and never
        // gets to an installation.
        QTest::newRow("extra byte") << Fault::ExtraByte << noManifest << false << false
                                    << QStringLiteral("ERROR - app::updater - loaded more bytes than needed");
        // 203 is QNetworkReply::ContentNotFoundError, the code Qt gives for an HTTP 404 answer.
        QTest::newRow("not found") << Fault::NotFound << noManifest << false << false
                                   << QStringLiteral("ERROR - app::updater - network error: 203");
        for (const char* path : {"/../", "/./", "//", "/a\\\\..\\\\/", "/a\\u0000/"}) {
            QTest::newRow(path) << Fault::None
                                << manifest(R"({"name":"corvani","path":")" + QByteArray(path) +
                                            R"(","size":3,"checksum":")" + hash + R"(","permissions":0})")
                                << false << false
                                << QStringLiteral("ERROR - app::updater - bad format of update info");
        }
        // The path is valid here, so the name alone has to be refused.
        QTest::newRow("name ..") << Fault::None
                                 << manifest(R"({"name":"..","path":"/","size":3,"checksum":")" + hash +
                                             R"(","permissions":0})")
                                 << false << false
                                 << QStringLiteral("ERROR - app::updater - bad format of update info");
        // Declares 1 GiB. The refusal rests on the declared size, before any file data is
        // requested.
        QTest::newRow("oversized") << Fault::None
                                   << manifest(
                                          R"({"name":"corvani","path":"/","size":1073741824,"checksum":")" +
                                          hash + R"(","permissions":0})")
                                   << false << false
                                   << QStringLiteral("ERROR - app::updater - bad format of update info");
        // An empty file list and a complete backCompatibility leave the missing fourth version
        // number as the single reason to refuse.
        QTest::newRow("three version parts")
            << Fault::None << QByteArray(R"({"version":[1,33,0],"backCompatibility":[1,30,0,0],"files":[]})")
            << false << false << QStringLiteral("ERROR - app::updater - bad format of update info");
    }

    void refused()
    {
        QFETCH(UpdateFeedStandIn::Fault, fault);
        QFETCH(QByteArray, manifest);
        QFETCH(bool, badSignature);
        QFETCH(bool, install);
        QFETCH(QString, line);
        // The release is set even for rows with their own manifest, which then replaces the
        // generated one.
        m_feed->setRelease(NewVersion, Compatible,
                           {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", 0, fault}});
        if (!manifest.isEmpty()) {
            m_feed->setManifest(manifest);
        }
        m_feed->setBadSignature(badSignature);
        auto updater = makeUpdater();
        LogCapture capture;
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        // These rows must first pass the check; otherwise a failure there would look like the
        // refusal expected from the installation.
        if (install) {
            QCOMPARE(updater->state(), cvd::autoupdate::ReadyToInstall);
            QVERIFY(settle(*updater, [&] { updater->installUpdate(); }));
        }
        QCOMPARE(updater->state(), cvd::autoupdate::Failed);
        // Searches for a part of a line because captured lines hold more than the expected text.
        // On failure the whole log is printed.
        QVERIFY2(std::any_of(capture.lines().cbegin(), capture.lines().cend(),
                             [&](const QString& text) { return text.contains(line); }),
                 qPrintable(capture.lines().join(QString())));
        QCOMPARE(readFile(bin(QStringLiteral("corvani"))), QByteArray("old program"));
        // Nothing lands outside the program folder.
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/corvani")));
        // Together with the check above, this covers the places a misplaced file could reach:
        // "/../" seen from root/bin leads to root itself.
        QVERIFY(!QFileInfo::exists(data() + QStringLiteral("/corvani")));
        // A bad manifest or signature is refused before anything is stored. For download faults
        // the folder's fate is left open, so it is not checked.
        if (!manifest.isEmpty() || badSignature) {
            QVERIFY(!QFileInfo::exists(updates()));
        }
    }

    // The manifest and its signature are read as they come, up to the cap of the program's other
    // downloads: past it the check fails at once, asking the feed nothing more.
    void theUpdateInfoIsCapped_data()
    {
        QTest::addColumn<qint64>("manifestSize");
        QTest::addColumn<qint64>("signatureTail");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<QByteArray>>("asked");
        constexpr qint64 Cap = cvd::net::HttpLoader::MaxBodyBytes;
        const QList<QByteArray> both{"/version.json", "/version.json.sig"};
        // The cap is inclusive: a manifest of exactly this size is accepted and the check goes on
        // to fetch the file.
        QTest::newRow("manifest at the cap") << Cap << qint64(0) << int(cvd::autoupdate::ReadyToInstall)
                                             << (both + QList<QByteArray>{"/version/1.33.0.5000/corvani"});
        // One byte more ends the check before the signature is requested.
        QTest::newRow("manifest past the cap")
            << Cap + 1 << qint64(0) << int(cvd::autoupdate::Failed) << QList<QByteArray>{"/version.json"};
        // A manifest size of 0 keeps the generated manifest. A 64-byte signature with a tail of
        // Cap - 63 bytes comes to Cap + 1, one byte too many.
        QTest::newRow("signature past the cap")
            << qint64(0) << Cap - 63 << int(cvd::autoupdate::Failed) << both;
    }

    void theUpdateInfoIsCapped()
    {
        QFETCH(qint64, manifestSize);
        QFETCH(qint64, signatureTail);
        QFETCH(int, state);
        QFETCH(QList<QByteArray>, asked);
        m_feed->setRelease(NewVersion, Compatible,
                           {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", 0}});
        // Padding is the wanted size less the current one, so the manifest ends up exactly
        // manifestSize bytes long.
        if (manifestSize > 0) {
            // Whitespace after the object keeps the manifest valid.
            m_feed->setManifest(m_feed->manifest() +
                                QByteArray(manifestSize - m_feed->manifest().size(), ' '));
        }
        m_feed->setSignatureTail(QByteArray(signatureTail, '\0'));
        auto updater = makeUpdater();
        LogCapture capture;
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        QCOMPARE(int(updater->state()), state);
        // Ties the failure to the size: a check that failed for another reason would not log this
        // line.
        QCOMPARE(capture.count("ERROR", "app::updater", QStringLiteral("update info too large")),
                 state == cvd::autoupdate::Failed ? 1 : 0);
        // Takes every request, unlike fileRequests(), because whether the signature was asked for
        // is the point here.
        QList<QByteArray> targets;
        for (const cvd::devserver::HttpRequest& request : m_feed->server().requests()) {
            targets.append(request.target);
        }
        QCOMPARE(targets, asked);
    }

    // Without an install folder the updater has no program folder to read or write: the check fails
    // at once, asking the feed nothing.
    void withoutAnInstallFolder()
    {
        // A valid, newer release is on offer, so the empty program folder is the one thing that
        // can stop the check.
        m_feed->setRelease(NewVersion, Compatible,
                           {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", 0}});
        AppUpdater updater(data(), QString(), nullptr);
        LogCapture capture;
        QVERIFY(settle(updater, [&] { updater.checkUpdates(); }));
        QCOMPARE(updater.state(), cvd::autoupdate::Failed);
        QCOMPARE(m_feed->server().requests().size(), 0);
        QVERIFY(capture.contains("ERROR", "app::updater", QStringLiteral("root path not exists")));
    }

    void versionsThatAreNotInstalled_data()
    {
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<QList<int>>("backCompatibility");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("notified");
        // The running version is 1.32.1.4833, so these numbers have to follow the program's own
        // version when it changes. Equal is not newer, and in the next row build 4832 is older by
        // one.
        QTest::newRow("same version") << QList<int>{1, 32, 1, 4833} << QList<int>{1, 0, 0, 0}
                                      << QStringLiteral("no updates available") << false;
        QTest::newRow("older build") << QList<int>{1, 32, 1, 4832} << QList<int>{1, 0, 0, 0}
                                     << QStringLiteral("no updates available") << false;
        // The release is newer but accepts updates from build 4834 on, one above the running 4833.
        // The user is still told about it, though it is not installed.
        QTest::newRow("not back compatible") << QList<int>{1, 33, 0, 0} << QList<int>{1, 32, 1, 4834}
                                             << QStringLiteral("new version isn't back compatible") << true;
    }

    void versionsThatAreNotInstalled()
    {
        QFETCH(QList<int>, version);
        QFETCH(QList<int>, backCompatibility);
        QFETCH(QString, line);
        QFETCH(bool, notified);
        m_feed->setRelease(
            {version[0], version[1], version[2], version[3]},
            {backCompatibility[0], backCompatibility[1], backCompatibility[2], backCompatibility[3]},
            {{QStringLiteral("/"), QStringLiteral("corvani"), "new program", 0}});
        auto updater = makeUpdater();
        QSignalSpy newVersion(updater.get(), &AppUpdater::notifyNewVersion);
        LogCapture capture(1);
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        QCOMPARE(updater->state(), cvd::autoupdate::Idle);
        // The added line break makes the message match at the end of the line, so longer text
        // after it would not pass.
        QVERIFY(std::any_of(capture.lines().cbegin(), capture.lines().cend(),
                            [&](const QString& text) { return text.endsWith(line + u'\n'); }));
        QCOMPARE(newVersion.size(), notified ? 1 : 0);
        // The version decides before any file is compared or fetched.
        QVERIFY(fileRequests().isEmpty());
    }

    void feedAddress()
    {
        auto updater = makeUpdater();
        // The updater already exists when the address changes, so this also shows that the
        // settings are read at each check and not at construction.
        useFeed(QString(), m_feed->publicKeyHex());
        {
            LogCapture capture;
            QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
            // No address means there is no feed to ask, which counts as nothing to do and not as a
            // failure.
            QCOMPARE(updater->state(), cvd::autoupdate::Idle);
            QCOMPARE(capture.count("WARN", "app::updater",
                                   QStringLiteral("autoupdate url not found (seems dev version)")),
                     1);
        }
        // Same host and port with just the scheme changed, so the refusal can come from nothing
        // but the missing TLS.
        useFeed(m_feed->baseUrl().replace(QLatin1String("https:"), QLatin1String("http:")),
                m_feed->publicKeyHex());
        QVERIFY(settle(*updater, [&] { updater->checkUpdates(); }));
        QCOMPARE(updater->state(), cvd::autoupdate::Failed);
        // Covers both checks above, since the list has been growing since init(): neither sent a
        // request.
        QVERIFY(m_feed->server().requests().isEmpty());
    }
};

// Runs on a QCoreApplication, which needs no display and still provides the event loop that
// settle() waits in.
QTEST_GUILESS_MAIN(TestAppUpdater)
#include "tst_appupdater.moc"
