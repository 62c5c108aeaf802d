/*
 * Runs FilesLoader against a file server living in the same process and compares the bytes, the
 * reported outcome and the server's list of events. The rig supplies two contexts: the active one
 * uploads, the other one owns the locations and the cache of the downloads. A test takes a file id
 * from uploaded() or added(), ties a loader to an Outcome, starts it and spins the event loop
 * until the callback has counted. Server, store and cache live for the whole run, so tests keep
 * apart by fresh ids and by positions in the event list noted before the step they measure.
 */
#include "base/files/datacache.h"
#include "base/files/filereader.h"
#include "base/files/filesloader.h"
#include "base/files/uploadsmanager.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTemporaryDir>

#include <QtTest>
#include <limits>

using cvd::base::DataCache;
using cvd::base::FileLocation;
using cvd::devserver::FileServer;
using cvd::devserver::UploadStore;
using cvd::net::FilesLoader;
using cvd::net::Upload;
using uploadfiles::pattern;
using uploadfiles::photoFile;

namespace {

// Sizes and offsets below are multiples of this, so the boundary rows follow the loader. The test
// of a held download is the exception: it spells the offset of part 1 out as 65536.
constexpr qint32 Part = FilesLoader::PartSize;

// What the loader told its owner.
struct Outcome
{
    // A count rather than a flag, so that a second report of the same download shows up as 2.
    int finished = 0;
    // This and the error text hold what the latest report said; an earlier one is overwritten.
    bool failed = false;
    QString error;
};

// Large contents are compared by digest, so a mismatch prints 16 bytes and not a whole file.
QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

// QTest::addColumn and QFETCH carry the fault through QVariant, which needs the type declared. The
// macro specializes a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(FileServer::Fault)

// Downloads against the loopback server: a file one context uploaded, downloaded by another
// organization's context in parts, into memory and its cache or into a file; the misbehaving parts
// of the server each fail the download once and cleanly.
class TestFilesLoader : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<UploadStore> m_store;
    std::unique_ptr<FileServer> m_server;
    QTemporaryDir m_data;
    std::unique_ptr<DataCache> m_cache;
    // Incremented before use, so the first file made here is 9001. No id is handed out twice,
    // which lets a test read its file's events from index 0 without meeting another test's.
    qint64 m_nextId = 9000;

    // A file the server holds, uploaded by the active context.
    qint64 uploaded(qint32 size, char seed, QByteArray* bytes)
    {
        // The expected bytes are stored before the upload starts, so the caller has them even when
        // 0 comes back after a timeout.
        const auto file = photoFile(size, seed);
        *bytes = file->bytes();
        // The callback may run for progress as well as for the end; once set, the flag stays set.
        bool done = false;
        m_rig.active()->uploadsManager()->upload(
            file, [&done](Upload* upload) { done = done || upload->finished(); }, {});
        if (!QTest::qWaitFor([&done] { return done; }, ApiRig::WaitMs)) {
            return 0;
        }
        return file->localId();
    }

    // A file the server holds without an upload.
    qint64 added(const QByteArray& bytes)
    {
        const qint64 id = ++m_nextId;
        m_server->add(id, bytes);
        return id;
    }

    // The server derives the access hash from the file id alone, so a location can be built for
    // any id, uploaded or added.
    FileLocation location(qint64 fileId) const
    {
        return {m_rig.other()->organizationId(), fileId, FileServer::accessHash(fileId), 0};
    }

    // The callback keeps the bare Outcome pointer, so the outcome has to outlive the loader. Tests
    // declare it first, which destroys it last. With the default empty path the bytes stay in
    // memory.
    std::unique_ptr<FilesLoader> loader(qint64 fileId, qint32 size, Outcome* outcome,
                                        const QString& path = {}, int kind = FilesLoader::PhotoCache)
    {
        return std::make_unique<FilesLoader>(location(fileId), size, path, m_cache.get(), kind,
                                             [outcome](bool failed, const QString& error) {
                                                 ++outcome->finished;
                                                 outcome->failed = failed;
                                                 outcome->error = error;
                                             });
    }

    // Returns at the first report or with false after the time limit. It can't tell that no second
    // report follows; tests that care pump the loop further before they compare the count.
    bool finished(const Outcome& outcome)
    {
        return QTest::qWaitFor([&outcome] { return outcome.finished > 0; }, ApiRig::WaitMs);
    }

