/*
 * Checks that the secure and unsecure settings storages write and read their files correctly,
 * using an external Python script as a second implementation of the file format. Tests set
 * process-wide records such as the phone, the calls settings and the auth key, save them through a
 * storage, and either let the script open the result or reload it. In the other direction the
 * script seals hand-built entry bytes, a test may damage the file, and load() is judged by its
 * result, the captured log lines and the records it leaves. Because the records, the log threshold
 * and the data folder are shared, init() puts them back to a known state before a test runs.
 */
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/securesettingsstorage.h"
#include "core/unsecuresettingsstorage.h"
#include "tests/support/logcapture.h"

#include <QtTest>

#include <optional>

#include <unistd.h>

using namespace cvd;
using namespace cvd::config;

namespace {

// The filler starts after four magic bytes and one byte that holds the filler's length. Offsets
// further into the file are computed from here, since the filler's length varies.
constexpr qsizetype FillerOffset = 5;

// Entry bytes as the Qt data stream writes them, independent of the storages' writers.
QByteArray streamBytes(const std::function<void(QDataStream&)>& fill)
{
    // The stream version is pinned so the expected bytes do not follow the Qt release in use.
    // Integers go out big-endian, the QDataStream default.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    fill(stream);
    return bytes;
}

// An entry opens with its number and version and has no length field: header(0x1001, 1) gives 10
// 01 00 01, and the payload follows at once.
QByteArray header(qint16 number, qint16 version)
{
    return streamBytes([&](QDataStream& s) { s << number << version; });
}

// Counts down from 255 to 0, so the 256 byte values differ from each other and a shifted, reversed
// or cut key cannot compare equal.
QByteArray keyBytes()
{
    QByteArray key;
    for (int i = 0; i < 256; ++i) {
        key.append(char(255 - i));
    }
    return key;
}

// A file that cannot be opened yields the same empty array as an empty file, so callers compare
// against content they know to be non-empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    // The checks return from this helper only; the test is marked as failed but its body carries
    // on. The file is closed, and so flushed, when the helper returns, which lets a storage read
    // it straight afterwards.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

// A storage whose entries cannot be written.
class FailingStorage : public UnsecureSettingsStorage
{
public:
    // Only the entry writer is replaced, so save() still targets the same file as the plain
    // unsecure storage and reaches the point where sealing has to be given up.
    bool writeEntries(QDataStream&) override { return false; }
};

} // namespace

