/*
 * Runs uploads through the rig's active context into a store that can hold, fail or release a
 * chosen init or part. A test prepares a reader, scripts the store for that reader's local id,
 * starts the upload with callbacks that write into a Heard, then waits on the Heard or on the
 * store's event log. Store and manager are shared by the tests, so events are filtered by file id
 * and the manager is cleared after each test. One test leaves the manager out and feeds parts
 * straight to the store's file record.
 */
#include "base/files/filereader.h"
#include "base/files/uploadsmanager.h"
#include "core/errorregistry.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using cvd::devserver::UploadStore;
using cvd::net::FileReader;
using cvd::net::Upload;
using cvd::net::UploadsManager;
using uploadfiles::photoFile;

namespace {

// The error code the store is told to answer with wherever a test makes an init or a part fail.
qint32 notInitialized()
{
    return cvd::errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId);
}

// What the callbacks of one upload heard.
struct Heard
{
    // Counts each call of the progress callback, the finishing one included.
    int progress = 0;
    int failed = 0;
    bool finished = false;
    // Stays null until a progress call finds the upload finished.
    tl::Ptr<tl::TLInputFile> inputFile;
};

// A document on disk whose reader makes a thumbnail: a picture sent as a file, padded past
// the first part with bytes the decoder ignores.
QSharedPointer<FileReader> thumbnailedDocument(const QString& path, qint32 size)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // The padding is the wanted size less the encoded length. If the JPEG is already longer than
    // size, the count is negative, QByteArray comes out empty and the file keeps the JPEG's own
    // length.
    bytes.append(QByteArray(size - bytes.size(), 'z'));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    // Closing flushes the buffered bytes, so the reader, which opens the file by its path, finds
    // all of them.
    file.close();
    auto reader = QSharedPointer<FileReader>::create(path);
    // A reader without a thumbnail is of no use to the callers, so it also ends in null, which
    // they check before going on.
    if (!reader->initialize(FileReader::DocumentMode) || reader->thumbnailBytes().isEmpty()) {
        return {};
    }
    return reader;
}

} // namespace

