#include "devserver/serverkeypair.h"
#include "net/dhexchange.h"

#include <QTest>

using cvd::net::DhExchange;

namespace {

// A 256-byte prime-sized number with the top bit set: 0xff, then 254 zero bytes, then 0x0b.
QByteArray sample()
{
    QByteArray value(256, '\0');
    value[0] = char(0xff);
    value[255] = char(0x0b);
    return value;
}

QByteArray minus(QByteArray value, int amount)
{
    value[255] = char(quint8(value[255]) - amount);
    return value;
}

} // namespace

class DhExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void primeCheck_data();
    void primeCheck();
    void generatorCheck_data();
    void generatorCheck();
    void publicValueCheck_data();
    void publicValueCheck();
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
    QTest::newRow("256 bytes, top bit set") << sample() << true;
    QTest::newRow("top bit clear") << QByteArray(1, '\x7f') + QByteArray(255, '\xff') << false;
    QTest::newRow("255 bytes") << QByteArray(255, '\xff') << false;
    QTest::newRow("257 bytes") << QByteArray(257, '\xff') << false;
}

void DhExchangeTest::primeCheck()
{
    QFETCH(QByteArray, prime);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptablePrime(prime), accepted);
}

void DhExchangeTest::generatorCheck_data()
{
    QTest::addColumn<int>("g");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("7") << 7 << true;
    QTest::newRow("8") << 8 << false;
    QTest::newRow("negative") << -3 << false;
}

void DhExchangeTest::generatorCheck()
{
    QFETCH(int, g);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptableGenerator(g), accepted);
}

void DhExchangeTest::publicValueCheck_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << QByteArray(1, '\0') << false;
    QTest::newRow("1") << QByteArray(1, '\1') << false;
    QTest::newRow("2") << QByteArray(1, '\2') << true;
    QTest::newRow("p - 2") << minus(sample(), 2) << true;
    QTest::newRow("p - 1") << minus(sample(), 1) << false;
    QTest::newRow("p") << sample() << false;
    QTest::newRow("above p") << QByteArray(256, '\xff') << false;
}

void DhExchangeTest::publicValueCheck()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, accepted);
    QCOMPARE(DhExchange::isAcceptablePublicValue(value, sample()), accepted);
}

void DhExchangeTest::temporaryKey()
{
    // Computed with Python's hashlib from the two nonces below.
    QByteArray newNonce;
    for (int i = 0; i < 32; ++i) {
        newNonce.append(char(i));
    }
    QByteArray serverNonce;
    for (int i = 0x40; i < 0x50; ++i) {
        serverNonce.append(char(i));
    }
    const DhExchange::TemporaryKey tmp = DhExchange::temporaryKey(newNonce, serverNonce);
    QCOMPARE(tmp.key.toHex(), QByteArray("d6d205815415063cba1f946440b6649341f624d821d76933f11e6157b1e4c910"));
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
    QTest::newRow("long byte-string header")
        << QString(QStringLiteral("ab")).repeated(256) << "03" << Q_UINT64_C(0x14b29a1d5e7c6452);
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
    static const cvd::devserver::ServerKeyPair pair;
    QVERIFY(pair.isValid());
    QString modulus = pair.modulusHex();
    QString exponent = pair.exponentHex();
    if (keyChange == 1) {
        modulus = QStringLiteral("no key");
    } else if (keyChange == 2) {
        exponent = QStringLiteral("g1");
    } else if (keyChange == 3) {
        modulus = modulus.left(64);
    }
    QByteArray plain(plainSize, '\x5a');
    plain[0] = '\0';
    QByteArray encrypted;
    QCOMPARE(int(DhExchange::rsaEncrypt(modulus, exponent, plain, &encrypted)), status);
    if (status != int(DhExchange::RsaStatus::Ok)) {
        QVERIFY(encrypted.isEmpty());
        return;
    }
    QCOMPARE(encrypted.size(), 256);
    QVERIFY(encrypted != plain);
    QCOMPARE(pair.decrypt(encrypted), plain);
}

QTEST_APPLESS_MAIN(DhExchangeTest)
#include "tst_dhexchange.moc"