// Qt Test runs the private slots as tests and calls init() and cleanup() around each data row too.
// A slot ending in _data supplies the rows for the slot of the same name without that ending.
class TestSettingsStorage : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so its contents outlast a single test; init() clears the
    // "data" path inside it.
    QTemporaryDir m_dir;
    // Optional so that a capture can be started and dropped per test while the test object stays
    // alive.
    std::optional<LogCapture> m_log;

    QString dataPath() const { return m_dir.filePath(QStringLiteral("data")); }

    // Keeps only error lines of the settings category and cuts them down to the message: a line
    // ending in "ERROR - settings - bad magic number" becomes "bad magic number". Tests can then
    // compare whole lists without the text in front.
    QStringList settingsErrors() const
    {
        QStringList lines;
        for (const QString& line : m_log->lines()) {
            if (line.contains(QLatin1String("ERROR - settings -"))) {
                lines.append(line.section(QLatin1String("settings - "), 1).trimmed());
            }
        }
        return lines;
    }

    // Runs the independent implementation and returns its standard output. The test fails unless
    // the script finishes and succeeds or fails as expected.
    QByteArray runScript(const QStringList& arguments, bool expectSuccess = true)
    {
        QProcess process;
        process.start(QStringLiteral(CVD_PYTHON), QStringList{QStringLiteral(CVD_SEALED_SCRIPT)} + arguments);
        // Also returns false when the interpreter could not be started, so that case ends here as
        // well. qFail() is called directly because the QFAIL macro expands to a bare return, which
        // a function with a result cannot use.
        if (!process.waitForFinished(60000)) {
            QTest::qFail("script did not finish", __FILE__, __LINE__);
            // The text returned on failure is deliberately not empty: sealIndependently() takes
            // empty output as success, and callers comparing the output see a mismatch.
            return QByteArrayLiteral("script did not finish");
        }
        // The exit code means something only after a normal exit, so a crashed script counts as
        // failed whatever its code.
        const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (ok != expectSuccess) {
            const QByteArray message =
                "script " + QByteArray(ok ? "succeeded" : "failed") + ": " + process.readAllStandardError();
            QTest::qFail(message.constData(), __FILE__, __LINE__);
            return QByteArrayLiteral("script failed");
        }
        // Trimming removes the line end the script may print, so hex output compares directly and
        // "printed nothing" is really empty.
        return process.readAllStandardOutput().trimmed();
    }

    // A size field given replaces the one the entries make.
    bool sealIndependently(const QString& name, const QByteArray& passcode, const QByteArray& entries,
                           const QByteArray& filler = QByteArray(60, 'f'), std::optional<qint32> size = {})
    {
        // init() removes the folder and the script is given a full file path, so the folder has to
        // be made first.
        QDir().mkpath(dataPath());
        QByteArray salt;
        for (int i = 0; i < 48; ++i) {
            // Gives 1, 6, 11 and so on up to 236: 48 distinct values that fit a byte, which keeps
            // the sealed file reproducible.
            salt.append(char(i * 5 + 1));
        }
        // Binary values travel as hex because raw bytes, above all zero bytes, would not survive a
        // command line.
        QStringList arguments{QStringLiteral("seal"),
                              dataPath() + u'/' + name,
                              QString::fromUtf8(passcode),
                              QString::fromLatin1(salt.toHex()),
                              QString::fromLatin1(filler.toHex()),
                              QString::fromLatin1(entries.toHex())};
        if (size) {
            // Passed only when given, so the script otherwise works out the size from the entries
            // itself.
            arguments.append(QString::number(*size));
        }
        return runScript(arguments).isEmpty();
    }

    // The phone, counter and key entries in the order the secure storage writes them, with the
    // values that sealedFileOpensIndependently() puts into the records. They take 26 + 8 + 280 =
    // 314 bytes, so with the 4-byte size field the plain text is 318 bytes and is padded to 320.
    static QByteArray secureEntries()
    {
        return header(0x1001, 1) + streamBytes([](QDataStream& s) { s << QStringLiteral("+15550100"); }) +
               header(0x1002, 1) + streamBytes([](QDataStream& s) { s << qint32(77); }) + header(0x1003, 3) +
               streamBytes([](QDataStream& s) {
                   // Key id, key bytes with their own length in front, expiry and kind. The kind
                   // belongs to version 3 of this entry; keyEntries() covers a version without it.
                   s << qint64(0x1122334455667788) << keyBytes() << qint32(5000) << qint32(3);
               });
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The path may hold a folder, or the plain file that folderThatIsAFile() leaves behind.
        // The first call deals with a folder and the second with a file.
        QDir(dataPath()).removeRecursively();
        QFile::remove(dataPath());
        // The reset comes before the path is set, the same order roundTrip() uses, so the path is
        // in place whatever the reset does to it.
        resetGlobalConfig();
        setAppDataPath(dataPath());
        // A fresh capture starts after the clearing above, so settingsErrors() sees only what the
        // test itself causes. The threshold is set to 0 because some tests change it.
        m_log.emplace();
        AppLog::instance()->setThreshold(0);
    }

    // Ends the capture before the next init(), so lines of one test cannot be counted in another.
    void cleanup() { m_log.reset(); }

    // Our file opens with the independent reader, which gives back exactly the entries we meant.
    void sealedFileOpensIndependently_data()
    {
        QTest::addColumn<QByteArray>("passcode");
        QTest::newRow("empty passcode") << QByteArray();
        QTest::newRow("passcode") << QByteArray("correct horse");
    }
    void sealedFileOpensIndependently()
    {
        QFETCH(QByteArray, passcode);
        // These values must stay equal to those in secureEntries(), because the script's output is
        // compared with those bytes as hex.
        setLastLoginPhone(QStringLiteral("+15550100"));
        setSavedMessageIdCounter(77);
        currentAuthKey().key = base::AuthKeyPtr::create(keyBytes(), 0x1122334455667788);
        currentAuthKey().expiresAt = 5000;
        currentAuthKey().kind = 3;
        SecureSettingsStorage storage;
        storage.setPasscode(passcode);
        QVERIFY(storage.save());
        const QString path = dataPath() + QStringLiteral("/settings1");
        QCOMPARE(runScript({QStringLiteral("open"), path, QString::fromUtf8(passcode)}),
                 secureEntries().toHex());
        // The second argument turns the expectation round: the test fails if the script manages to
        // open the file with a wrong passcode.
        runScript({QStringLiteral("open"), path, QStringLiteral("wrong")}, false);

        const QByteArray file = readAll(path);
        QCOMPARE(file.left(4), QByteArray::fromHex("fb758281"));
        // Read as unsigned, since lengths from 128 to 149 would come out negative from a plain
        // char.
        const int filler = quint8(file.at(4));
        QVERIFY(filler >= 50 && filler < 150);
        // Right after the filler stands the salt's length as a big-endian 32-bit number: 0x30 is
        // 48.
        QCOMPARE(file.mid(FillerOffset + filler, 4), QByteArray::fromHex("00000030"));
    }

    void unsecureFileStartsWithItsEntries()
    {
        setAppStopReason(2);
        UnsecureSettingsStorage storage;
        QVERIFY(storage.save());
        // The script prints hex, which is turned back into bytes here. The empty last argument is
        // the passcode, as this storage is given none.
        const QByteArray entries = QByteArray::fromHex(
            runScript({QStringLiteral("open"), dataPath() + QStringLiteral("/settings"), {}}));
        // The stop reason entry comes first: number 1, version 1, then the value 2 set above, five
        // bytes in all. The next entry therefore starts at offset 5, and its 20 bytes are a 4-byte
        // header, eight one-byte fields, a 4-byte language and the 4-byte ffffffff with which
        // QDataStream marks a null byte array.
        QCOMPARE(entries.left(5), QByteArray::fromHex("0001000102"));
        // AppSettings defaults: bools, new-line key, more bools, scale, language 75, null recent emoji.
        QCOMPARE(entries.mid(5, 20), QByteArray::fromHex("000200060101010000010100"
                                                         "0000004bffffffff"));
    }

    // A file written by the independent code opens and fills the records.
    void independentFileOpens_data()
    {
        QTest::addColumn<QByteArray>("passcode");
        QTest::addColumn<QByteArray>("filler");
        QTest::addColumn<QString>("phone");
        // A filler of 50 is the shortest length sealedFileOpensIndependently() accepts from the
        // storage, and 149 below is the longest.
        QTest::newRow("empty passcode") << QByteArray() << QByteArray(50, 'a') << QStringLiteral("+15550100");
        QTest::newRow("passcode") << QByteArray("secret") << QByteArray(60, 'b')
                                  << QStringLiteral("+15550100");
        // 149 does not fit a signed byte, so this row fails if the reader treats the length as
        // signed.
        QTest::newRow("filler of 149")
            << QByteArray("secret") << QByteArray(149, 'c') << QStringLiteral("+1");
        // 4 + 4 + 4 + 2 * 10 bytes: no padding after the plain text.
        QTest::newRow("whole blocks")
            << QByteArray("x") << QByteArray(70, 'd') << QStringLiteral("+155501000");
    }
    void independentFileOpens()
    {
        QFETCH(QByteArray, passcode);
        QFETCH(QByteArray, filler);
        QFETCH(QString, phone);
        // A single phone entry keeps the plain text small. With "+15550100" it is 4 + 4 + 4 + 18 =
        // 30 bytes, which needs 2 bytes of padding to fill two 16-byte blocks.
        const QByteArray entries = header(0x1001, 1) + streamBytes([&](QDataStream& s) { s << phone; });
        QVERIFY(sealIndependently(QStringLiteral("settings1"), passcode, entries, filler));
        SecureSettingsStorage storage;
        storage.setPasscode(passcode);
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
        QCOMPARE(lastLoginPhone(), phone);
        QVERIFY(settingsErrors().isEmpty());
    }

    // The rows name a change that openFailures() makes to a good file. Result 3 is a successful
    // load, 1 is what a wrong passcode gives, and 2 is for a file whose outer layout cannot be
    // read. The expected errors matter as much as the result, because they show which check
    // stopped the load.
    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("passcode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("errors");
        const QStringList none;
        const QStringList badSize{QStringLiteral("bad data size, seems bad pass")};
        const QStringList badMagic{QStringLiteral("bad magic number")};
        QTest::newRow("right passcode") << QByteArray("secret") << QString() << 3 << none;
        // Decrypting with the wrong key turns the size field into noise, so the size check is the
        // first to notice a wrong passcode.
        QTest::newRow("wrong passcode") << QByteArray("wrong") << QString() << 1 << badSize;
        QTest::newRow("empty for a passcode") << QByteArray() << QString() << 1 << badSize;
        QTest::newRow("flipped first block")
            << QByteArray("secret") << QStringLiteral("cipher0") << 1 << badSize;
        // The size field sits in the first block and still reads correctly here, so the load goes
        // on and fails later with the same result but without the size message.
        QTest::newRow("flipped last block")
            << QByteArray("secret") << QStringLiteral("cipherLast") << 1 << none;
        // The error is the one for a bad size, which shows that the message key also takes part in
        // the decryption and is not just compared at the end.
        QTest::newRow("flipped message key")
            << QByteArray("secret") << QStringLiteral("msgKey") << 1 << badSize;
        QTest::newRow("bad magic") << QByteArray("secret") << QStringLiteral("magic") << 2 << badMagic;
        QTest::newRow("three bytes") << QByteArray("secret") << QStringLiteral("short") << 2 << badMagic;
        QTest::newRow("short filler") << QByteArray("secret") << QStringLiteral("filler") << 2 << none;
        QTest::newRow("salt of 47") << QByteArray("secret") << QStringLiteral("salt47") << 2 << none;
        QTest::newRow("ragged cipher") << QByteArray("secret") << QStringLiteral("ragged") << 2 << none;
        // Status 1 is QDataStream's ReadPastEnd: the cipher's length field promises one byte more
        // than the file has.
        QTest::newRow("cut cipher") << QByteArray("secret") << QStringLiteral("cut") << 2
                                    << QStringList{QStringLiteral("bad data s status (1)")};
    }
    void openFailures()
    {
        QFETCH(QByteArray, passcode);
        QFETCH(QString, change);
        QFETCH(int, result);
        QFETCH(QStringList, errors);
        QVERIFY(sealIndependently(QStringLiteral("settings1"), "secret", secureEntries()));
        const QString path = dataPath() + QStringLiteral("/settings1");
        QByteArray file = readAll(path);
        // With the default filler of 60 the salt's length field is at 65, the message key at 65 +
        // 4 + 48 = 117, and the cipher at 117 + 16 + 4 = 137, where the 4 is the cipher's own
        // length field.
        const qsizetype salt = FillerOffset + quint8(file.at(4));
        const qsizetype messageKey = salt + 4 + 48;
        const qsizetype cipher = messageKey + 16 + 4;
        if (change == QLatin1String("cipher0")) {
            // Hits the last byte of the 4-byte size field's position in the first cipher block.
            file[cipher + 3] = char(file[cipher + 3] ^ 0x10);
        } else if (change == QLatin1String("cipherLast")) {
            file[file.size() - 1] = char(file[file.size() - 1] ^ 0x01);
        } else if (change == QLatin1String("msgKey")) {
            file[messageKey] = char(file[messageKey] ^ 0x80);
        } else if (change == QLatin1String("magic")) {
            file[0] = 'x';
        } else if (change == QLatin1String("short")) {
            file.truncate(3);
        } else if (change == QLatin1String("filler")) {
            // Leaves one filler byte fewer than the length byte announces: the file ends at 64
            // bytes where the filler should run up to 65.
            file.truncate(salt - 1);
        } else if (change == QLatin1String("salt47")) {
            // Changes the lowest byte of the salt's length field from 48 to 47. The salt bytes
            // themselves stay as they were.
            file[salt + 3] = 47;
        } else if (change == QLatin1String("ragged")) {
            // Lowers the cipher's length field along with the file, from 320 to 319, so the stream
            // reads without error and only the block size rule can reject it. The "cut" change
            // below drops the byte but leaves the field alone.
            file[cipher - 1] = char(file[cipher - 1] - 1);
            file.chop(1);
        } else if (change == QLatin1String("cut")) {
            file.chop(1);
        }
        writeAll(path, file);

        // A marker that is in none of the entries: a failed load must leave it in place, while a
        // successful one replaces it.
        setLastLoginPhone(QStringLiteral("kept"));
        SecureSettingsStorage storage;
        storage.setPasscode(passcode);
        QCOMPARE(storage.load(), result);
        QCOMPARE(settingsErrors(), errors);
        QCOMPARE(lastLoginPhone(), result == 3 ? QStringLiteral("+15550100") : QStringLiteral("kept"));
        // Loading must not write to the file, whether it succeeds or not.
        QCOMPARE(readAll(path), file);
    }

    // A size field below its own 4 bytes, with a matching message key, seals an empty storage.
    void sizeBelowItsField_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("errors");
        const QStringList badSize{QStringLiteral("bad data size, seems bad pass")};
        // Sizes 1 to 3 load as a storage without entries, while 0 and -1 are refused in the same
        // way as a wrong passcode. The limit is therefore a size above zero, not a size of at
        // least 4.
        QTest::newRow("1") << 1 << 3 << QStringList();
        QTest::newRow("2") << 2 << 3 << QStringList();
        QTest::newRow("3") << 3 << 3 << QStringList();
        QTest::newRow("0") << 0 << 1 << badSize;
        QTest::newRow("-1") << -1 << 1 << badSize;
    }
    void sizeBelowItsField()
    {
        QFETCH(qint32, size);
        QFETCH(int, result);
        QFETCH(QStringList, errors);
        QVERIFY(sealIndependently(QStringLiteral("settings1"), "secret", {}, QByteArray(60, 'f'), size));
        // For the accepted sizes the script has to agree that nothing is inside; an empty result
        // means it opened the file and found no entries.
        if (result == 3) {
            QCOMPARE(runScript({QStringLiteral("open"), dataPath() + QStringLiteral("/settings1"),
                                QStringLiteral("secret")}),
                     QByteArray());
        }
        // There are no entries to apply, so the phone stays as it is even in the rows that load.
        setLastLoginPhone(QStringLiteral("kept"));
        SecureSettingsStorage storage;
        storage.setPasscode("secret");
        QCOMPARE(storage.load(), result);
        QCOMPARE(settingsErrors(), errors);
        QCOMPARE(lastLoginPhone(), QStringLiteral("kept"));
    }

    void unknownEntryStopsTheRead()
    {
        // Entry 6 is unknown to the storage and stands between two known ones. As entries carry no
        // length, the reader cannot tell where an unknown one ends and has to stop there.
        const QByteArray entries = header(1, 1) + streamBytes([](QDataStream& s) { s << qint8(2); }) +
                                   header(6, 1) + streamBytes([](QDataStream& s) { s << qint8(0); }) +
                                   header(8, 1) + streamBytes([](QDataStream& s) { s << qint32(4); });
        QVERIFY(sealIndependently(QStringLiteral("settings"), {}, entries));
        UnsecureSettingsStorage storage;
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Damaged));
        QCOMPARE(settingsErrors(), QStringList{QStringLiteral("bad hdr [0x06:1]")});
        // What was read before the unknown entry stays applied, so the stop reason is 2. The 4 in
        // entry 8 is not reached, so the attempt count keeps its 0.
        QCOMPARE(appStopReason(), quint8(2));
        QCOMPARE(passcodeFailedAttempts(), 0);
    }

    // Stored values out of range are corrected on reading.
    void corrections_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // Builds the app settings entry with the three range-checked fields open and the flags
        // fixed.
        const auto app = [](qint8 newLineKey, qint8 scale, qint32 language) {
            return header(2, 6) + streamBytes([&](QDataStream& s) {
                       s << false << false << true << newLineKey << true << false << true << scale << language
                         << QByteArray("emoji");
                   });
        };
        // Builds the calls entry with one feature switch, stored as off, and "relay" as the only
        // candidate type, so that merging and replacing can be told apart.
        const auto calls = [](qint8 resolution, qint32 micSeconds) {
            return header(4, 4) + streamBytes([&](QDataStream& s) {
                       s << QStringLiteral("cam") << QStringLiteral("mic") << QStringLiteral("spk")
                         << resolution << true << quint32(1) << QStringLiteral("echoCancellation") << false
                         << false << true << quint32(1) << QStringLiteral("relay") << true << true
                         << micSeconds << false;
                   });
        };
        // A list of one address, followed by a separate address outside the list. Only the list is
        // checked, so the second one just completes the entry.
        const auto endpoint = [](qint8 kind) {
            return header(7, 3) + streamBytes([&](QDataStream& s) {
                       s << quint32(1) << QStringLiteral("10.0.0.1") << qint32(443) << kind
                         << QStringLiteral("10.0.0.2") << qint32(80) << qint8(1);
                   });
        };
        // The rows come in pairs around a limit: the last value that is kept, then the first that
        // falls back. Here 4 stays and 5 becomes 0.
        QTest::newRow("stop reason 4") << header(1, 1) + streamBytes([](QDataStream& s) { s << qint8(4); })
                                       << "stopReason" << QVariant(4);
        QTest::newRow("stop reason 5") << header(1, 1) + streamBytes([](QDataStream& s) { s << qint8(5); })
                                       << "stopReason" << QVariant(0);
        QTest::newRow("new line key 2") << app(2, 0, 75) << "newLineKey" << QVariant(2);
        QTest::newRow("new line key 3") << app(3, 0, 75) << "newLineKey" << QVariant(0);
        QTest::newRow("scale 4") << app(0, 4, 75) << "scale" << QVariant(4);
        QTest::newRow("scale 5") << app(0, 5, 75) << "scale" << QVariant(0);
        QTest::newRow("language 339") << app(0, 0, 339) << "language" << QVariant(339);
        // The language falls back to 75, its default, and not to 0 as the other fields do; a
        // stored 0 counts as out of range as well.
        QTest::newRow("language 340") << app(0, 0, 340) << "language" << QVariant(75);
        QTest::newRow("language 0") << app(0, 0, 0) << "language" << QVariant(75);
        QTest::newRow("app flags") << app(1, 2, 42) << "appFlags"
                                   << QVariant(QStringLiteral("0 0 1 1 0 1 emoji"));
        QTest::newRow("log threshold 2") << header(5, 1) + streamBytes([](QDataStream& s) { s << qint8(2); })
                                         << "threshold" << QVariant(2);
        QTest::newRow("log threshold 3") << header(5, 1) + streamBytes([](QDataStream& s) { s << qint8(3); })
                                         << "threshold" << QVariant(0);
        QTest::newRow("endpoint kind 2")
            << endpoint(2) << "endpoints" << QVariant(QStringLiteral("10.0.0.1:443:2"));
        QTest::newRow("endpoint kind 3")
            << endpoint(3) << "endpoints" << QVariant(QStringLiteral("10.0.0.1:443:0"));
        // The count says three but the data ends after the first host. The list must come out
        // empty rather than partly filled, and the load still succeeds.
        QTest::newRow("cut endpoint list")
            << header(7, 3) +
                   streamBytes([](QDataStream& s) { s << quint32(3) << QStringLiteral("10.0.0.1"); })
            << "endpoints" << QVariant(QString());
        QTest::newRow("camera resolution 3") << calls(3, 5) << "resolution" << QVariant(3);
        QTest::newRow("camera resolution 4") << calls(4, 5) << "resolution" << QVariant(0);
        QTest::newRow("mic seconds 15") << calls(0, 15) << "micSeconds" << QVariant(15);
        QTest::newRow("mic seconds 30, the longest offered") << calls(0, 30) << "micSeconds" << QVariant(30);
        // The seconds are clamped to 0 through 30 and not reset: 99 becomes 30 and -3 becomes 0.
        QTest::newRow("mic seconds 99") << calls(0, 99) << "micSeconds" << QVariant(30);
        QTest::newRow("mic seconds -3") << calls(0, -3) << "micSeconds" << QVariant(0);
        // Reads as 19 switches in total, the stored one off, a switch absent from the file still
        // on, "host" gone and "relay" on. Features are merged into the defaults, while the
        // candidate types are replaced.
        QTest::newRow("calls features merge")
            << calls(0, 5) << "calls" << QVariant(QStringLiteral("19 0 1 0 1"));
        QTest::newRow("no splitter entry")
            << header(1, 1) + streamBytes([](QDataStream& s) { s << qint8(0); }) << "splitter"
            << QVariant(0.35f);
        // Stored as a double but held as a float, so the expected value is a float; 0.5 is exact
        // in both.
        QTest::newRow("splitter") << header(9, 1) + streamBytes([](QDataStream& s) { s << 0.5; })
                                  << "splitter" << QVariant(0.5f);
    }
    void corrections()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QVERIFY(sealIndependently(QStringLiteral("settings"), {}, entries));
        UnsecureSettingsStorage storage;
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
        const AppSettings& a = appSettings();
        const CallsConfig& c = callsConfig();
        // The casts to int below give the value the same type as the expected one. A field name
        // that matches no branch leaves this invalid, and the comparison then fails.
        QVariant actual;
        if (field == QLatin1String("stopReason")) {
            actual = int(appStopReason());
        } else if (field == QLatin1String("newLineKey")) {
            actual = int(a.newLineKey());
        } else if (field == QLatin1String("scale")) {
            actual = int(a.scale());
        } else if (field == QLatin1String("language")) {
            actual = int(a.language());
        } else if (field == QLatin1String("appFlags")) {
            actual = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(a.desktopNotifications())
                         .arg(a.playSound())
                         .arg(a.geotagging())
                         .arg(a.anonymousForwarding())
                         .arg(a.autoAudioDownload())
                         .arg(a.autoPhotoDownload())
                         .arg(QString::fromLatin1(a.recentEmoji()));
        } else if (field == QLatin1String("threshold")) {
            actual = int(AppLog::instance()->threshold());
        } else if (field == QLatin1String("endpoints")) {
            QStringList list;
            for (const ServerAddress& e : dcEndpoints()) {
                list.append(QStringLiteral("%1:%2:%3").arg(e.host()).arg(e.port()).arg(e.kind()));
            }
            actual = list.join(u',');
        } else if (field == QLatin1String("resolution")) {
            actual = int(c.cameraResolution());
        } else if (field == QLatin1String("micSeconds")) {
            actual = c.micProblemNotifySeconds();
        } else if (field == QLatin1String("calls")) {
            // Switch count, the stored switch, a default switch, and the candidate types replaced.
            actual = QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(c.features().size())
                         .arg(c.getFeature(QStringLiteral("echoCancellation")))
                         .arg(c.getFeature(QStringLiteral("noiseSuppression")))
                         .arg(c.iceCandidateTypes().contains(QStringLiteral("host")))
                         .arg(c.isIceCandidateEnabled(QStringLiteral("relay")));
        } else if (field == QLatin1String("splitter")) {
            actual = mainSplitterRatio();
        }
        QCOMPARE(actual, expected);
        // A threshold row changes the log's shared level, so it is put back here. If the
        // comparison returns early, the next init() does it.
        AppLog::instance()->setThreshold(0);
    }

    void keyEntries_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<qint32>("expiresAt");
        QTest::addColumn<qint32>("kind");
        // Writes the kind only for version 3, so a version 1 entry really ends after the expiry.
        const auto key = [](qint16 version, const QByteArray& bytes, qint32 kind) {
            return header(0x1003, version) + streamBytes([&](QDataStream& s) {
                       s << qint64(99) << bytes << qint32(1234);
                       if (version == 3) {
                           s << kind;
                       }
                   });
        };
        QTest::newRow("current") << key(3, keyBytes(), 2) << quint64(99) << 1234 << 2;
        QTest::newRow("kind 4") << key(3, keyBytes(), 4) << quint64(99) << 1234 << 0;
        // A key of the wrong length is dropped and the id with it, but the expiry and kind in the
        // same entry are still taken over.
        QTest::newRow("255 bytes") << key(3, keyBytes().left(255), 1) << quint64(0) << 1234 << 1;
        QTest::newRow("legacy keeps kind") << key(1, keyBytes(), 0) << quint64(99) << 1234 << 7;
    }
    void keyEntries()
    {
        QFETCH(QByteArray, entries);
        QFETCH(quint64, id);
        QFETCH(qint32, expiresAt);
        QFETCH(qint32, kind);
        // No row stores 7, so a 7 after loading proves that the version 1 entry left the kind
        // alone.
        currentAuthKey().kind = 7;
        QVERIFY(sealIndependently(QStringLiteral("settings1"), {}, entries));
        SecureSettingsStorage storage;
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
        QCOMPARE(currentAuthKey().key->id(), id);
        QCOMPARE(currentAuthKey().key->key(), id ? keyBytes() : QByteArray(256, '\0'));
        QCOMPARE(currentAuthKey().expiresAt, expiresAt);
        QCOMPARE(currentAuthKey().kind, kind);
    }

    // Every entry written by the storages reads back into the same records.
    void roundTrip()
    {
        // The values differ from the defaults, so a field that is not saved or not read shows up
        // after the reset. The six flags below, for example, are each the opposite of the defaults
        // checked in unsecureFileStartsWithItsEntries().
        setAppStopReason(3);
        AppSettings a;
        a.setDesktopNotifications(false);
        a.setPlaySound(false);
        a.setGeotagging(false);
        a.setAutoPhotoDownload(false);
        a.setAutoAudioDownload(false);
        a.setAnonymousForwarding(true);
        a.setNewLineKey(2);
        a.setScale(4);
        a.setLanguage(42);
        a.setRecentEmoji(QByteArray("\x01\x02", 2));
        setAppSettings(a);
        setMainWindowGeometry({-5, 10, 800, 600, true});
        CallsConfig c;
        c.setVideoCaptureDevice(QStringLiteral("cam"));
        c.setAudioInputDevice(QStringLiteral("mic"));
        c.setAudioPlaybackDevice(QStringLiteral("spk"));
        c.setCameraResolution(2);
        c.setExtendedLogsEnabled(true);
        c.setFeature(QStringLiteral("videoStatsVisible"), true);
        c.setUdpEnabled(false);
        c.setIceCandidateEnabled(QStringLiteral("srflx"), false);
        c.setH264Enabled(true);
        c.setMicProblemNotifySeconds(7);
        c.setMicProblemSound(false);
        setCallsConfig(c);
        AppLog::instance()->setThreshold(1);
        setDcEndpoints(
            {ServerAddress(QStringLiteral("10.1.1.1"), 443, 1), ServerAddress(QStringLiteral("h"), 80, 2)});
        setCurrentDcEndpoint(ServerAddress(QStringLiteral("h"), 80, 2));
        setPasscodeFailedAttempts(3);
        setMainSplitterRatio(0.25f);
        setLastLoginPhone(QStringLiteral("+4930123"));
        setSavedMessageIdCounter(-12);
        // No id is passed here, so it comes from the key bytes. It is checked for non-zero because
        // a rejected key ends up with id 0 and would otherwise compare equal.
        currentAuthKey() = {base::AuthKeyPtr::create(keyBytes()), 777, 3};
        const quint64 keyId = currentAuthKey().key->id();
        QVERIFY(keyId != 0);

        UnsecureSettingsStorage unsecure;
        SecureSettingsStorage secure;
        secure.setPasscode("pin");
        QVERIFY(unsecure.save());
        QVERIFY(secure.save());
        // From here on the values can only come back from the files. The path, threshold and auth
        // key are set explicitly after the reset.
        resetGlobalConfig();
        setAppDataPath(dataPath());
        AppLog::instance()->setThreshold(0);
        currentAuthKey() = CurrentAuthKey();
        QCOMPARE(unsecure.load(), int(BaseSettingsStorage::Loaded));
        QCOMPARE(secure.load(), int(BaseSettingsStorage::Loaded));

        QCOMPARE(appStopReason(), quint8(3));
        const AppSettings& b = appSettings();
        QCOMPARE(QList<bool>({b.desktopNotifications(), b.playSound(), b.geotagging(), b.autoPhotoDownload(),
                              b.autoAudioDownload(), b.anonymousForwarding()}),
                 QList<bool>({false, false, false, false, false, true}));
        QCOMPARE(b.newLineKey(), quint8(2));
        QCOMPARE(b.scale(), quint8(4));
        QCOMPARE(b.language(), quint16(42));
        QCOMPARE(b.recentEmoji(), QByteArray("\x01\x02", 2));
        QCOMPARE(mainWindowGeometry(), WindowGeometry({-5, 10, 800, 600, true}));
        const CallsConfig& d = callsConfig();
        QCOMPARE(d.videoCaptureDevice(), QStringLiteral("cam"));
        QCOMPARE(d.audioInputDevice(), QStringLiteral("mic"));
        QCOMPARE(d.audioPlaybackDevice(), QStringLiteral("spk"));
        QCOMPARE(d.cameraResolution(), quint8(2));
        QVERIFY(d.extendedLogsEnabled());
        QCOMPARE(d.features(), c.features());
        QVERIFY(!d.udpEnabled());
        // TCP was not touched above, so this checks that switching UDP off did not spill over into
        // its neighbour.
        QVERIFY(d.tcpEnabled());
        // Compared with the local object used for saving, which also covers the entries left at
        // their defaults; the features above are handled the same way.
        QCOMPARE(d.iceCandidateTypes(), c.iceCandidateTypes());
        QVERIFY(d.h264Enabled());
        QCOMPARE(d.micProblemNotifySeconds(), 7);
        QVERIFY(!d.micProblemSound());
        QCOMPARE(AppLog::instance()->threshold(), quint8(1));
        QCOMPARE(dcEndpoints(), DcEndpoints({ServerAddress(QStringLiteral("10.1.1.1"), 443, 1),
                                             ServerAddress(QStringLiteral("h"), 80, 2)}));
        QCOMPARE(currentDcEndpoint(), ServerAddress(QStringLiteral("h"), 80, 2));
        QCOMPARE(passcodeFailedAttempts(), 3);
        // 0.25 has an exact binary form, so it survives the change between float and double
        // without rounding.
        QCOMPARE(mainSplitterRatio(), 0.25f);
        QCOMPARE(lastLoginPhone(), QStringLiteral("+4930123"));
        QCOMPARE(savedMessageIdCounter(), -12);
        QCOMPARE(currentAuthKey().key->id(), keyId);
        QCOMPARE(currentAuthKey().key->key(), keyBytes());
        QCOMPARE(currentAuthKey().expiresAt, 777);
        QCOMPARE(currentAuthKey().kind, 3);
        AppLog::instance()->setThreshold(0);
    }

    void passcodeReSaltsAndSealingsDiffer()
    {
        SecureSettingsStorage storage;
        QVERIFY(storage.save());
        const QByteArray first = readAll(storage.filePath());
        QVERIFY(storage.save());
        const QByteArray second = readAll(storage.filePath());
        // Saving the same records twice must give different bytes even though the passcode and, as
        // checked below, the salt are unchanged.
        QVERIFY(first != second);
        // Skips the filler and the 4-byte length field to reach the salt. The offset is worked out
        // for each file because the filler length can differ between saves.
        const qsizetype saltAt = FillerOffset + quint8(first.at(4)) + 4;
        const qsizetype saltAt2 = FillerOffset + quint8(second.at(4)) + 4;
        QCOMPARE(second.mid(saltAt2, 48), first.mid(saltAt, 48));
        storage.setPasscode("pin");
        QVERIFY(storage.save());
        const QByteArray third = readAll(storage.filePath());
        QVERIFY(third.mid(FillerOffset + quint8(third.at(4)) + 4, 48) != first.mid(saltAt, 48));
        // Changed without saving, so the file is still sealed with "pin"; going back to "pin"
        // below opens it again.
        storage.setPasscode("other");
        QCOMPARE(storage.load(), int(BaseSettingsStorage::BadPasscode));
        storage.setPasscode("pin");
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
    }

    void missingFileAndFolder()
    {
        UnsecureSettingsStorage storage;
        QVERIFY(!QFileInfo::exists(dataPath()));
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Missing));
        // load() creates the folder even when it reports a missing file. The second call checks
        // that an existing folder without the file gives the same result.
        QVERIFY(QFileInfo(dataPath()).isDir());
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Missing));
        // Removed again to show that save() makes the folder itself and does not depend on an
        // earlier load().
        QDir(dataPath()).removeRecursively();
        QVERIFY(storage.save());
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
    }

    void filesAreOwnerOnly()
    {
        UnsecureSettingsStorage storage;
        QVERIFY(storage.save());
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The mask drops the 0x0700 bits, with which Qt repeats the permissions of the current
        // user, and keeps those for owner, group and others. The folder needs the owner's execute
        // bit as well, or nothing inside could be reached.
        QCOMPARE(QFileInfo(dataPath()).permissions() & 0x7077, ownerOnly | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(storage.filePath()).permissions() & 0x7077, ownerOnly);
        // Loosens the file on purpose: the next save must tighten it again and not carry the old
        // permissions over.
        QVERIFY(QFile::setPermissions(storage.filePath(), ownerOnly | QFileDevice::ReadOther));
        QVERIFY(storage.save());
        QCOMPARE(QFileInfo(storage.filePath()).permissions() & 0x7077, ownerOnly);
    }

    void failedSealingKeepsTheOldFile()
    {
        UnsecureSettingsStorage good;
        QVERIFY(good.save());
        const QByteArray old = readAll(good.filePath());
        FailingStorage failing;
        QVERIFY(!failing.save());
        QCOMPARE(readAll(good.filePath()), old);
        // Hidden files are listed too, so a temporary file left behind by the failed save would be
        // found.
        QCOMPARE(QDir(dataPath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("settings")});
    }

    void folderThatIsAFile()
    {
        // Occupies the folder's path with a plain file, so the folder cannot be made. The save
        // must report that and leave the file as it is.
        writeAll(dataPath(), "not a folder");
        UnsecureSettingsStorage storage;
        QVERIFY(!storage.save());
        QCOMPARE(settingsErrors(), QStringList{QStringLiteral("failed to make root path")});
        QCOMPARE(readAll(dataPath()), QByteArray("not a folder"));
    }

    void unexaminableFileIsNotMissing_data()
    {
        QTest::addColumn<bool>("protectFolder");
        QTest::newRow("symlink loop") << false;
        QTest::newRow("folder without search permission") << true;
    }

    // Only "no such file" is missing: a file that cannot even be examined is not saved over.
    void unexaminableFileIsNotMissing()
    {
        QFETCH(bool, protectFolder);
        UnsecureSettingsStorage storage;
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (protectFolder) {
            // The super-user passes permission checks, so the protected folder would be readable
            // and the row would prove nothing.
            if (::geteuid() == 0) {
                QSKIP("permissions do not bind the super-user");
            }
            QVERIFY(storage.save());
            // Without the execute bit, looking up the file inside fails with "permission denied"
            // and not with "no such file".
            QVERIFY(QFile::setPermissions(dataPath(), ownerOnly));
        } else {
            QVERIFY(QDir().mkpath(dataPath()));
            // The link points at itself, so resolving it fails with a loop error although the name
            // exists.
            QCOMPARE(::symlink(qPrintable(storage.filePath()), qPrintable(storage.filePath())), 0);
        }
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Unreadable));
        // The failed load is what blocks the save: writing now could replace settings that were
        // merely out of reach.
        QVERIFY(!storage.save());
        QVERIFY(
            settingsErrors().contains(QStringLiteral("settings file could not be read, not saving over it")));
        if (protectFolder) {
            // Gives the folder its search permission back, so the file saved above loads again and
            // init() can clear the folder later.
            QVERIFY(QFile::setPermissions(dataPath(), ownerOnly | QFileDevice::ExeOwner));
            QCOMPARE(storage.load(), int(BaseSettingsStorage::Loaded));
        } else {
            // The link itself must still be there; a save that replaced it would have put a
            // regular file in its place.
            QVERIFY(QFileInfo(storage.filePath()).isSymLink());
        }
    }

    // A file that exists but cannot be read is neither missing nor saved over.
    void unreadableFileIsKept()
    {
        UnsecureSettingsStorage storage;
        // Puts a folder where the file belongs: it exists, but cannot be opened as a file.
        // mkpath() also makes the data folder above it.
        QVERIFY(QDir().mkpath(storage.filePath()));
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Unreadable));
        QVERIFY(!storage.save());
        QVERIFY(QFileInfo(storage.filePath()).isDir());
        QVERIFY(QDir().rmdir(storage.filePath()));
        // The refusal is not permanent: once a load finds the file missing, saving is allowed
        // again.
        QCOMPARE(storage.load(), int(BaseSettingsStorage::Missing));
        QVERIFY(storage.save());
    }
};

// Runs with a core application only, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSettingsStorage)
#include "tst_settingsstorage.moc"
