/*
 * Tests DataCache through its public calls and, next to them, through the files it leaves on disk.
 * Each test function or data row gets a new temporary data folder from init(), so rows share no
 * files. Most tests build a cache for organization 12, act on it and compare the results with raw
 * file contents, a second cache opened on the same folder, or captured log lines. Expected index
 * files are assembled by index() independently of the cache, so a change of the stored format
 * shows up as a byte difference. Failing writes are provoked by a process-wide file size limit
 * that has to be kept to a narrow scope.
 */
#include "base/files/datacache.h"
#include "core/globalconfig.h"
#include "rpc/iorganizationcontext.h"
#include "tests/support/logcapture.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using cvd::base::DataCache;

namespace {

// The least a cache needs to be opened: the id picks the folder, and the token stays empty.
class Organization : public cvd::IOrganizationContext
{
public:
    explicit Organization(qint32 id)
        : m_id(id)
    {}
    qint32 organizationId() const override { return m_id; }
    QString organizationToken() const override { return {}; }

private:
    qint32 m_id;
};

// Lets one table of rows drive the audio, image and giphy calls through put() and get().
enum class Kind
{
    Audio,
    Image,
    Giphy
};

// A new enumerator needs a case here and in get(); without one, put() reports failure and get()
// returns nothing.
bool put(DataCache& cache, Kind kind, qint64 id, const QByteArray& data)
{
    switch (kind) {
    case Kind::Audio:
        return cache.putAudio(id, data);
    case Kind::Image:
        return cache.putImage(id, data);
    case Kind::Giphy:
        return cache.putGiphy(id, data);
    }
    return false;
}

QByteArray get(const DataCache& cache, Kind kind, qint64 id)
{
    switch (kind) {
    case Kind::Audio:
        return cache.getAudio(id);
    case Kind::Image:
        return cache.getImage(id);
    case Kind::Giphy:
        return cache.getGiphy(id);
    }
    return {};
}

// A missing file and an empty one both give an empty array, so tests that care about the
// difference ask QFileInfo::exists().
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The folder must exist already, since QFile creates none.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The index as the format gives it: header, then the entries in a Qt 5.6 data stream.
QByteArray index(const QList<QPair<quint64, QString>>& entries, int count = -1)
{
    // Four bytes of magic number, then version 1 as four little-endian bytes. The stream that
    // follows writes big-endian.
    QByteArray bytes("\x55\xAD\x03\xFF\x01\x00\x00\x00", 8);
    // Append keeps the eight header bytes; opening for plain writing would clear them.
    QDataStream out(&bytes, QIODevice::Append);
    // Pins how strings are encoded: a 4-byte length in bytes, then UTF-16. An entry with the path
    // "/a" takes 8 + 4 + 4 = 16 bytes.
    out.setVersion(QDataStream::Qt_5_6);
    // A count given by the caller may differ from the number of entries, which makes an index that
    // promises more than it holds.
    out << quint32(count < 0 ? entries.size() : count);
    for (const auto& entry : entries) {
        out << entry.first << entry.second;
    }
    return bytes;
}

// Writes past the given size fail, as on a full disk.
class FileSizeLimit
{
public:
    // The limit holds for the whole process and every regular file it writes, so an instance
    // should live just as long as the call under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Saved first, because the destructor has to put back what was in force before.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // The default action of this signal ends the process. Ignored, it leaves the write to fail
        // with an error the cache can report.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard limit stays, as an unprivileged process could not
        // raise it again afterwards.
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler returns, so no write can meet the limit while the
        // signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

// Needed to carry Kind through addColumn() and QFETCH. It has to stand outside the unnamed
// namespace and before the test class that uses it.
Q_DECLARE_METATYPE(Kind)

// The organization's cache in a temporary data folder: stored media by id, the index of document
// paths and its format, renames, removal.
class TestDataCache : public QObject
{
    Q_OBJECT

private:
    // A pointer, so that init() can replace the folder; the old one is deleted with its contents
    // at that moment.
    std::unique_ptr<QTemporaryDir> m_data;
    Organization m_organization{12};

