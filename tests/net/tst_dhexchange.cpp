/*
 * Tests a Diffie-Hellman client: which primes, generators and public values it accepts, how it
 * draws its own half, and how it computes hashes, temporary keys, key fingerprints and RSA blocks.
 * Where a slot has a partner ending in _data, Qt Test calls the partner first to fill a table,
 * then runs the slot once per row, and QFETCH reads the columns by name. The app data path and the
 * worker thread limit outlive a single test, so tests that change one set it again afterwards.
 */
#include "dhprimes.h"

#include "core/globalconfig.h"
#include "devserver/dhgroup.h"
#include "devserver/serverkeypair.h"
#include "net/dhexchange.h"
#include "net/safeprimeproof.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using cvd::net::DhExchange;
using cvd::net::SafePrimeProof;

namespace {

QByteArray group14()
{
    return cvd::devserver::DhGroup::prime();
}

} // namespace

// Qt Test runs these slots in the order they are declared, so in a full run primeCheck has already
// accepted both good primes before the tests on kept primes start.
class DhExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void primeCheck_data();
    void primeCheck();
    void provenPrimesAreKeptForLaterStarts();
    void proofWithoutWorkerThreads_data();
    void proofWithoutWorkerThreads();
    void keptPrimes_data();
    void keptPrimes();
    void generatorCheck_data();
    void generatorCheck();
    void publicValueCheck_data();
    void publicValueCheck();
    void clientHalfIsRedrawnIntoRange();
    void newNonceHash();
    void temporaryKey();
    void fingerprint_data();
    void fingerprint();
    void rsa_data();
    void rsa();
};

void DhExchangeTest::primeCheck_data()
{
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("group 14") << group14() << true;
    QTest::newRow("ffdhe2048") << dhprimes::ffdhe2048() << true;
    // The same number as in the first row, not its double: a prime that has been accepted once
    // must be accepted again.
    QTest::newRow("twice the known prime") << group14() << true;
    // With p = 2 mod 3, p - 2 is divisible by 3.
    QTest::newRow("not a prime") << dhprimes::offset(group14(), -2) << false;
    QTest::newRow("prime, not a safe prime") << dhprimes::unsafePrime() << false;
    QTest::newRow("half a prime, not a prime") << dhprimes::compositeAboveTwicePrime() << false;
    QTest::newRow("half a product of two primes") << dhprimes::compositeHalfWithoutSmallFactors() << false;
    // Writing p = 2q + 1, this number is 2q, and halving it gives the prime q. A check of the half
    // alone would pass it, so the number itself must be tested too.
    QTest::newRow("even, half a prime") << dhprimes::offset(group14(), -1) << false;
    // Still 256 bytes long, so the length alone can't refuse it.
    QTest::newRow("top bit clear") << QByteArray(1, '\0') + group14().mid(1) << false;
    QTest::newRow("1536-bit safe prime") << dhprimes::group5(192) << false;
    // The prime of the row above widened to 256 bytes: the length now fits, but a 1536-bit number
    // leaves the top bit clear.
    QTest::newRow("1536-bit safe prime in 256 bytes") << dhprimes::group5(256) << false;
    QTest::newRow("255 bytes") << group14().mid(1) << false;
    // Numerically equal to the accepted prime; the extra leading zero byte is enough for a
    // refusal.
    QTest::newRow("257 bytes") << QByteArray(1, '\0') + group14() << false;
}

void DhExchangeTest::primeCheck()
{
    QFETCH(QByteArray, prime);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptablePrime(prime), accepted);
}

void DhExchangeTest::proofWithoutWorkerThreads_data()
{
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<bool>("safe");
    QTest::newRow("group 14") << group14() << true;
    QTest::newRow("ffdhe2048") << dhprimes::ffdhe2048() << true;
    QTest::newRow("half a product of two primes") << dhprimes::compositeHalfWithoutSmallFactors() << false;
}

// Where no worker thread can start, the proof runs on the thread that started it and still
// tells its verdict.
void DhExchangeTest::proofWithoutWorkerThreads()
{
    QFETCH(QByteArray, prime);
    QFETCH(bool, safe);
    SafePrimeProof::setMaxWorkerThreads(0);
    // QVERIFY and QCOMPARE return from the function when they fail, so a guard sets the limit back
    // to 16 on each way out; a plain call at the end would be skipped.
    const auto restore = qScopeGuard([] { SafePrimeProof::setMaxWorkerThreads(16); });
    std::unique_ptr<SafePrimeProof> proof = SafePrimeProof::start(prime);
    QVERIFY(proof != nullptr);
    // The spy can connect only once start() has returned, so finished must not be emitted from
    // inside start(), even when no worker thread does the work.
    QSignalSpy finished(proof.get(), &SafePrimeProof::finished);
    // Runs the event loop while it waits, which lets a proof on this thread go on and deliver its
    // signal.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), safe);
    // The blocking call has to agree with the signal, here too with the limit at zero.
    QCOMPARE(SafePrimeProof::isSafePrime(prime), safe);
}

