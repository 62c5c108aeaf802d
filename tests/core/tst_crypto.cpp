/*
 * Checks SHA-1, PBKDF2, AES in IGE mode and the derivation of a key and IV from longer key
 * material. Fixed vectors pin the results, and the AES ones run through the plain functions as
 * well as through each engine this CPU offers. A randomised comparison then holds the AES-NI
 * engine against the Evp one, which serves as the reference. The remaining tests cover refusals:
 * bad sizes give an empty optional from the AES functions and an empty key from the derivation.
 */
#include "core/aesige.h"
#include "core/crypto.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace cvd::crypto;

namespace {

// Gives count bytes rising by one from the starting value, so countingBytes(100, 16) holds 100 to
// 115. Every position differs, which makes swapped or shifted bytes visible in a result.
QByteArray countingBytes(int from, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(char(from + i));
    }
    return bytes;
}

QList<AesEngine> availableEngines()
{
    // Evp is listed on every machine, so the loops over engines are never empty; AES-NI joins only
    // where the CPU has it, since its instructions would fault elsewhere.
    QList<AesEngine> engines{AesEngine::Evp};
    if (aesNiAvailable()) {
        engines.append(AesEngine::AesNi);
    }
    return engines;
}

QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    // Skipping the zero fill is fine only because the loop below writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = char(random.bounded(256));
    }
    return bytes;
}

} // namespace