    // Events of one file from index from onwards, with the id taken out so that expectations need
    // not know it: the words silence, 9001 and 65536 come back as "silence 65536" for file 9001.
    QStringList eventsOf(qint64 fileId, int from) const
    {
        QStringList found;
        const QString id = QString::number(fileId);
        const QStringList& events = m_server->events();
        for (int i = from; i < events.size(); ++i) {
            QStringList words = events[i].split(QLatin1Char(' '));
            // The id is matched as a whole word wherever it stands. Nothing removed means that the
            // event belongs to another file.
            if (words.removeAll(id) > 0) {
                found.append(words.join(QLatin1Char(' ')));
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // The store and the server are given the rig's fixtures, so the rig has to be started
        // first; the server also takes the store.
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        m_server = std::make_unique<FileServer>(m_rig.fixtures.get(), m_store.get());
        // Set before the cache is created and initialized, so that the temporary directory is
        // already the configured one by then.
        cvd::config::setAppDataPath(m_data.path());
        m_cache = std::make_unique<DataCache>(m_rig.other());
        QVERIFY(m_cache->initialize());
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of creation: the cache was given a context of the rig,
        // and the server was given the store, both as plain pointers.
        m_cache.reset();
        m_server.reset();
        m_store.reset();
        m_rig.stop();
        cvd::config::setAppDataPath(QString());
    }

    void downloadsWhatAnotherUploaded_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("parts");
        // With parts of 65536 bytes the rows are 65536, 65537 and 655365 bytes: exactly one part,
        // a second part holding a single byte, and ten whole parts with five bytes left over.
        QTest::newRow("one whole part") << Part << 1;
        QTest::newRow("one byte more") << Part + 1 << 2;
        QTest::newRow("eleven parts") << 10 * Part + 5 << 11;
    }

    void downloadsWhatAnotherUploaded()
    {
        QFETCH(qint32, size);
        QFETCH(int, parts);
        QByteArray bytes;
        // The seed differs per row, 'b', 'c' and 'l' for 1, 2 and 11 parts, so bytes left from
        // another row would not match.
        const qint64 id = uploaded(size, char('a' + parts), &bytes);
        QVERIFY(id != 0);

        // Both positions are taken after the upload, which keeps its own requests and events out
        // of the counts below.
        const int mark = m_rig.mark();
        const int from = int(m_server->events().size());
        Outcome outcome;
        auto memory = loader(id, size, &outcome);
        memory->start(false);
        // Still loading right after the start: the cache holds nothing for this id, and answers
        // can't be handled before the event loop runs.
        QCOMPARE(memory->state(), int(FilesLoader::Loading));
        QVERIFY(finished(outcome));
        QVERIFY(!outcome.failed);
        QCOMPARE(memory->state(), int(FilesLoader::Done));
        QCOMPARE(md5(memory->data()), md5(bytes));
        QCOMPARE(memory->loadedBytes(), size);
        QStringList asked = eventsOf(id, from);
        // The count alone would accept one part asked twice and another left out. With as many
        // distinct entries as entries, each part was asked exactly once.
        QCOMPARE(asked.size(), parts);
        QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), parts);
        QSet<qint64> sessions;
        for (const auto& received : m_rig.arrived(tl::storage::TLPGetFile::TypeId, mark)) {
            sessions.insert(received.sessionId);
        }
        // Requests are spread over at most four sessions: two parts use two, eleven parts use
        // four.
        QCOMPARE(sessions.size(), qMin(parts, 4));
        QCOMPARE(m_cache->getImage(id), bytes);
        // The server joined the uploaded parts once and served every part from that one copy.
        const UploadStore::File stored = m_store->files().value(id);
        // Two joins of the same parts would be equal but would not share their data, so sharing is
        // what shows that the join is done once.
        QVERIFY(stored.bytes().isSharedWith(stored.bytes()));
        QVERIFY(m_server->bytesOf(id).isSharedWith(stored.bytes()));

        // The second time the cache serves it, before any request.
        const int again = int(m_server->events().size());
        Outcome cached;
        auto second = loader(id, size, &cached);
        second->start(false);
        // Checked without running the event loop: a cache hit reports from within start().
        QCOMPARE(cached.finished, 1);
        QVERIFY(!cached.failed);
        QCOMPARE(second->data(), bytes);
        QCOMPARE(int(m_server->events().size()), again);