void DhExchangeTest::provenPrimesAreKeptForLaterStarts()
{
    QTemporaryDir folder;
    cvd::config::setAppDataPath(folder.path());
    QVERIFY(DhExchange::isAcceptablePrime(dhprimes::ffdhe2048()));
    // Checked between two good primes, so a digest wrongly kept for a refused number would show up
    // in the middle of the file.
    QVERIFY(!DhExchange::isAcceptablePrime(dhprimes::unsafePrime()));
    QVERIFY(DhExchange::isAcceptablePrime(group14()));
    cvd::config::setAppDataPath(QString());

    QFile kept(folder.filePath(QStringLiteral("safeprimes")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file is nothing but raw 32-byte SHA-256 digests in the order of acceptance, 64 bytes
    // here, with no header or separator.
    QCOMPARE(kept.readAll(), QCryptographicHash::hash(dhprimes::ffdhe2048(), QCryptographicHash::Sha256) +
                                 QCryptographicHash::hash(group14(), QCryptographicHash::Sha256));
}

// A start that finds a prime's digest kept skips the primality tests, which shows on a number the
// tests would refuse; the size and top-bit checks still come first.
void DhExchangeTest::keptPrimes_data()
{
    const QByteArray notPrime = dhprimes::offset(group14(), -2);
    const QByteArray topBitClear = QByteArray(1, '\0') + group14().mid(1);
    const auto digest = [](const QByteArray& number) {
        return QCryptographicHash::hash(number, QCryptographicHash::Sha256);
    };
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<bool>("accepted");
    // The matching digest comes second, so the lookup has to go past the first entry.
    QTest::newRow("kept") << digest(group14()) + digest(notPrime) << notPrime << true;
    QTest::newRow("not kept") << digest(group14()) << notPrime << false;
    // 31 bytes, one short of a digest: a partial entry must not count as a match.
    QTest::newRow("cut short") << digest(notPrime).chopped(1) << notPrime << false;
    // 33 bytes: the first 32 match, yet a file whose size is not a multiple of 32 vouches for
    // nothing.
    QTest::newRow("trailing byte") << digest(notPrime) + 'x' << notPrime << false;
    QTest::newRow("top bit clear") << digest(topBitClear) << topBitClear << false;
}

void DhExchangeTest::keptPrimes()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, prime);
    QFETCH(bool, accepted);
    QTemporaryDir folder;
    QFile kept(folder.filePath(QStringLiteral("safeprimes")));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write(file);
    // Closing flushes the digests to disk before the check below reads them.
    kept.close();
    cvd::config::setAppDataPath(folder.path());
    // The result is stored and compared only after the path is changed, since a failing QCOMPARE
    // would return at once and leave the path on a folder that is deleted with this function's
    // locals.
    const bool result = DhExchange::isAcceptablePrime(prime);
    cvd::config::setAppDataPath(QString());
    QCOMPARE(result, accepted);
}

void DhExchangeTest::generatorCheck_data()
{
    QTest::addColumn<int>("g");
    QTest::addColumn<QByteArray>("prime");
    QTest::addColumn<bool>("accepted");
    // Both primes are 7 mod 8, 2 mod 3, 4 mod 5 and 23 mod 24; group 14 is 5 mod 7, ffdhe2048 4 mod 7.
    for (int g = 2; g <= 7; ++g) {
        QTest::addRow("%d, group 14", g) << g << group14() << true;
    }
    // The one generator for which the two primes differ: the remainder 5 mod 7 lets 7 through, 4
    // does not.
    QTest::newRow("7, ffdhe2048") << 7 << dhprimes::ffdhe2048() << false;
    QTest::newRow("3, ffdhe2048") << 3 << dhprimes::ffdhe2048() << true;
    // Subtracting 4 turns the remainders 7 mod 8, 2 mod 3, 4 mod 5 and 23 mod 24 into 3, 1, 0 and
    // 19, so one number serves four rows. It is divisible by 5, and 6 is still accepted for it, so
    // the generator check looks at remainders and leaves primality to the prime check.
    QTest::newRow("2, p = 3 mod 8") << 2 << dhprimes::offset(group14(), -4) << false;
    QTest::newRow("3, p = 1 mod 3") << 3 << dhprimes::offset(group14(), -4) << false;
    QTest::newRow("5, p = 0 mod 5") << 5 << dhprimes::offset(group14(), -4) << false;
    // For a prime that is 19 mod 24 neither 2 nor 3 is a square, but their product 6 is. Requiring
    // the conditions for 2 and 3 separately would wrongly refuse this row.
    QTest::newRow("6, p = 19 mod 24") << 6 << dhprimes::offset(group14(), -4) << true;
    QTest::newRow("6, p = 17 mod 24") << 6 << dhprimes::offset(group14(), -6) << false;
    QTest::newRow("1") << 1 << group14() << false;
    QTest::newRow("8") << 8 << group14() << false;
    QTest::newRow("negative") << -3 << group14() << false;
}