class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void sha1Digest_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray::fromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray::fromHex("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << QByteArray::fromHex("84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    }
    void sha1Digest()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, digest);
        QCOMPARE(sha1(data), digest);
    }

    // RFC 6070.
    void pbkdf2_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("c=1") << QByteArray("password") << QByteArray("salt") << 1
                             << QByteArray::fromHex("0c60c80f961f0e71f3a9b524af6012062fe037a6");
        QTest::newRow("c=2") << QByteArray("password") << QByteArray("salt") << 2
                             << QByteArray::fromHex("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
        QTest::newRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096
                                << QByteArray::fromHex("4b007901b765489abead49d926f721d065a429c1");
        // 25 bytes exceed one 20-byte SHA-1 output, so this row needs a second PBKDF2 block, of
        // which only the first 5 bytes are kept.
        QTest::newRow("long, 25 bytes")
            << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt")
            << 4096 << QByteArray::fromHex("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
        // The explicit lengths 9 and 5 keep the bytes after the zero; without them QByteArray
        // would stop at it and the row would test "pass" and "sa".
        QTest::newRow("embedded zero") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                                       << QByteArray::fromHex("56fa6aa75548099dcc37d7f03425e0c3");
    }
    void pbkdf2()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, key);
        // The wanted length comes from the expected key, so each row also fixes the output size:
        // 20, 25 or 16 bytes.
        QCOMPARE(pbkdf2HmacSha1(password, salt, iterations, int(key.size())), key);
    }

    void aesIge_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // OpenSSL's IGE test vectors.
        QTest::newRow("aes-128 zeros")
            << countingBytes(0, 16) << countingBytes(0, 32) << QByteArray(32, 0)
            << QByteArray::fromHex("1a8519a6557be652e9da8e43da4ef4453cf456b4ca488aa383c79c98b34797cb");
        // Here the cipher text is the readable side and the plain text is given in hex. Key, IV
        // and data are 16, 32 and 32 bytes, so the data covers two blocks.
        QTest::newRow("aes-128 text")
            << QByteArray("This is an imple") << QByteArray("mentation of IGE mode for OpenSS")
            << QByteArray::fromHex("99706487a1cde613bc6de0b6f24b1c7aa448c8b9c3403e3467a8cad89340f53b")
            << QByteArray("L. Let's hope Ben got it right!\n");
        // Computed with an independent implementation over the Python cryptography package.
        QTest::newRow("aes-256") << countingBytes(0, 32) << countingBytes(32, 32)
                                 << QByteArray("The quick brown fox jumps over the lazy dog, 48 ")
                                 << QByteArray::fromHex(
                                        "51c9d2387e3ca19faacf0c16103feaffa7148af7a1fda0c8a0dc1fe5a6"
                                        "a2d9b705b991f512817a33b58339d1ca0b867e");
    }
    void aesIge()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // Wrapping the expected bytes in an optional makes a refusal fail the comparison instead
        // of being dereferenced.
        QCOMPARE(aesIgeEncrypt(key, iv, plain), std::optional<QByteArray>(cipher));
        QCOMPARE(aesIgeDecrypt(key, iv, cipher), std::optional<QByteArray>(plain));
        for (const AesEngine engine : availableEngines()) {
            // The full qualification is needed because this test method is itself called aesIge
            // and hides the function inside the class.
            QCOMPARE(cvd::crypto::aesIge(engine, true, key, iv, plain), std::optional<QByteArray>(cipher));
            QCOMPARE(cvd::crypto::aesIge(engine, false, key, iv, cipher), std::optional<QByteArray>(plain));
        }
    }

    // The AES-NI engine against the per-block one on random keys of every length, IVs and lengths.
    void aesIgeEnginesAgree()
    {
        if (!aesNiAvailable()) {
            QSKIP("this CPU has no AES instructions");
        }
        QVERIFY(preferredAesEngine() == AesEngine::AesNi);
        // A fixed seed repeats the same keys and data on each run, so a failing round can be
        // reproduced.
        QRandomGenerator random(20231);
        for (int round = 0; round < 300; ++round) {
            // bounded(3) gives 0, 1 or 2, hence keys of 16, 24 or 32 bytes, the three AES key
            // sizes.
            const QByteArray key = randomBytes(random, 16 + 8 * random.bounded(3));
            const QByteArray iv = randomBytes(random, 32);
            // The upper bound is exclusive, so the data is 0 to 79 whole blocks, at most 1264
            // bytes. Empty data is included and must still give a value, not a refusal.
            const QByteArray data = randomBytes(random, 16 * random.bounded(0, 80));
            const QByteArray label =
                QStringLiteral("key %1, %2 bytes").arg(key.size()).arg(data.size()).toUtf8();
            const std::optional<QByteArray> cipher = cvd::crypto::aesIge(AesEngine::Evp, true, key, iv, data);
            QVERIFY2(cipher && cipher->size() == data.size(), label.constData());
            QVERIFY2(cvd::crypto::aesIge(AesEngine::AesNi, true, key, iv, data) == cipher, label.constData());
            // This decrypts random bytes that were never encrypted; both engines must still agree,
            // because IGE has no check that could reject them.
            QVERIFY2(cvd::crypto::aesIge(AesEngine::AesNi, false, key, iv, data) ==
                         cvd::crypto::aesIge(AesEngine::Evp, false, key, iv, data),
                     label.constData());
            // Completes the round trip across engines: what Evp encrypted, AES-NI must turn back
            // into the original data.
            QVERIFY2(cvd::crypto::aesIge(AesEngine::AesNi, false, key, iv, *cipher) == data,
                     label.constData());
        }
    }

    void aesIgeRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("data");
        // Each row breaks one rule and keeps the others valid: 17 bytes are not whole 16-byte
        // blocks, 15 is no AES key size, and 16 is half of the two-block IV that IGE needs.
        QTest::newRow("ragged data") << QByteArray(32, 1) << QByteArray(32, 2) << QByteArray(17, 0);
        QTest::newRow("short key") << QByteArray(15, 1) << QByteArray(32, 2) << QByteArray(16, 0);
        QTest::newRow("short iv") << QByteArray(32, 1) << QByteArray(16, 2) << QByteArray(16, 0);
    }
    void aesIgeRefusesBadInput()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, data);
        QVERIFY(!aesIgeEncrypt(key, iv, data));
        QVERIFY(!aesIgeDecrypt(key, iv, data));
        for (const AesEngine engine : availableEngines()) {
            QVERIFY(!cvd::crypto::aesIge(engine, true, key, iv, data));
            QVERIFY(!cvd::crypto::aesIge(engine, false, key, iv, data));
        }
    }

    // A one-bit change of the cipher text garbles the rest of the plain text (IGE propagates forward).
    void aesIgePropagatesChanges()
    {
        const QByteArray key = countingBytes(0, 32);
        const QByteArray iv = countingBytes(32, 32);
        const QByteArray plain(64, 'x');
        // The dereference relies on valid sizes: a 32-byte key, a 32-byte IV and 64 bytes of data.
        QByteArray cipher = *aesIgeEncrypt(key, iv, plain);
        // Flips the lowest bit of byte 5, which lies in the first block, so all four blocks come
        // at or after the change.
        cipher[5] = char(cipher[5] ^ 1);
        const QByteArray garbled = *aesIgeDecrypt(key, iv, cipher);
        for (int block = 0; block < 4; ++block) {
            // IGE mixes the previous plain block into the decryption of the next one, so a wrong
            // first block spoils each block behind it.
            QVERIFY2(garbled.mid(block * 16, 16) != plain.mid(block * 16, 16),
                     qPrintable(QString::number(block)));
        }
    }

    // The schedule itself is pinned by the sealed-file tests against an independent implementation.
    void keyIvScheduleRefusesBadInput()
    {
        const QByteArray authKey = countingBytes(0, 256);
        const QByteArray messageKey = countingBytes(100, 16);
        QCOMPARE(deriveAesKeyIv(authKey, messageKey, 8).key.size(), 32);
        QCOMPARE(deriveAesKeyIv(authKey, messageKey, 8).iv.size(), 32);
        // The last argument selects a different part of the schedule, so 0 and 8 must not lead to
        // the same key.
        QVERIFY(deriveAesKeyIv(authKey, messageKey, 0).key != deriveAesKeyIv(authKey, messageKey, 8).key);
        // One byte too few in either input, or an offset of 129, is refused with an empty key.
        // Callers have to check for that, as no optional is returned here.
        QVERIFY(deriveAesKeyIv(authKey.left(255), messageKey, 8).key.isEmpty());
        QVERIFY(deriveAesKeyIv(authKey, messageKey.left(15), 8).key.isEmpty());
        QVERIFY(deriveAesKeyIv(authKey, messageKey, 129).key.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
