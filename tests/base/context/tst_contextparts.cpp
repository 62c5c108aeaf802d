/*
 * Checks small helpers that need no server: local message ids, random ids, file size texts, the
 * upload limit, names and copies of saved files, and phone numbers. Most tests call a free
 * function and compare its result at the edges of its range. The random id and upload limit tests
 * first set the global configuration, because their results depend on it.
 */
#include "base/context/contextcontroller.h"
#include "base/context/filesaving.h"
#include "base/context/phonewithplus.h"
#include "base/context/randommessageidgenerator.h"
#include "base/context/uploadlimits.h"
#include "core/globalconfig.h"
#include "tests/base/manager/contextfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using cvd::base::ContextController;

class TestContextParts : public QObject
{
    Q_OBJECT

private slots:
    void localMessageIdsStayNegative()
    {
        // Declared before the context that receives its address, so it is destroyed after it.
        QStringList log;
        FakeContext context(5, false, &log);
        ContextController* controller = context.controller();
        QCOMPARE(controller->nextLocalMessageId(), -2147483646);
        QCOMPARE(controller->nextLocalMessageId(), -2147483645);
        // Local ids count upwards through the negative numbers. After -1 the sequence jumps back
        // to -2147483647, so it never reaches 0 or the positive ids.
        QCOMPARE(ContextController::localIdAfter(-2), -1);
        QCOMPARE(ContextController::localIdAfter(-1), -2147483647);
    }

    void randomIdsCarryTheCounterAndTheKey()
    {
        cvd::config::resetGlobalConfig();
        const auto key = cvd::base::AuthKeyPtr::create(QByteArray(256, 'k'));
        cvd::config::currentAuthKey().key = key;
        cvd::config::setSavedMessageIdCounter(41);
        cvd::base::RandomMessageIdGenerator* generator = cvd::base::RandomMessageIdGenerator::instance();
        // The key and the saved counter have to be in place by now, since the generator's values
        // are checked against both.
        generator->reseed(false);
        const quint32 keyPart = quint32(key->id() >> 32);
        QCOMPARE(generator->keyPart(), keyPart);
        // The counter is raised before use and fills the upper 32 bits: 41 was saved, so the first
        // id carries 42. The lower half is the key part.
        QCOMPARE(quint64(generator->next()), (quint64(42) << 32) | keyPart);
        generator->setCounter(0xffffffffu);
        // Raising 0xffffffff wraps to 0, which leaves the upper half empty and the key part as the
        // whole id.
        QCOMPARE(quint64(generator->next()), quint64(keyPart));
    }

    void formatsFileSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1 Kb";
        // Kilobytes are cut off, not rounded: 1048575 / 1024 is just under 1024 and shows as 1023.
        QTest::newRow("1048575") << qint64(1048575) << "1023 Kb";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        // Megabytes are the largest unit, so the number simply grows past 1023.
        QTest::newRow("default limit") << qint64(1073741824) << "1024.0 MB";
    }

    void formatsFileSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(cvd::base::formatFileSize(bytes), text);
    }

    void theLimitIsExclusive()
    {
        // A default configuration replaces whatever was set before, so the limit is the built-in
        // 1073741824 bytes, the first size refused.
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        QVERIFY(cvd::base::fitsUploadLimit(1073741823));
        QVERIFY(!cvd::base::fitsUploadLimit(1073741824));
    }

    void namesSavedPhotos_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("extension") << "holiday.png"
                                   << "holiday";
        // Only the part after the last dot is dropped.
        QTest::newRow("two dots") << "a.b.jpg"
                                  << "a.b";
        // A dot at the very start or end does not mark an extension, so the name stays whole.
        QTest::newRow("leading dot") << ".hidden"
                                     << ".hidden";
        QTest::newRow("trailing dot") << "name."
                                      << "name.";
        // Without a name, one is made from the given time, with dashes instead of colons.
        QTest::newRow("empty") << ""
                               << "photo_2026-03-04_05-06-07";
    }

    void namesSavedPhotos()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(cvd::base::photoFileName(name, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), base);
    }

    void savingKeepsTheTargetWhenTheCopyFails()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("saved.txt"));
        const QString source = dir.filePath(QStringLiteral("cached.txt"));
        QVERIFY(cvd::base::writeOver(target, "old"));
        // The source does not exist, and the old content read back below shows that the target was
        // not emptied before the copy failed.
        QVERIFY(!cvd::base::copyOver(dir.filePath(QStringLiteral("missing.txt")), target));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // Closed so that the same object can be opened again after the target is replaced.
        kept.close();

        QVERIFY(cvd::base::writeOver(source, "new"));
        QVERIFY(cvd::base::copyOver(source, target));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("new"));
        // Just the source and the target are listed, so no visible helper file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(!cvd::base::writeOver(dir.filePath(QStringLiteral("no/such/folder/file")), "x"));
    }

    void comparesFilesAsTheFileSystemDoes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Doc.txt"));
        QVERIFY(cvd::base::writeOver(file, "x"));
        // The folder "sub" is never created, so the match relies on the dots being resolved in the
        // path text.
        QVERIFY(cvd::base::isSameFile(file, dir.path() + QStringLiteral("/./sub/../Doc.txt")));
        // Expects a file system that tells upper and lower case apart.
        QVERIFY(!cvd::base::isSameFile(file, dir.filePath(QStringLiteral("doc.txt"))));
        QVERIFY(!cvd::base::isSameFile(file, QString()));
    }

    void phonesGetOnePlus_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        // An empty number stays empty instead of becoming a lone plus.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("plain") << "4915112345"
                               << "+4915112345";
        QTest::newRow("with plus") << "+4915112345"
                                   << "+4915112345";
    }

    void phonesGetOnePlus()
    {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QCOMPARE(cvd::base::phoneWithPlus(phone), shown);
    }
};

QTEST_GUILESS_MAIN(TestContextParts)
#include "tst_contextparts.moc"