void DhExchangeTest::generatorCheck()
{
    QFETCH(int, g);
    QFETCH(QByteArray, prime);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptableGenerator(g, prime), accepted);
}

void DhExchangeTest::publicValueCheck_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2") << QByteArray(1, '\2') << false;
    QTest::newRow("2^1984 - 1") << dhprimes::offset(QByteArray(), -1) << false;
    // Both limits are inclusive: 2^1984 and p - 2^1984 pass, and one step beyond either is
    // refused.
    QTest::newRow("2^1984") << dhprimes::offset(QByteArray(), 0) << true;
    QTest::newRow("p - 2^1984") << dhprimes::upperBound(group14(), 0) << true;
    QTest::newRow("p - 2^1984 + 1") << dhprimes::upperBound(group14(), 1) << false;
    QTest::newRow("p - 2") << dhprimes::offset(group14(), -2) << false;
    QTest::newRow("p") << group14() << false;
    QTest::newRow("above p") << QByteArray(256, '\xff') << false;
}

void DhExchangeTest::publicValueCheck()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptablePublicValue(value, group14()), accepted);
}

void DhExchangeTest::clientHalfIsRedrawnIntoRange()
{
    // Modulo 5 * 2^1984 about two draws in five fall outside [2^1984, 4 * 2^1984]; modulo
    // 2^1985 - 1 the range is empty.
    dhprimes::Bn modulus(BN_new());
    BN_set_bit(modulus.get(), 2048 - 64);
    BN_mul_word(modulus.get(), 5);
    const QByteArray wide = dhprimes::bytes(modulus.get());
    // With three draws in five landing in range, 20 rounds without a single redraw have a chance
    // of about 0.6^20, or 1 in 27000.
    for (int i = 0; i < 20; ++i) {
        const DhExchange::Half half = DhExchange::drawHalf(3, wide);
        QVERIFY(half.error == nullptr);
        QVERIFY(DhExchange::isAcceptablePublicValue(half.publicValue, wide));
    }
    // Cleared first because BN_set_bit only adds a bit, and those of 5 * 2^1984 would remain.
    BN_zero(modulus.get());
    BN_set_bit(modulus.get(), 2048 - 63);
    // The upper limit becomes 2^1985 - 1 - 2^1984 = 2^1984 - 1, one below the lower limit. No draw
    // can succeed, so drawHalf must give up with an error instead of looping forever.
    BN_sub_word(modulus.get(), 1);
    const DhExchange::Half none = DhExchange::drawHalf(3, dhprimes::bytes(modulus.get()));
    // Wrapped in QByteArray to compare the text; a null error becomes an empty array and fails the
    // comparison.
    QCOMPARE(QByteArray(none.error), QByteArray("DH value check failed"));
    QVERIFY(none.publicValue.isEmpty());
}

void DhExchangeTest::newNonceHash()
{
    // Computed with Python's hashlib: the last 16 bytes of SHA-1 over the nonce, the number and
    // the first 8 bytes of SHA-1 of the key.
    QByteArray newNonce;
    // Bytes 0 to 31 all differ, so a wrong slice or order changes the hash.
    for (int i = 0; i < 32; ++i) {
        newNonce.append(char(i));
    }
    const QByteArray key(256, '\x5a');
    QCOMPARE(DhExchange::newNonceHash(newNonce, 1, key).toHex(),
             QByteArray("add3221be2eb859a2f8a95a2141d8435"));
    QCOMPARE(DhExchange::newNonceHash(newNonce, 2, key).toHex(),
             QByteArray("7dd6cddfc516d6801bfc6fd0d6123425"));
}

