/*
 * Tests the file helpers: splitting names, finding a free path, building a dated name, adding up
 * folder sizes and naming MIME types. Tests that need real files work in a temporary folder of
 * their own, which is removed when the test function returns, so no test sees another's files.
 * Small helpers at the top write those files and supply the bytes for the type checks.
 */
#include "core/fileutils.h"
#include "core/mimetypes.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Succeeds only if the file could be opened and took every byte. The QFile closes on return, so
// the content is on disk before the caller goes on to look at it.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

const QByteArray PngSignature = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

} // namespace

class TestFileUtils : public QObject
{
    Q_OBJECT

private slots:
    void splitFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("extension");
        QTest::newRow("simple") << "photo.jpg"
                                << "photo"
                                << "jpg";
        QTest::newRow("last dot") << "archive.tar.gz"
                                  << "archive.tar"
                                  << "gz";
        // A dot at the very start or end does not split off an extension: the name stays whole in
        // the base and the extension is empty.
        QTest::newRow("leading dot only") << ".profile"
                                          << ".profile" << QString();
        QTest::newRow("trailing dot") << "report."
                                      << "report." << QString();
        QTest::newRow("no dot") << "README"
                                << "README" << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void splitFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QFETCH(QString, extension);
        const cvd::FileNameParts parts = cvd::splitFileName(name);
        QCOMPARE(parts.base, base);
        QCOMPARE(parts.extension, extension);
    }

    void uniqueFilePath_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << "txt"
                              << "a.txt";
        QTest::newRow("taken once") << QStringList{"a.txt"} << "txt"
                                    << "a (1).txt";
        QTest::newRow("taken twice") << QStringList{"a.txt", "a (1).txt"} << "txt"
                                     << "a (2).txt";
        // The lowest free number wins, not the one after the highest: with (2) taken and (1) free,
        // the answer is (1).
        QTest::newRow("gap is used") << QStringList{"a.txt", "a (2).txt"} << "txt"
                                     << "a (1).txt";
        QTest::newRow("no extension") << QStringList{"a"} << QString() << "a (1)";
        QTest::newRow("other extension") << QStringList{"a.txt"} << "png"
                                         << "a.png";
        // Takes the plain name and the numbers 1 to 199, so 200 names are in use. The search then
        // gives up and returns an empty path, which callers have to handle.
        QStringList all{"a.txt"};
        for (int i = 1; i < 200; ++i) {
            all << QStringLiteral("a (%0).txt").arg(i);
        }
        QTest::newRow("all taken") << all << "txt" << QString();
        // Frees only number 199, which shows that it is the last one tried.
        all.removeLast();
        QTest::newRow("last one free") << all << "txt"
                                       << "a (199).txt";
    }

    void uniqueFilePath()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& name : existing) {
            QVERIFY(writeFile(dir.filePath(name), "x"));
        }
        // The expected path is compared as text, so the folder must use the platform's separators
        // just like the result.
        const QString folder = QDir::toNativeSeparators(dir.path());
        const QString path = cvd::uniqueFilePath(folder, QStringLiteral("a"), extension);
        QCOMPARE(path, expected.isEmpty() ? QString() : folder + QDir::separator() + expected);
    }

    void timestampedFilePath()
    {
        // Starts from a local time and passes it on as seconds since the epoch. The helper turns
        // it back into local time, so the expected name does not depend on the time zone of the
        // machine. Single digits are padded: 5 March gives 03-05.
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 3, 7), Qt::LocalTime);
        QCOMPARE(cvd::timestampedFilePath(QStringLiteral("/tmp/shots"), QStringLiteral("snapshot"),
                                          QStringLiteral("png"), local.toSecsSinceEpoch()),
                 QStringLiteral("/tmp/shots") + QDir::separator() +
                     QStringLiteral("snapshot_2024-03-05_14-03-07.png"));
    }

    void directorySize()
    {
        QTemporaryDir dir;
        // An empty folder has size 0, while a missing one gives -1, so callers can tell the two
        // apart.
        QCOMPARE(cvd::directorySize(dir.path()), qint64(0));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), QByteArray(10, 'a')));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/b.bin")), QByteArray(20, 'b')));
        // Lies two levels down and has a hidden name, and still counts: 10 + 20 + 5 = 35.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/deeper/.hidden")), QByteArray(5, 'c')));
        QCOMPARE(cvd::directorySize(dir.path()), qint64(35));
        QCOMPARE(cvd::directorySize(dir.filePath(QStringLiteral("missing"))), qint64(-1));
    }

    void mimeTypes()
    {
        QCOMPARE(cvd::mimeTypeNameOfData(PngSignature), QStringLiteral("image/png"));
        QCOMPARE(cvd::mimeTypeNameOfData("%PDF-1.4\n"), QStringLiteral("application/pdf"));

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(writeFile(png, PngSignature));
        QCOMPARE(cvd::mimeTypeNameOfFile(png), QStringLiteral("image/png"));

        QByteArray bytes = PngSignature;
        // The buffer works on the byte array itself and keeps no copy, so the array is declared
        // first and outlives it.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(cvd::mimeTypeNameOfFileAndData(QStringLiteral("upload.png"), &buffer),
                 QStringLiteral("image/png"));
    }
};

QTEST_APPLESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