// The uploads of one context against the loopback server: one upload at a time, parts on the
// upload sessions, one resend of a failed part, and a retry of only the unconfirmed parts.
class TestUploadsManager : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Built on the rig's fixtures, so it is created after the rig starts and reset before the rig
    // stops.
    std::unique_ptr<UploadStore> m_store;

    UploadsManager* manager() { return m_rig.active()->uploadsManager(); }

    // The callbacks keep a raw pointer to the caller's Heard, a local of the test. An upload may
    // still be held when the test returns, which is why cleanup() clears the manager before
    // another test runs the event loop.
    void upload(const QSharedPointer<FileReader>& file, Heard* heard)
    {
        manager()->upload(
            file,
            [heard](Upload* upload) {
                ++heard->progress;
                if (upload->finished()) {
                    heard->finished = true;
                    heard->inputFile = upload->inputFile();
                }
            },
            [heard](Upload*) { ++heard->failed; });
    }

    // The store's events of the file since the index, with the id left out.
    QStringList eventsOf(const FileReader& file, int from = 0) const
    {
        QStringList found;
        const QString id = QString::number(file.localId());
        const QStringList& events = m_store->events();
        for (int i = from; i < events.size(); ++i) {
            QStringList words = events[i].split(QLatin1Char(' '));
            // An event belongs to the file if one of its words is the id. With id 42, "held part
            // 42 1" is found and kept as "held part 1", so tests can compare texts without knowing
            // the id.
            if (words.removeAll(id) > 0) {
                found.append(words.join(QLatin1Char(' ')));
            }
        }
        return found;
    }

    // Gives the distinct sessions on which requests of the type arrived since the mark. The size
    // of the set is the number of sessions used, however many requests each one carried.
    QSet<qint64> sessionsOf(quint32 typeId, int mark) const
    {
        QSet<qint64> sessions;
        for (const auto& received : m_rig.arrived(typeId, mark)) {
            sessions.insert(received.sessionId);
        }
        return sessions;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
    }

    void cleanupTestCase()
    {
        m_store.reset();
        m_rig.stop();
    }

    // Some tests end with a part still held. As only one upload runs at a time, such a leftover
    // would keep the next test's upload waiting in the queue.
    void cleanup() { manager()->clear(); }

    void partsGoFourAtATimeOnTheUploadSessions()
    {
        // Ten parts with the first four held: six more are ready to go, so a wider window would
        // show up as a part 4 at the store.
        const auto file = photoFile(10 * Upload::PartSize, 'k');
        for (qint32 part = 0; part < 4; ++part) {
            m_store->hold(file->localId(), part);
        }
        const int mark = m_rig.mark();
        Heard heard;
        upload(file, &heard);
        QVERIFY(m_rig.waitFor(tl::storage::TLPSaveFilePart::TypeId, 4, mark));
        // The wait above ends with the fourth part, so the fence comes before the checks that no
        // fifth one arrived.
        QVERIFY(m_rig.fence());
        // The sessions do not keep the parts in order.
        QStringList events = eventsOf(*file);
        QCOMPARE(events.first(), QStringLiteral("init"));
        events = events.mid(1, 4);
        events.sort();
        QCOMPARE(events, (QStringList{"held part 0", "held part 1", "held part 2", "held part 3"}));
        QVERIFY(!eventsOf(*file).contains(QStringLiteral("held part 4")));
        // Only parts 0 to 3 have a hold, so a part 4 that did arrive would be logged without the
        // word "held"; both forms are ruled out.
        QVERIFY(!eventsOf(*file).contains(QStringLiteral("part 4")));

        // The init goes on the main session, the parts on four sessions of their own.
        const QSet<qint64> init = sessionsOf(tl::storage::TLPInitUpload::TypeId, mark);
        const QSet<qint64> parts = sessionsOf(tl::storage::TLPSaveFilePart::TypeId, mark);
        QCOMPARE(init.size(), 1);
        QCOMPARE(parts.size(), 4);
        QVERIFY(!parts.contains(*init.cbegin()));
        QCOMPARE(heard.failed, 0);
    }

    void oneUploadRunsAtATime()
    {
        const auto first = photoFile(3 * Upload::PartSize, 'f');
        const auto second = photoFile(100, 's');
        // The first upload has parts 0 to 2. Holding the last one keeps it running for as long as
        // the test needs the second to wait.
        m_store->hold(first->localId(), 2);
        Heard heardFirst;
        Heard heardSecond;
        upload(first, &heardFirst);
        upload(second, &heardSecond);
        // A queued upload already counts as uploading, before anything of it is sent.
        QVERIFY(manager()->isUploading(quint64(second->localId())));
        QVERIFY(QTest::qWaitFor([&] { return eventsOf(*first).contains(QStringLiteral("held part 2")); },
                                ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QVERIFY(eventsOf(*second).isEmpty());

        // Removing the running one starts the queued one.
        manager()->removeUpload(quint64(first->localId()));
        QVERIFY(QTest::qWaitFor([&] { return heardSecond.finished; }, ApiRig::WaitMs));
        // 100 bytes fit into one part, so the whole upload is one init and part 0.
        QCOMPARE(eventsOf(*second), (QStringList{"init", "part 0"}));
        // Removing an upload is not a failure: its failed callback stays silent.
        QCOMPARE(heardFirst.failed, 0);
    }

    void aFailedUploadLetsTheQueueGoOn()
    {
        const auto first = photoFile(200, 'g');
        const auto second = photoFile(200, 'h');
        // Failing the init ends the first upload before it has sent a part.
        m_store->fail(first->localId(), UploadStore::InitRequest, notInitialized());
        Heard heardFirst;
        Heard heardSecond;
        upload(first, &heardFirst);
        upload(second, &heardSecond);
        QVERIFY(QTest::qWaitFor([&] { return heardSecond.finished; }, ApiRig::WaitMs));
        QCOMPARE(heardFirst.failed, 1);
        // After the failure the upload is kept as failed, which retryUpload() builds on, but it no
        // longer counts as uploading.
        QVERIFY(manager()->hasFailedUpload(quint64(first->localId())));
        QVERIFY(!manager()->isUploading(quint64(first->localId())));
    }

    void aDuplicateIsRefusedThroughItsFailedCallback()
    {
        const auto file = photoFile(2 * Upload::PartSize, 'd');
        // The held part keeps the first upload running while the same file is offered again.
        m_store->hold(file->localId(), 1);
        Heard running;
        Heard duplicate;
        upload(file, &running);
        upload(file, &duplicate);
        // Checked without running the event loop: the refusal comes from within upload() itself.
        // It reaches only the second caller's callbacks, and the upload already running under the
        // same id goes on.
        QCOMPARE(duplicate.failed, 1);
        QCOMPARE(duplicate.progress, 0);
        QVERIFY(manager()->isUploading(quint64(file->localId())));
        QVERIFY(QTest::qWaitFor([&] { return eventsOf(*file).contains(QStringLiteral("held part 1")); },
                                ApiRig::WaitMs));
        QCOMPARE(running.failed, 0);
    }

    void aFailedPartIsSentOnceMore_data()
    {
        QTest::addColumn<int>("failures");
        QTest::newRow("one failure: sent again") << 1;
        QTest::newRow("two failures: the upload fails") << 2;
    }

    void aFailedPartIsSentOnceMore()
    {
        QFETCH(int, failures);
        // Part 4 goes out only once one of the first four is confirmed.
        const auto file = photoFile(6 * Upload::PartSize + 7, char('p' + failures));
        m_store->fail(file->localId(), 4, notInitialized(), failures);
        Heard heard;
        upload(file, &heard);
        QVERIFY(QTest::qWaitFor([&] { return heard.finished || heard.failed > 0; }, ApiRig::WaitMs));
        // Each refused attempt logs one event. With one failure the resend gets through; with two,
        // the first send and its single resend are both refused and the upload gives up.
        QCOMPARE(eventsOf(*file).count(QStringLiteral("failed part 4")), failures);
        if (failures == 1) {
            QVERIFY(heard.finished);
            // Resending a part does not start the file over, so there is still just one init.
            QCOMPARE(eventsOf(*file).count(QStringLiteral("init")), 1);
            return;
        }
        QCOMPARE(heard.failed, 1);
        QVERIFY(manager()->hasFailedUpload(quint64(file->localId())));
        // Parts may still be on their way when the upload fails. The fence comes before the event
        // index is taken, so that they are not counted as sent by the retry.
        QVERIFY(m_rig.fence());

        // The retry sends again what was not confirmed, each once, without a new init: a part at
        // least was confirmed before part 4 was sent.
        const int from = int(m_store->events().size());
        manager()->retryUpload(quint64(file->localId()));
        QVERIFY(QTest::qWaitFor([&] { return heard.finished; }, ApiRig::WaitMs));
        const QStringList after = eventsOf(*file, from);
        QVERIFY(after.contains(QStringLiteral("part 4")));
        QVERIFY2(!after.contains(QStringLiteral("init")), qPrintable(after.join(", ")));
        // All seven parts again would make seven events; fewer means that a confirmed part was
        // left out.
        QVERIFY2(after.size() < 7, qPrintable(after.join(", ")));
        // The set drops duplicates, so equal sizes mean that no part was sent twice.
        QCOMPARE(QSet<QString>(after.cbegin(), after.cend()).size(), after.size());
        // The store joins the parts of both rounds, so this also shows that the retry left no gap.
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
        QCOMPARE(m_store->check(heard.inputFile).kind, cvd::devserver::DevServer::Reply::Result);
    }

    // The thumbnail's init fails while the document's last part is still out: the retry sends
    // that part again and the thumbnail's init, and the uploads queued behind it go on.
    void aRetryInitializesTheFileWhoseInitFailed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Two parts: part 0 is full and part 1 has the last 300 bytes.
        const auto document = thumbnailedDocument(dir.filePath("drawing.jpg"), Upload::PartSize + 300);
        QVERIFY(document);
        const qint64 thumbnail = document->thumbnailId();
        m_store->hold(document->localId(), 1);
        // The thumbnail is a file of its own at the store, with its own id and init, so it can
        // fail while the document's init succeeds.
        m_store->fail(thumbnail, UploadStore::InitRequest, notInitialized());
        Heard heard;
        upload(document, &heard);
        QVERIFY(QTest::qWaitFor([&] { return heard.failed > 0; }, ApiRig::WaitMs));
        QVERIFY(m_store->events().contains(QStringLiteral("held part %1 1").arg(document->localId())));
        QVERIFY(m_store->events().contains(QStringLiteral("failed init %1").arg(thumbnail)));

        m_store->release(document->localId(), 1);
        // Taken after the release, so anything the release logs does not count as the retry's
        // work.
        const int from = int(m_store->events().size());
        manager()->retryUpload(quint64(document->localId()));
        const auto next = photoFile(100, 'n');
        Heard heardNext;
        upload(next, &heardNext);
        // Uploads run one at a time and this one was queued after the retry. Once it finishes the
        // document must be done too, so the next check needs no wait of its own.
        QVERIFY(QTest::qWaitFor([&] { return heardNext.finished; }, ApiRig::WaitMs));
        QVERIFY(heard.finished);
        // The count is still the one from the first round: the retry reports through the same
        // callbacks and does not fail again.
        QCOMPARE(heard.failed, 1);
        QVERIFY(m_store->events().mid(from).contains(QStringLiteral("init %1").arg(thumbnail)));
        // Part 0 was confirmed in the first round and the document's init had succeeded, so part 1
        // is all the document still needs.
        QCOMPARE(eventsOf(*document, from), QStringList{"part 1"});
        QCOMPARE(m_store->files().value(thumbnail).bytes(), document->thumbnailBytes());
        QCOMPARE(m_store->check(heard.inputFile).kind, cvd::devserver::DevServer::Reply::Result);
    }

    // The path of a prepared file may name a FIFO by the time it is uploaded: the upload fails at
    // once, opening nothing that waits.
    void aPathThatIsNoLongerARegularFileFailsTheUpload()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("drawing.jpg");
        const auto document = thumbnailedDocument(path, 300);
        QVERIFY(document);
        // The reader was prepared while the path was a regular file; only now does the path change
        // under it.
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        Heard heard;
        upload(document, &heard);
        // No event loop runs between upload() and this check, so the failure has to come from
        // within the call. Opening a FIFO for reading normally blocks until something opens it for
        // writing, which would hang the test here.
        QCOMPARE(heard.failed, 1);
        QCOMPARE(heard.progress, 0);
        QVERIFY(!manager()->isUploading(quint64(document->localId())));
    }

    // A part sent again before the file is whole replaces the one before: the file is whole only
    // once every part came, and holds the last bytes of each.
    void aPartSentAgainCountsOnce_data()
    {
        QTest::addColumn<QList<qint32>>("sent");
        QTest::addColumn<qint32>("lastSize");
        // Each row sends four times for three parts. After three sends, this row has 3 x 1024 =
        // 3072 bytes, which is the total size, yet part 2 is missing: counting bytes or sends
        // would call the file whole too early.
        QTest::newRow("the first part again") << QList<qint32>{0, 0, 1, 2} << 1024;
        QTest::newRow("a middle part again") << QList<qint32>{1, 0, 1, 2} << 1024;
        QTest::newRow("the short last part again") << QList<qint32>{2, 2, 0, 1} << 100;
    }

    void aPartSentAgainCountsOnce()
    {
        QFETCH(QList<qint32>, sent);
        QFETCH(qint32, lastSize);
        constexpr qint32 PartSize = 1024;
        UploadStore::File file;
        file.totalSize = 2 * PartSize + lastSize;
        file.partSize = PartSize;
        QMap<qint32, QByteArray> last;
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const qint32 part = sent[i];
            // Checked before every send, the last included, so the file may become whole only with
            // the fourth.
            QVERIFY2(!file.isComplete(), qPrintable(QStringLiteral("whole before sending %1").arg(i)));
            // Each send uses its own letter, and the map keeps only the latest bytes of a part.
            // For 0, 0, 1, 2 the letters are a, b, c, d, so part 0 must end up with the bytes made
            // from b.
            last[part] = uploadfiles::pattern(part == 2 ? lastSize : PartSize, char('a' + i));
            file.savePart(part, last[part]);
        }
        QVERIFY(file.isComplete());
        // A short last part counts as a part: 2 x 1024 + 100 = 2148 bytes still make three.
        QCOMPARE(file.partCount(), 3);
        QCOMPARE(file.bytes(), last[0] + last[1] + last[2]);
    }

    void theServerChecksTheRawDigest()
    {
        // Two parts, so the count of 1 tried at the end is wrong.
        const auto file = photoFile(Upload::PartSize + 5, 'r');
        Heard heard;
        upload(file, &heard);
        QVERIFY(QTest::qWaitFor([&] { return heard.finished; }, ApiRig::WaitMs));
        const auto* sent = heard.inputFile->asInputFile();
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->md5Checksum.toByteArray(),
                 QCryptographicHash::hash(file->bytes(), QCryptographicHash::Md5));
        QCOMPARE(m_store->check(heard.inputFile).kind, cvd::devserver::DevServer::Reply::Result);

        // The same digest as 32 hex characters instead of its 16 raw bytes. Everything else in the
        // input file is unchanged, so the error can only come from the form of the digest.
        const QByteArray hex = QCryptographicHash::hash(file->bytes(), QCryptographicHash::Md5).toHex();
        auto asHex = tl::Ptr<tl::TL_inputFile>::create(sent->id, sent->parts, sent->name,
                                                       tl::core::TLstring::fromBytes(hex));
        QCOMPARE(m_store->check(asHex).kind, cvd::devserver::DevServer::Reply::Error);
        auto fewerParts = tl::Ptr<tl::TL_inputFile>::create(sent->id, 1, sent->name, sent->md5Checksum);
        QCOMPARE(m_store->check(fewerParts).kind, cvd::devserver::DevServer::Reply::Error);
    }
};

QTEST_GUILESS_MAIN(TestUploadsManager)
#include "tst_uploadsmanager.moc"