void DhExchangeTest::temporaryKey()
{
    // Computed with Python's hashlib from the two nonces below.
    QByteArray newNonce;
    for (int i = 0; i < 32; ++i) {
        newNonce.append(char(i));
    }
    QByteArray serverNonce;
    // The range 0x40 to 0x4f shares no byte with the other nonce, so swapping the two can't go
    // unnoticed.
    for (int i = 0x40; i < 0x50; ++i) {
        serverNonce.append(char(i));
    }
    const DhExchange::TemporaryKey tmp = DhExchange::temporaryKey(newNonce, serverNonce);
    QCOMPARE(tmp.key.toHex(), QByteArray("d6d205815415063cba1f946440b6649341f624d821d76933f11e6157b1e4c910"));
    // The last four bytes, 00010203, are the first four of newNonce, copied in unhashed.
    QCOMPARE(tmp.iv.toHex(), QByteArray("524839e60846df69e864070e166e6218f6783e8511471a5ab7802cf200010203"));
}

void DhExchangeTest::fingerprint_data()
{
    QTest::addColumn<QString>("modulus");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<quint64>("expected");
    // Computed with Python's hashlib over the two byte strings in their wire form.
    QTest::newRow("short") << "c0ffee11"
                           << "010001" << Q_UINT64_C(0xd19b449de633f997);
    // 256 bytes of modulus, against 4 in the row above, are too long for the short form of the
    // length header.
    QTest::newRow("long byte-string header")
        << QString(QStringLiteral("ab")).repeated(256) << "03" << Q_UINT64_C(0x14b29a1d5e7c6452);
    // Zero is the result for input that can't be parsed.
    QTest::newRow("not hexadecimal") << "xyz"
                                     << "03" << Q_UINT64_C(0);
}

void DhExchangeTest::fingerprint()
{
    QFETCH(QString, modulus);
    QFETCH(QString, exponent);
    QFETCH(quint64, expected);
    QCOMPARE(DhExchange::keyFingerprint(modulus, exponent), expected);
}

void DhExchangeTest::rsa_data()
{
    // Selects what rsa() spoils: 0 nothing, 1 the modulus, 2 the exponent, 3 the modulus length.
    QTest::addColumn<int>("keyChange");
    QTest::addColumn<int>("plainSize");
    QTest::addColumn<int>("status");
    QTest::newRow("round trip") << 0 << 256 << int(DhExchange::RsaStatus::Ok);
    QTest::newRow("modulus not hexadecimal") << 1 << 256 << int(DhExchange::RsaStatus::Modulus);
    QTest::newRow("exponent not hexadecimal") << 2 << 256 << int(DhExchange::RsaStatus::Exponent);
    QTest::newRow("short modulus") << 3 << 256 << int(DhExchange::RsaStatus::SetKey);
    QTest::newRow("short block") << 0 << 255 << int(DhExchange::RsaStatus::Encrypt);
}

void DhExchangeTest::rsa()
{
    QFETCH(int, keyChange);
    QFETCH(int, plainSize);
    QFETCH(int, status);
    // Static, so the rows share one key pair that is constructed on the first run.
    static const cvd::devserver::ServerKeyPair pair;
    QVERIFY(pair.isValid());
    QString modulus = pair.modulusHex();
    QString exponent = pair.exponentHex();
    if (keyChange == 1) {
        modulus = QStringLiteral("no key");
    } else if (keyChange == 2) {
        exponent = QStringLiteral("g1");
    } else if (keyChange == 3) {
        // 64 hexadecimal digits are 32 bytes: this still parses, so the failure comes later, when
        // the key is set.
        modulus = modulus.left(64);
    }
    QByteArray plain(plainSize, '\x5a');
    // The block fills all 256 bytes and leaves no room for padding, so as a number it must stay
    // below the modulus; a zero first byte ensures that.
    plain[0] = '\0';
    QByteArray encrypted;
    QCOMPARE(int(DhExchange::rsaEncrypt(modulus, exponent, plain, &encrypted)), status);
    if (status != int(DhExchange::RsaStatus::Ok)) {
        // A failed call must leave the output untouched by partial data.
        QVERIFY(encrypted.isEmpty());
        return;
    }
    QCOMPARE(encrypted.size(), 256);
    QVERIFY(encrypted != plain);
    // Comparing whole blocks also checks that the leading zero byte survives the round trip.
    QCOMPARE(pair.decrypt(encrypted), plain);
}

// Creates a QCoreApplication without a GUI, whose event loop the proof test waits on. The moc file
// is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(DhExchangeTest)
#include "tst_dhexchange.moc"