        // Into a file, byte for byte.
        const QString path = m_data.filePath(QStringLiteral("download-%1").arg(parts));
        Outcome intoFile;
        auto target = loader(id, size, &intoFile, path, FilesLoader::AudioCache);
        target->start(false);
        QVERIFY(finished(intoFile));
        QVERIFY(!intoFile.failed);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(md5(written.readAll()), md5(bytes));
        // After a finished download, abort() leaves the file in place. After a failed or stopped
        // one it removes it, as the tests further down check.
        target->abort();
        QVERIFY(QFile::exists(path));
    }

    void aMisbehavingPartFailsTheDownloadOnce_data()
    {
        QTest::addColumn<FileServer::Fault>("fault");
        QTest::addColumn<qint32>("part");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("error");
        // A last part as much too long as a middle one was short: the sum still reaches the size.
        QTest::addColumn<bool>("evenedOut");
        // The error expected when an answer has the wrong length. An error sent by the server is
        // reported under its own name instead.
        const QString local = QStringLiteral("LOADER_LOCAL_ERROR");
        QTest::newRow("short middle part") << FileServer::Fault::ShortPart << 1 << 1 << local << false;
        QTest::newRow("short middle part, long last one")
            << FileServer::Fault::ShortPart << 1 << 1 << local << true;
        QTest::newRow("longer middle part") << FileServer::Fault::LongPart << 1 << 1 << local << false;
        QTest::newRow("last part past the size") << FileServer::Fault::LongPart << 5 << 1 << local << false;
        QTest::newRow("short last part") << FileServer::Fault::ShortPart << 5 << 1 << local << false;
        QTest::newRow("empty first part") << FileServer::Fault::Empty << 0 << 1 << local << false;
        // One failure of a part is forgiven by asking again, a second one ends the download. The
        // next row fails just once and therefore expects no error.
        QTest::newRow("error twice on the third part")
            << FileServer::Fault::Error << 2 << 2 << "Error::BadRequestWrongLimit" << false;
        QTest::newRow("error once: asked again") << FileServer::Fault::Error << 2 << 1 << QString() << false;
    }

    void aMisbehavingPartFailsTheDownloadOnce()
    {
        QFETCH(FileServer::Fault, fault);
        QFETCH(qint32, part);
        QFETCH(int, times);
        QFETCH(QString, error);
        QFETCH(bool, evenedOut);
        // 327980 bytes, that is parts 0 to 4 whole and part 5 with 300 bytes. The rows naming part
        // 5 mean this last one.
        const qint32 size = 5 * Part + 300;
        const QByteArray bytes = pattern(size, 'm');
        const qint64 id = added(bytes);
        // Faults are set before the start, since several parts may be asked right away.
        m_server->misbehave(id, part, fault, times,
                            cvd::errorCodeForTypeId(tl::TL_errorBadRequestWrongLimit::TypeId));
        if (evenedOut) {
            m_server->misbehave(id, 5, FileServer::Fault::LongPart);
        }
        const QString path = m_data.filePath(QStringLiteral("fault-%1").arg(id));
        Outcome outcome;
        auto download = loader(id, size, &outcome, path, FilesLoader::AudioCache);
        download->start(false);
        QVERIFY(finished(outcome));
        // Answers to other parts may still be under way after the first report. They are let in
        // here, so that the count of 1 below also covers them.
        QVERIFY(m_rig.fence());
        QCoreApplication::processEvents();
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.failed, !error.isEmpty());
        if (error.isEmpty()) {
            QCOMPARE(download->state(), int(FilesLoader::Done));
            // The third part lies at offset 131072. Its failed ask is not expected among the "get"
            // events, so one entry remains although the part was asked twice.
            QCOMPARE(eventsOf(id, 0).count(QStringLiteral("get %1").arg(part * Part)), 1);
            return;
        }
        QCOMPARE(download->state(), int(FilesLoader::Failed));
        // Nothing of it is kept.
        download->abort();
        QVERIFY(!QFile::exists(path));
    }

    void anUnknownSizeEndsWithThePartThatIsNotWhole_data()
    {
        // Two whole parts leave the end open, so a third ask is needed to get the empty answer.
        // 65536 + 2048 bytes end with the second part, and an empty file with the first.
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("asked");
        QTest::newRow("whole parts end on an empty answer") << 2 * Part << 3;
        QTest::newRow("a short last part") << Part + 2048 << 2;
        QTest::newRow("an empty file") << 0 << 1;
    }

    void anUnknownSizeEndsWithThePartThatIsNotWhole()
    {
        QFETCH(qint32, size);
        QFETCH(int, asked);
        const QByteArray bytes = pattern(size, 'u');
        const qint64 id = added(bytes);
        Outcome outcome;
        // A size of 0 stands for unknown. The loader then has just the length of each answer to
        // tell it whether to go on.
        auto download = loader(id, 0, &outcome, QString(), FilesLoader::AudioCache);
        download->start(false);
        QVERIFY(finished(outcome));
        QVERIFY(!outcome.failed);
        QCOMPARE(download->data(), bytes);
        QCOMPARE(eventsOf(id, 0).size(), asked);
    }

    // Into memory a download holds no more than the cap: a larger size fails before anything is
    // asked, while into a file it is not bounded.
    void aDownloadIntoMemoryIsCapped_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("intoFile");
        QTest::addColumn<QString>("error");
        constexpr qint32 Cap = qint32(FilesLoader::MaxMemoryBytes);
        const QString tooLarge = QStringLiteral("LOADER_TOO_LARGE");
        // The cap itself is still allowed; the refused rows start one byte above it.
        QTest::newRow("photo at the cap") << Cap << int(FilesLoader::PhotoCache) << false << QString();
        QTest::newRow("photo past the cap") << Cap + 1 << int(FilesLoader::PhotoCache) << false << tooLarge;
        QTest::newRow("GIF past the cap") << Cap + 1 << int(FilesLoader::GifCache) << false << tooLarge;
        // The largest qint32: rounding it up to whole parts in 32 bits would overflow, and the
        // size still has to be refused.
        QTest::newRow("audio of 2 GiB")
            << std::numeric_limits<qint32>::max() << int(FilesLoader::AudioCache) << false << tooLarge;
        QTest::newRow("audio into a file past the cap")
            << Cap + 1 << int(FilesLoader::AudioCache) << true << QString();
    }

    void aDownloadIntoMemoryIsCapped()
    {
        QFETCH(qint32, size);
        QFETCH(int, kind);
        QFETCH(bool, intoFile);
        QFETCH(QString, error);
        // The server holds what a successful row downloads; a refused one asks for nothing.
        const qint64 id = added(error.isEmpty() ? pattern(size, 'c') : QByteArray(100, 'c'));
        const QString path = intoFile ? m_data.filePath(QStringLiteral("capped-%1").arg(id)) : QString();
        Outcome outcome;
        auto download = loader(id, size, &outcome, path, kind);
        download->start(false);
        QVERIFY(finished(outcome));
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.failed, !error.isEmpty());
        if (error.isEmpty()) {
            QCOMPARE(download->state(), int(FilesLoader::Done));
            QCOMPARE(download->loadedBytes(), size);
            download->abort();
            return;
        }
        QCOMPARE(download->state(), int(FilesLoader::Failed));
        QVERIFY(download->data().isEmpty());
        // No event at all for this id: the refusal comes from the given size, not from bytes
        // received.
        QCOMPARE(eventsOf(id, 0), QStringList{});
    }

    // Without a size, parts are asked as long as they come whole: into memory, not past the cap.
    void anEndlessFileOfUnknownSizeStopsAtTheCap()
    {
        const qint64 id = ++m_nextId;
        m_server->addEndless(id);
        Outcome outcome;
        auto download = loader(id, 0, &outcome, QString(), FilesLoader::GifCache);
        download->start(false);
        // Some 250 parts, asked one after the other.
        QVERIFY(QTest::qWaitFor([&outcome] { return outcome.finished > 0; }, 4 * ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QCoreApplication::processEvents();
        QCOMPARE(outcome.finished, 1);
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.error, QStringLiteral("LOADER_TOO_LARGE"));
        QCOMPARE(download->state(), int(FilesLoader::Failed));
        // The parts up to the cap and the one past it, which is not kept.
        QCOMPARE(eventsOf(id, 0).size(), int(FilesLoader::MaxMemoryBytes / Part) + 1);
        // Without setCacheKey() the file id is the key, so this is where a kept download would be
        // found.
        QVERIFY(m_cache->getGiphy(id).isEmpty());
    }

    void theCacheKeyNamesTheLookUpAndTheStore()
    {
        const QByteArray bytes = pattern(3000, 'g');
        const qint64 id = added(bytes);
        // Far from the ids handed out here, so an entry stored under the file id can't be mistaken
        // for one under the key.
        const qint64 key = 777000;
        Outcome outcome;
        auto gif = loader(id, qint32(bytes.size()), &outcome, QString(), FilesLoader::GifCache);
        // The key is set before start(), which already looks into the cache.
        gif->setCacheKey(key);
        gif->start(false);
        QVERIFY(finished(outcome));
        QCOMPARE(m_cache->getGiphy(key), bytes);
        QVERIFY(m_cache->getGiphy(id).isEmpty());

        const int from = int(m_server->events().size());
        Outcome again;
        auto cached = loader(id, qint32(bytes.size()), &again, QString(), FilesLoader::GifCache);
        cached->setCacheKey(key);
        cached->start(true);
        QCOMPARE(again.finished, 1);
        QVERIFY(!again.failed);
        QCOMPARE(cached->data(), bytes);
        QCOMPARE(int(m_server->events().size()), from);
    }

    void stoppingAHeldDownloadReportsOnceAndAsksNoMore()
    {
        const QByteArray bytes = pattern(3 * Part, 's');
        const qint64 id = added(bytes);
        // Part 1 gets no answer, which keeps the download unfinished until the test stops it.
        m_server->misbehave(id, 1, FileServer::Fault::Silence);
        const QString path = m_data.filePath(QStringLiteral("held"));
        Outcome outcome;
        auto download = loader(id, qint32(bytes.size()), &outcome, path, FilesLoader::AudioCache);
        int progress = 0;
        download->setProgressCallback([&progress] { ++progress; });
        download->start(false);
        // Waiting for the event makes sure that the request has reached the server, so stop()
        // meets a part that is really outstanding.
        QVERIFY(QTest::qWaitFor([&] { return eventsOf(id, 0).contains(QStringLiteral("silence 65536")); },
                                ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        download->stop();
        // stop() reports before it returns, and as no failure: the state tells a stopped download
        // from a finished one.
        QCOMPARE(outcome.finished, 1);
        QVERIFY(!outcome.failed);
        QCOMPARE(download->state(), int(FilesLoader::Stopped));
        download->abort();
        QVERIFY(!QFile::exists(path));
        QVERIFY(progress > 0);
    }

    void aPartSavedAgainChangesTheKeptFile_data()
    {
        QTest::addColumn<qint32>("part");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the same size") << 1 << QByteArray("BBBB") << QByteArray("aaaaBBBBcccc") << true;
        // Parts are joined by index without padding: 4 + 1 + 4 bytes make 9 of 12, so the file is
        // incomplete again.
        QTest::newRow("shorter") << 1 << QByteArray("B") << QByteArray("aaaaBcccc") << false;
        // Complete means exactly the total size. Part 3 brings the sum to 13, one byte too many,
        // although parts 0 to 2 are all there.
        QTest::newRow("a part past the end") << 3 << QByteArray("d") << QByteArray("aaaabbbbccccd") << false;
    }

    void aPartSavedAgainChangesTheKeptFile()
    {
        QFETCH(qint32, part);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, kept);
        QFETCH(bool, whole);
        UploadStore::File file;
        file.totalSize = 12;
        file.partSize = 4;
        // Saved out of order on purpose; the joined bytes follow the part index, not the order of
        // arrival.
        file.savePart(2, "cccc");
        file.savePart(0, "aaaa");
        QVERIFY(!file.isComplete());
        file.savePart(1, "bbbb");
        QVERIFY(file.isComplete());
        QCOMPARE(file.bytes(), QByteArray("aaaabbbbcccc"));

        // bytes() has been called by now, so a joined copy that was not renewed after this save
        // would show in the next comparison.
        file.savePart(part, bytes);
        QCOMPARE(file.bytes(), kept);
        QCOMPARE(file.isComplete(), whole);
        QCOMPARE(file.partCount(), qMax(3, part + 1));
    }

    void aWrongHashIsRefused()
    {
        const qint64 id = added(pattern(100, 'w'));
        FileLocation wrong = location(id);
        // Flipping one bit gives a different hash whatever the right one is.
        wrong.accessHash ^= 1;
        Outcome outcome;
        // Built by hand because loader() makes the right location. Without a cache the answer can
        // only come from the server.
        FilesLoader download(wrong, 100, QString(), nullptr, FilesLoader::PhotoCache,
                             [&outcome](bool failed, const QString& error) {
                                 ++outcome.finished;
                                 outcome.failed = failed;
                                 outcome.error = error;
                             });
        download.start(false);
        QVERIFY(finished(outcome));
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.error, QStringLiteral("Error::BadRequest"));
        // Two refusals: the first ask and the one repeat that a failed part is allowed.
        QCOMPARE(m_server->events().count(QStringLiteral("refused %1").arg(id)), 2);
    }
};

QTEST_GUILESS_MAIN(TestFilesLoader)
#include "tst_filesloader.moc"