    // The 12 here has to match the id of m_organization.
    QString root() const { return m_data->filePath(QStringLiteral("cache/12")); }
    QString db() const { return root() + QStringLiteral("/files.db"); }

private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        cvd::config::setAppDataPath(m_data->path());
    }

    // Runs after a failed test too, so no later code finds the path of a folder that is about to
    // go.
    void cleanup() { cvd::config::setAppDataPath(QString()); }

    void storesMediaUnderTheirIds_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("file");
        // File names are the id in lower-case hex, without leading zeros and read as unsigned
        // 64-bit: 255 becomes ff, and the negative ids of local media become sixteen digits, -2
        // ending in fe.
        QTest::newRow("audio") << Kind::Audio << qint64(255) << "audio/ff";
        QTest::newRow("audio of id 0") << Kind::Audio << qint64(0) << "audio/0";
        QTest::newRow("local audio") << Kind::Audio << qint64(-1) << "audio/ffffffffffffffff";
        QTest::newRow("photo") << Kind::Image << qint64(0x1234abcd5678) << "photos/1234abcd5678";
        QTest::newRow("gif") << Kind::Giphy << qint64(-2) << "giphy/fffffffffffffffe";
    }

    void storesMediaUnderTheirIds()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, id);
        QFETCH(QString, file);
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        // Asked before anything is stored, when the folder of this kind does not exist yet.
        QVERIFY(get(cache, kind, id).isEmpty());
        QVERIFY(put(cache, kind, id, "first"));
        // A second store under the same id replaces the first.
        QVERIFY(put(cache, kind, id, "bytes"));
        QCOMPARE(readAll(root() + QLatin1Char('/') + file), QByteArray("bytes"));
        QCOMPARE(get(cache, kind, id), QByteArray("bytes"));
        // The same id in another kind's folder must not count as audio.
        QCOMPARE(cache.hasAudio(id), kind == Kind::Audio);
        // A neighbouring id finds nothing; for -1 that neighbour is 0, which is a valid audio id.
        QVERIFY(get(cache, kind, id + 1).isEmpty());
    }

    void refusesWhatItCannotStore_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("id");
        // The folder to block, or empty where the id itself is the reason for the refusal.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("logged");
        // Id 0 is refused for photos, though audio accepts it in the test above.
        QTest::newRow("photo of id 0") << Kind::Image << qint64(0) << QString() << "putImage() null photo id";
        QTest::newRow("audio folder blocked") << Kind::Audio << qint64(1) << "audio"
                                              << "putAudio() failed to create audio cache";
        QTest::newRow("photos folder blocked") << Kind::Image << qint64(1) << "photos"
                                               << "putImage() failed to create photos cache";
        QTest::newRow("giphy folder blocked") << Kind::Giphy << qint64(1) << "giphy"
                                              << "putGiphy() failed to create giphy cache";
    }

    void refusesWhatItCannotStore()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, id);
        QFETCH(QString, folder);
        QFETCH(QString, logged);
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        if (!folder.isEmpty()) {
            // A plain file under the folder's name makes creating the folder fail.
            QVERIFY(writeAll(root() + QLatin1Char('/') + folder, "a file"));
        }
        const LogCapture log;
        QVERIFY(!put(cache, kind, id, "bytes"));
        QVERIFY(log.contains("ERROR", "datacache", logged));
        QVERIFY(get(cache, kind, id).isEmpty());
        // The refused photo leaves the root empty, without even a photos folder; in the other rows
        // only the blocking file is there.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 folder.isEmpty() ? 0 : 1);
    }

    // A write the disk cuts short is no cached media.
    void cutShortStoreLeavesNoFile()
    {
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        // Creates the audio folder up front, so the next store can fail on the size of its file
        // alone. It also gives a file that has to survive that failure.
        QVERIFY(cache.putAudio(1, "x"));
        bool stored = true;
        {
            // Four of the 22 bytes fit. The result is checked after this scope, since test output
            // going to a file would fall under the limit as well.
            const FileSizeLimit limit(4);
            stored = cache.putAudio(2, "longer than four bytes");
        }
        QVERIFY(!stored);
        QVERIFY(!cache.hasAudio(2));
        QVERIFY(cache.hasAudio(1));
    }

    void savesTheIndexInItsFormat()
    {
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        // Initialising alone writes no index.
        QVERIFY(!QFileInfo::exists(db()));
        cache.setDocumentPath(-1, QStringLiteral("/local/sent.pdf"));
        cache.setDocumentPath(7, QStringLiteral("/home/me/Documents/früh.txt"));
        // A null path is kept as an entry of its own. The stream writes it as the length
        // 0xFFFFFFFF, which differs from an empty string's 0, so the expected index uses QString()
        // too.
        cache.setDocumentPath(3, QString());
        // Replaces the path set for 7 above, so the index has three entries and not four.
        cache.setDocumentPath(7, QStringLiteral("/home/me/b.txt"));
        QVERIFY(cache.save());
        // Ordered by the unsigned id: the local ids come last.
        const QByteArray expected = index({{3, QString()},
                                           {7, QStringLiteral("/home/me/b.txt")},
                                           {quint64(-1), QStringLiteral("/local/sent.pdf")}});
        QCOMPARE(readAll(db()), expected);
        // Checks the helper itself: the count comes right after the 8-byte header and is
        // big-endian, unlike the version.
        QCOMPARE(expected.mid(8, 4), QByteArray("\x00\x00\x00\x03", 4));
        // Saving unchanged content gives the same bytes again.
        QVERIFY(cache.save());
        QCOMPARE(readAll(db()), expected);

        DataCache reopened(&m_organization);
        QVERIFY(reopened.initialize());
        QCOMPARE(reopened.documentPath(7), QStringLiteral("/home/me/b.txt"));
        QCOMPARE(reopened.documentPath(-1), QStringLiteral("/local/sent.pdf"));
        // An id with an empty path and an id never recorded look the same to the caller.
        QVERIFY(reopened.documentPath(3).isEmpty());
        QVERIFY(reopened.documentPath(4).isEmpty());
    }

    void handlesABadIndex_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loaded");
        // Level and message in turn, so the list has an even length; empty means that no message
        // is looked for.
        QTest::addColumn<QStringList>("logged");
        // What id 5 should give after loading. Each index that contains a whole entry for it uses
        // "/a" or "/b".
        QTest::addColumn<QString>("path");
        // 44 bytes: 8 of header, 4 of count and 16 for each entry. The broken files below are cut
        // from it.
        const QByteArray good = index({{5, QStringLiteral("/a")}, {6, QStringLiteral("/b")}});
        QTest::newRow("empty file") << QByteArray() << false
                                    << QStringList{"ERROR", "load() bad magic number"} << QString();
        QTest::newRow("bad magic") << QByteArray("\x55\xAD\x03\xFE", 4) + good.mid(4) << false
                                   << QStringList{"ERROR", "load() bad magic number"} << QString();
        // Six bytes hold the whole magic number and half the version. The failed read is logged,
        // and the index then counts as one of another version.
        QTest::newRow("version cut short")
            << good.left(6) << false
            << QStringList{"ERROR", "failed to read version", "INFO", "load() db version changed"}
            << QString();
        // Everything but the version is intact, so the version alone decides.
        QTest::newRow("other version")
            << good.left(4) + QByteArray("\x02\x00\x00\x00", 4) + good.mid(8) << false
            << QStringList{"INFO", "load() db version changed"} << QString();
        // Just the last byte of the second path is missing, yet the expected path of id 5 is empty
        // as well: a damaged list is dropped as a whole, while initialize() still succeeds.
        QTest::newRow("entries cut short")
            << good.left(good.size() - 1) << true << QStringList() << QString();
        QTest::newRow("more entries counted than held")
            << index({{5, QStringLiteral("/a")}}, 2) << true << QStringList() << QString();
        // The later entry wins.
        QTest::newRow("repeated id") << index({{5, QStringLiteral("/a")}, {5, QStringLiteral("/b")}}) << true
                                     << QStringList() << "/b";
    }

    void handlesABadIndex()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loaded);
        QFETCH(QStringList, logged);
        QFETCH(QString, path);
        // The index has to be in place before the cache is opened, so the test makes the folder
        // itself.
        QVERIFY(QDir().mkpath(root()));
        QVERIFY(writeAll(db(), content));
        const LogCapture log;
        DataCache cache(&m_organization);
        QCOMPARE(cache.initialize(), loaded);
        // Steps over the pairs of level and message.
        for (int i = 0; i + 1 < logged.size(); i += 2) {
            QVERIFY2(log.contains(logged[i].toLatin1().constData(), "datacache", logged[i + 1]),
                     qPrintable(logged[i + 1]));
        }
        QCOMPARE(cache.documentPath(5), path);
        // Left as it is until the next save writes the current format.
        QCOMPARE(readAll(db()), content);
        // Saving works even where initialize() returned false, so a rejected index does not block
        // the cache for good.
        QVERIFY(cache.save());
        // What was not loaded is gone from the new file: a header and a count of 0, 12 bytes. The
        // repeated id shrinks to one entry with "/b".
        QCOMPARE(readAll(db()), path.isEmpty() ? index({}) : index({{5, path}}));
    }

    void failsToSave_data()
    {
        QTest::addColumn<rlim_t>("limit");
        QTest::addColumn<QString>("logged");
        // Each limit stops the save in another step: 0 before the magic number, 4 after it, and 14
        // two bytes into the first entry, past 8 bytes of header and 4 of count.
        QTest::newRow("nothing written") << rlim_t(0) << "save() failed to write magic number";
        QTest::newRow("magic only") << rlim_t(4) << "save() failed to write version";
        QTest::newRow("entries cut short") << rlim_t(14) << "save() failed to write locations";
    }

    void failsToSave()
    {
        QFETCH(rlim_t, limit);
        QFETCH(QString, logged);
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        // Long enough to pass the largest limit: the whole index takes 62 bytes.
        cache.setDocumentPath(1, QStringLiteral("/a/long/enough/path"));
        // A good index has to exist first, so that the failed save has something it could damage.
        QVERIFY(cache.save());
        const QByteArray saved = readAll(db());
        const LogCapture log;
        bool written = true;
        {
            const FileSizeLimit sizeLimit(limit);
            written = cache.save();
        }
        QVERIFY(!written);
        QVERIFY(log.contains("ERROR", "datacache", logged));
        // The index saved before is whole.
        QCOMPARE(readAll(db()), saved);
        // No partly written file may stay beside the index.
        QCOMPARE(QDir(root()).entryList(QDir::Files), QStringList{"files.db"});
    }

    void savesDocumentPathsAsTheyChange()
    {
        DataCache cache(&m_organization);
        // Before initialize() a path is held in memory and no file is written.
        cache.setDocumentPath(2, QStringLiteral("/before/initialize"));
        QVERIFY(!QFileInfo::exists(db()));
        QVERIFY(cache.initialize());
        // From here on a change reaches the disk without a call of save(), which the second cache
        // proves by reading the folder anew.
        cache.setDocumentPath(-5, QStringLiteral("/sent/report.pdf"));
        {
            DataCache reopened(&m_organization);
            QVERIFY(reopened.initialize());
            QCOMPARE(reopened.documentPath(-5), QStringLiteral("/sent/report.pdf"));
        }
        // The move is saved at once too, both the removal of -5 and the entry for 40.
        QVERIFY(cache.updateDocumentId(-5, 40));
        DataCache reopened(&m_organization);
        QVERIFY(reopened.initialize());
        QVERIFY(reopened.documentPath(-5).isEmpty());
        QCOMPARE(reopened.documentPath(40), QStringLiteral("/sent/report.pdf"));
    }

    void initializeNeedsAnOrganizationAndAFolder_data()
    {
        QTest::addColumn<qint32>("organizationId");
        QTest::addColumn<QString>("dataFolder");
        // The complete list of expected log lines, as the test compares their number as well. A
        // new message on one of these paths has to be added here.
        QTest::addColumn<QStringList>("errors");
        const QString renameFailure = QStringLiteral("updateCachedAudioId() audio cache not found");
        // Without an organization or a data folder, initialize(), the stores and save() fail
        // silently; the rename alone logs.
        QTest::newRow("no organization") << 0 << "data" << QStringList{renameFailure};
        QTest::newRow("no data folder") << 12 << QString() << QStringList{renameFailure};
        // A path below a plain file can't be created, so initialize() and save() each report their
        // own attempt.
        QTest::newRow("data folder is a file")
            << 12 << "file/data"
            << QStringList{"initialize() failed to create organization cache root",
                           "save() failed to create organization cache root", renameFailure};
    }

    // An unusable cache stores, reads and renames nothing and touches no folder.
    void initializeNeedsAnOrganizationAndAFolder()
    {
        QFETCH(qint32, organizationId);
        QFETCH(QString, dataFolder);
        QFETCH(QStringList, errors);
        // Written in every row, so the folder listing expected below is the same for all of them.
        QVERIFY(writeAll(m_data->filePath(QStringLiteral("file")), "x"));
        // Overrides the path from init(); an empty value clears it.
        cvd::config::setAppDataPath(dataFolder.isEmpty() ? QString() : m_data->filePath(dataFolder));
        const Organization organization(organizationId);
        DataCache cache(&organization);
        const LogCapture log;
        QVERIFY(!cache.initialize());
        QVERIFY(!cache.putAudio(1, "a"));
        QVERIFY(!cache.putImage(1, "i"));
        QVERIFY(!cache.putGiphy(1, "g"));
        QVERIFY(!cache.save());
        QVERIFY(!cache.updateCachedAudioId(1, 2));
        QVERIFY(cache.getAudio(1).isEmpty());
        QVERIFY(!cache.hasAudio(1));
        QCOMPARE(QDir(m_data->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"file"});
        for (const QString& error : errors) {
            QVERIFY2(log.contains("ERROR", "datacache", error), qPrintable(error));
        }
        // Catches messages that the loop above does not look for.
        QCOMPARE(log.lines().size(), errors.size());
    }

    void renamesCachedAudio_data()
    {
        // Ids stored beforehand, each with its own number as content, so the bytes found later
        // tell which file they came from.
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QByteArray>("atNew");
        QTest::addColumn<bool>("logged");
        QTest::newRow("moved") << QList<qint64>{-5} << true << QByteArray("-5") << false;
        // The file of id 8 is there just to make the audio folder exist; without it this row would
        // be the same case as the last.
        QTest::newRow("no file of the old id") << QList<qint64>{8} << false << QByteArray() << false;
        // The rename never overwrites: both files stay, and 9 keeps its own bytes.
        QTest::newRow("new id taken") << QList<qint64>{-5, 9} << false << QByteArray("9") << false;
        // Nothing stored means no audio folder, as initialize() does not create it. This is the
        // one refusal that is logged.
        QTest::newRow("no audio folder") << QList<qint64>{} << false << QByteArray() << true;
    }

    void renamesCachedAudio()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(bool, renamed);
        QFETCH(QByteArray, atNew);
        QFETCH(bool, logged);
        DataCache cache(&m_organization);
        QVERIFY(cache.initialize());
        for (qint64 id : stored) {
            QVERIFY(cache.putAudio(id, QByteArray::number(id)));
        }
        const LogCapture log;
        QCOMPARE(cache.updateCachedAudioId(-5, 9), renamed);
        QCOMPARE(cache.getAudio(9), atNew);
        // The old file is left only if it was stored and the rename was refused, as in the row
        // where the new id is taken.
        QCOMPARE(cache.hasAudio(-5), stored.contains(-5) && !renamed);
        QCOMPARE(
            log.contains("ERROR", "datacache", QStringLiteral("updateCachedAudioId() audio cache not found")),
            logged);
        QCOMPARE(log.lines().isEmpty(), !logged);
    }

    void movesDocumentPaths_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("atOld");
        QTest::addColumn<QString>("atNew");
        QTest::newRow("moved") << qint64(-4) << qint64(40) << true << QString() << "/sent.pdf";
        // Unlike the audio rename, a move onto an id in use succeeds, and "/older.pdf" is lost.
        QTest::newRow("replaces the new id's path")
            << qint64(-4) << qint64(41) << true << QString() << "/sent.pdf";
        // Moving an id onto itself reports false and must not delete the path.
        QTest::newRow("same ids") << qint64(-4) << qint64(-4) << false << "/sent.pdf"
                                  << "/sent.pdf";
        QTest::newRow("nothing recorded") << qint64(-6) << qint64(40) << false << QString() << QString();
        // An empty path counts as nothing to move.
        QTest::newRow("empty path recorded") << qint64(-7) << qint64(40) << false << QString() << QString();
    }

    void movesDocumentPaths()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(bool, moved);
        QFETCH(QString, atOld);
        QFETCH(QString, atNew);
        // Not initialised on purpose of the case: paths can be set, moved and read in memory
        // alone.
        DataCache cache(&m_organization);
        cache.setDocumentPath(-4, QStringLiteral("/sent.pdf"));
        cache.setDocumentPath(41, QStringLiteral("/older.pdf"));
        cache.setDocumentPath(-7, QString());
        QCOMPARE(cache.updateDocumentId(from, to), moved);
        QCOMPARE(cache.documentPath(from), atOld);
        QCOMPARE(cache.documentPath(to), atNew);
    }

    void readsRecordedDocuments()
    {
        DataCache cache(&m_organization);
        const QString file = m_data->filePath(QStringLiteral("report.txt"));
        QVERIFY(writeAll(file, "report"));
        cache.setDocumentPath(1, file);
        // Recorded, but the file does not exist. Reading it gives the same empty result as id 3,
        // which was never recorded.
        cache.setDocumentPath(2, m_data->filePath(QStringLiteral("gone.txt")));
        QCOMPARE(cache.readDocument(1), QByteArray("report"));
        QVERIFY(cache.readDocument(2).isEmpty());
        QVERIFY(cache.readDocument(3).isEmpty());
    }

    void cleansUp()
    {
        const Organization other(13);
        DataCache cache(&m_organization);
        DataCache otherCache(&other);
        // Made by hand, so there is a folder that a cleanup too early could wrongly remove.
        QVERIFY(QDir().mkpath(root()));
        const LogCapture log;
        // Before its initialisation the cache knows no folder of its own.
        cache.cleanup();
        QVERIFY(log.contains("INFO", "datacache", QStringLiteral("cleanup cached data")));
        QVERIFY(QFileInfo::exists(root()));
        QVERIFY(cache.initialize());
        QVERIFY(otherCache.initialize());
        QVERIFY(cache.putAudio(1, "a"));
        // The same id in both caches with different bytes, to show that cleaning one organization
        // leaves the other's files alone.
        QVERIFY(otherCache.putAudio(1, "b"));
        cache.setDocumentPath(1, QStringLiteral("/kept"));
        cache.cleanup();
        QVERIFY(!QFileInfo::exists(root()));
        QCOMPARE(otherCache.getAudio(1), QByteArray("b"));
        // Cleaning removes files, not the paths held in memory, which is why the save below can
        // write an index again.
        QCOMPARE(cache.documentPath(1), QStringLiteral("/kept"));
        // A later save makes the folder again.
        QVERIFY(cache.save());
        QVERIFY(QFileInfo::exists(db()));

        // Lies beside the cache folder in the data folder, and has to outlive the removal of all
        // caches.
        QVERIFY(writeAll(m_data->filePath(QStringLiteral("settings")), "kept"));
        // Static, so it needs no cache object; it removes the folder of organization 13 along with
        // the rest.
        DataCache::cleanupAll();
        QVERIFY(log.contains("INFO", "datacache", QStringLiteral("cleanup all cached data")));
        QVERIFY(!QFileInfo::exists(m_data->filePath(QStringLiteral("cache"))));
        QVERIFY(QFileInfo::exists(m_data->filePath(QStringLiteral("settings"))));
    }
};

QTEST_MAIN(TestDataCache)
#include "tst_datacache.moc"
