#include "net/request.h"
#include "net/requestscontainer.h"
#include "tests/net/testobject.h"
#include "tests/support/wirebytes.h"
#include "tl/core/tlptr.h"

#include <QtTest>

using cvd::net::Request;
using cvd::net::RequestsContainer;
using cvd::testing::le32;
using cvd::testing::le64;
using cvd::testing::streamBytes;
using tl::core::TLstream;

namespace {

// A request whose body is the given bytes, whatever their length.
class RawRequest : public Request
{
public:
    explicit RawRequest(QByteArray body)
        : Request(1, nullptr, true, 5000, 3)
        , m_body(std::move(body))
    {}

protected:
    void serialize() override
    {
        prepareBuffer(qint32(m_body.size()));
        std::copy_n(m_body.constData(), m_body.size(), m_plaintext.data() + 32);
    }

private:
    QByteArray m_body;
};

QByteArray body(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(0x40 + i % 50);
    }
    return bytes;
}

} // namespace

class TestRequest : public QObject
{
    Q_OBJECT

private slots:
    void padsTheBody_data();
    void padsTheBody();
    void laysOutThePlaintext();
    void countsResendTimeouts();
    void resetKeepsTheBody();
    void sizesContainerItems_data();
    void sizesContainerItems();
    void laysOutAContainer();
};

void TestRequest::padsTheBody_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("size");

    QTest::newRow("13 bytes") << 13 << 3 << 48;
    QTest::newRow("16 bytes") << 16 << 0 << 48;
    QTest::newRow("4 bytes, an object without fields") << 4 << 12 << 48;
    QTest::newRow("17 bytes") << 17 << 15 << 64;
    QTest::newRow("empty") << 0 << 0 << 32;
}

void TestRequest::padsTheBody()
{
    QFETCH(int, length);
    QFETCH(int, padding);
    QFETCH(int, size);

    RawRequest request(body(length));
    request.setMessageId(1, 2, 3);
    QCOMPARE(request.padding(), padding);
    QCOMPARE(request.byteSize(), size);
    QCOMPARE(request.hashedLength(), 32 + length);
    QCOMPARE(request.plaintext()[7], quint32(length));
    QCOMPARE(streamBytes(request.plaintext()).mid(32 + length), QByteArray(padding, '\0'));
}

void TestRequest::laysOutThePlaintext()
{
    const auto object = tl::Ptr<TestObject>::create(QList<quint32>{0x11111111, 0x22222222});
    Request request(7, object, true, 5000, 3);
    request.setMessageId(0x5f5e100000000004, -2, 0x0123456789abcdef);
    request.setSeqNo(9);

    const QByteArray expected = le64(quint64(-2)) + le64(0x0123456789abcdef) + le64(0x5f5e100000000004) +
                                le32(9) + le32(12) + le32(object->id) + le32(0x11111111) + le32(0x22222222) +
                                QByteArray(4, '\0');
    QCOMPARE(streamBytes(request.plaintext()), expected);
    QCOMPARE(request.messageId(), qint64(0x5f5e100000000004));
    QCOMPARE(request.seqNo(), 9);
}

void TestRequest::countsResendTimeouts()
{
    Request request(1, tl::Ptr<TestObject>::create(), true, 5000, 3);
    QCOMPARE(request.resendTimeout(), qint64(5000));
    const qint64 expected[] = {5000, 10000, 15000};
    for (const qint64 timeout : expected) {
        request.markSent();
        QCOMPARE(request.resendTimeout(), timeout);
    }
    QCOMPARE(request.sendingCount(), 3);
}

void TestRequest::resetKeepsTheBody()
{
    Request request(1, tl::Ptr<TestObject>::create(QList<quint32>{0xabcdef01}), true, 5000, 3);
    request.setMessageId(100, 200, 300);
    request.setSeqNo(5);
    request.markSent();
    request.setAcknowledged();
    const QByteArray before = streamBytes(request.plaintext());

    QVERIFY(!request.needsMessageId());

    request.reset();
    QVERIFY(request.needsMessageId());
    QCOMPARE(request.sendingCount(), 1);
    QCOMPARE(request.lastSentTime(), qint64(0));
    QVERIFY(!request.isAcknowledged());
    QCOMPARE(request.messageId(), qint64(0));
    QCOMPARE(streamBytes(request.plaintext()).left(28), QByteArray(28, '\0'));
    QCOMPARE(streamBytes(request.plaintext()).mid(28), before.mid(28));
}

void TestRequest::sizesContainerItems_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("itemSize");

    QTest::newRow("253 bytes, one length byte") << 253 << 272;
    QTest::newRow("254 bytes, four length bytes") << 254 << 276;
    QTest::newRow("16 bytes") << 16 << 36;
    QTest::newRow("4 bytes") << 4 << 24;
}

void TestRequest::sizesContainerItems()
{
    QFETCH(int, length);
    QFETCH(int, itemSize);

    const auto item = QSharedPointer<RawRequest>::create(body(length));
    item->setMessageId(4, 0, 0);
    RequestsContainer container;
    container.add(item);
    QCOMPARE(container.totalSize(), itemSize);
    container.setMessageId(8, 0, 0);
    QCOMPARE(container.hashedLength(), 32 + 12 + itemSize);

    const QByteArray inner = streamBytes(container.plaintext()).mid(32 + 12 + 16);
    if (length < 254) {
        QCOMPARE(inner.at(0), char(length));
        QCOMPARE(inner.mid(1, length), body(length));
    } else {
        QCOMPARE(inner.left(4), QByteArray::fromHex("fe") + le32(quint32(length)).left(3));
        QCOMPARE(inner.mid(4, length), body(length));
    }
}

void TestRequest::laysOutAContainer()
{
    const auto first = QSharedPointer<RawRequest>::create(body(16));
    first->setMessageId(0x100000004, 1, 2);
    first->setSeqNo(11);
    const auto second = QSharedPointer<RawRequest>::create(body(5));
    second->setMessageId(0x100000008, 1, 2);
    second->setSeqNo(12);

    RequestsContainer container;
    QVERIFY(container.isContainer());
    QVERIFY(!container.isContentRelated());
    container.add(first);
    QCOMPARE(container.totalSize(), 36);
    container.add(second);
    container.setMessageId(0x10000000c, 1, 2);

    const QByteArray expectedBody = le32(0x8d5f4276) + le32(0x1cb5c415) + le32(2) + le32(0xe80337ea) +
                                    le64(0x100000004) + le32(11) + QByteArray(1, char(16)) + body(16) +
                                    QByteArray(3, '\0') + le32(0xe80337ea) + le64(0x100000008) + le32(12) +
                                    QByteArray(1, char(5)) + body(5) + QByteArray(2, '\0');
    const QByteArray plaintext = streamBytes(container.plaintext());
    QCOMPARE(plaintext.mid(28, 4), le32(quint32(expectedBody.size())));
    QCOMPARE(plaintext.mid(32, expectedBody.size()), expectedBody);
    QCOMPARE(plaintext.size() % 16, 0);
    QCOMPARE(plaintext.mid(32 + expectedBody.size()), QByteArray(container.padding(), '\0'));
}

QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
