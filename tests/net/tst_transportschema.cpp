#include "tl/core/tlbadtypeidexception.h"
#include "tl/generated/tl.h"

#include <QtTest>

#include <functional>

using tl::core::TLstream;

namespace {

using Reader = std::function<quint32(TLstream&)>;
using Maker = std::function<tl::Ptr<tl::core::CVLObject>()>;

template <typename T> Reader readerOf()
{
    return [](TLstream& stream) { return T::create(stream)->typeId(); };
}

TLstream unitsStream(const QList<quint32>& units)
{
    TLstream stream;
    for (const quint32 unit : units) {
        stream << qint32(unit);
    }
    return stream;
}

tl::core::TLint128 int128(const QList<quint32>& units)
{
    tl::core::TLint128 value;
    std::copy(units.begin(), units.end(), value.units.begin());
    return value;
}

} // namespace

Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Maker)

class TestTransportSchema : public QObject
{
    Q_OBJECT

private slots:
    void readsServiceMessages_data();
    void readsServiceMessages();
    void refusesOtherIds_data();
    void refusesOtherIds();
    void answersItsAccessors();
    void writesKnownBytes_data();
    void writesKnownBytes();
    void printsBothTexts_data();
    void printsBothTexts();
};

void TestTransportSchema::readsServiceMessages_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QList<quint32>>("units");

    QTest::newRow("new session") << readerOf<tl::MTNewSession>()
                                 << QList<quint32>{0x0f341918, 1, 0, 2, 0, 3, 0};
    QTest::newRow("acknowledgements")
        << readerOf<tl::MTMsgsAck>() << QList<quint32>{0x71caa815, 0x1cb5c415, 2, 5, 0, 6, 0};
    QTest::newRow("bad message") << readerOf<tl::MTBadMsg>() << QList<quint32>{0xb2e7762b, 9, 0, 3, 16};
    QTest::newRow("bad server salt") << readerOf<tl::MTBadMsg>()
                                     << QList<quint32>{0x89ea50db, 9, 0, 3, 48, 0x55, 0x66};
    QTest::newRow("pong") << readerOf<tl::MTPong>() << QList<quint32>{0xe86aa18d, 1, 0, 2, 0};
    QTest::newRow("dh gen ok") << readerOf<tl::MTDhGen>()
                               << QList<quint32>{0xfa74e516, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("dh gen retry") << readerOf<tl::MTDhGen>()
                                  << QList<quint32>{0x874e94f2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("dh gen fail") << readerOf<tl::MTDhGen>()
                                 << QList<quint32>{0x47306ee0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("server dh params fail")
        << readerOf<tl::MTServerDHParams>()
        << QList<quint32>{0xc702df8c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("server dh params ok")
        << readerOf<tl::MTServerDHParams>() << QList<quint32>{0xf2d0da35, 1, 2, 3, 4, 5, 6, 7, 8, 0x00636202};
    QTest::newRow("res pq") << readerOf<tl::MTResPQ>()
                            << QList<quint32>{0x591280b3, 1, 2,          3,          4, 5, 6,
                                              7,          8, 0x00000000, 0x1cb5c415, 1, 7, 0};
    QTest::newRow("server dh inner data")
        << readerOf<tl::MTServerDHInnerData>()
        << QList<quint32>{0x81e9e370, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0x00ff0101, 0x00ff0101, 1234};
}

void TestTransportSchema::readsServiceMessages()
{
    QFETCH(Reader, reader);
    QFETCH(QList<quint32>, units);

    TLstream stream = unitsStream(units);
    QCOMPARE(reader(stream), units.first());
    QCOMPARE(stream.readCursor(), stream.size());
}

void TestTransportSchema::refusesOtherIds_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("location");

    QTest::newRow("MTDhGen") << readerOf<tl::MTDhGen>() << "MTDhGen::create";
    QTest::newRow("MTBadMsg") << readerOf<tl::MTBadMsg>() << "MTBadMsg::create";
    QTest::newRow("MTResPQ") << readerOf<tl::MTResPQ>() << "MTResPQ::create";
    QTest::newRow("MTServerDHParams") << readerOf<tl::MTServerDHParams>() << "MTServerDHParams::create";
    QTest::newRow("MTServerDHInnerData")
        << readerOf<tl::MTServerDHInnerData>() << "MTServerDHInnerData::create";
    QTest::newRow("MTNewSession") << readerOf<tl::MTNewSession>() << "MTNewSession::create";
    QTest::newRow("MTMsgsAck") << readerOf<tl::MTMsgsAck>() << "MTMsgsAck::create";
    QTest::newRow("MTPong") << readerOf<tl::MTPong>() << "MTPong::create";
}

void TestTransportSchema::refusesOtherIds()
{
    QFETCH(Reader, reader);
    QFETCH(QString, location);

    // A request's id where an object is expected; the id is not consumed.
    TLstream stream = unitsStream({0x2864588f, 0});
    try {
        reader(stream);
        QFAIL("no exception");
    } catch (const tl::core::TLBadTypeIdException& e) {
        QCOMPARE(QString::fromStdString(e.location), location);
        QCOMPARE(QString::fromStdString(e.message), QStringLiteral("bad type id : 0x2864588f"));
    }
    QCOMPARE(stream.readCursor(), 0);

    // At the end of the stream there is nothing to look at.
    TLstream empty;
    QVERIFY_THROWS_EXCEPTION(CVException, reader(empty));
}

void TestTransportSchema::answersItsAccessors()
{
    TLstream stream = unitsStream({0x89ea50db, 9, 0, 3, 48, 0x55, 0x66});
    const tl::Ptr<tl::MTBadMsg> message = tl::MTBadMsg::create(stream);
    QCOMPARE(message->asBadMsgServerSalt(), dynamic_cast<tl::MT_badMsgServerSalt*>(message.data()));
    QVERIFY(message->asBadMsgServerSalt() != nullptr);
    QCOMPARE(message->asBadMsg(), nullptr);
    QCOMPARE(message->badMsgId.value, 9);
    QCOMPARE(message->errorCode.value, 48);
    QCOMPARE(message->asBadMsgServerSalt()->newServerSalt.value, qint64(0x6600000055));
}

void TestTransportSchema::writesKnownBytes_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QList<quint32>>("units");

    QTest::newRow("acknowledgements, none") << Maker([] { return tl::Ptr<tl::MT_msgsAck>::create(); })
                                            << QList<quint32>{0x71caa815, 0x1cb5c415, 0};
    QTest::newRow("acknowledgements, two") << Maker([] {
        auto ack = tl::Ptr<tl::MT_msgsAck>::create();
        ack->msgIds.append(5);
        ack->msgIds.append(-1);
        return ack;
    }) << QList<quint32>{0x71caa815, 0x1cb5c415, 2, 5, 0, 0xffffffff, 0xffffffff};
    QTest::newRow("pq inner data") << Maker([] {
        auto inner = tl::Ptr<tl::MT_pQInnerData>::create();
        inner->pq = tl::core::TLstring::fromBytes(QByteArray::fromHex("0102030405060708"));
        inner->p = tl::core::TLstring::fromBytes(QByteArray::fromHex("010203"));
        inner->q = tl::core::TLstring::fromBytes(QByteArray::fromHex("040506"));
        inner->nonce = int128({1, 2, 3, 4});
        inner->serverNonce = int128({5, 6, 7, 8});
        return inner;
    }) << QList<quint32>{0xae23e9e2, 0x03020108, 0x07060504, 0x00000008, 0x03020103, 0x06050403, 1, 2,
                         3,          4,          5,          6,          7,          8,          0, 0,
                         0,          0,          0,          0,          0,          0};
    QTest::newRow("req pq") << Maker([] {
        return tl::Ptr<tl::MTPReqPq>::create(int128({0x03020100, 0x07060504, 0x0b0a0908, 0x0f0e0d0c}));
    }) << QList<quint32>{0xce4f4fbc, 0x03020100, 0x07060504, 0x0b0a0908, 0x0f0e0d0c};
    QTest::newRow("ping") << Maker([] { return tl::Ptr<tl::MTPPingDelayDisconnect>::create(7, 105); })
                          << QList<quint32>{0x0a52a845, 7, 0, 105};
    QTest::newRow("drop answer") << Maker([] { return tl::Ptr<tl::MTPRpcDropAnswer>::create(0x100000004); })
                                 << QList<quint32>{0xf886c4fa, 4, 1};
    QTest::newRow("destroy session") << Maker([] { return tl::Ptr<tl::MTPDestroySession>::create(-2); })
                                     << QList<quint32>{0xe976c5e1, 0xfffffffe, 0xffffffff};
    QTest::newRow("init connection, no plugins") << Maker([] {
        return tl::Ptr<tl::TLPInitConnection>::create(
            "d", "s", "v", "a", "1", tl::Ptr<tl::TL_appPlatformDesktop>::create(), 9010,
            tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLRequiredPluginVersion>>(), "en",
            tl::Ptr<tl::TL_sessionTypeRpc>::create());
    }) << QList<quint32>{0x4fafaf7e, 0x00006401, 0x00007301, 0x00007601, 0x00006101, 0x00003101,
                         0x3a61486c, 9010,       0x1cb5c415, 0,          0x006e6502, 0x3b2866c1};
}

void TestTransportSchema::writesKnownBytes()
{
    QFETCH(Maker, make);
    QFETCH(QList<quint32>, units);

    const tl::Ptr<tl::core::CVLObject> object = make();
    TLstream stream;
    object->toStream(stream);
    QCOMPARE(stream.hexDump(true), unitsStream(units).hexDump(true));
    QCOMPARE(object->byteSize(), stream.byteSize());
}

void TestTransportSchema::printsBothTexts_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wire");

    const auto acks = [](QList<qint64> ids) {
        return Maker([ids] {
            auto ack = tl::Ptr<tl::MT_msgsAck>::create();
            for (const qint64 id : ids) {
                ack->msgIds.append(id);
            }
            return ack;
        });
    };
    QTest::newRow("pong") << Maker([] {
        auto pong = tl::Ptr<tl::MT_pong>::create();
        pong->msgId = 1;
        pong->pingId = 2;
        return pong;
    }) << "\t[msgId] = 1\n\t[pingId] = 2"
                          << "00000001 00000000 00000002 00000000";
    QTest::newRow("acknowledgements")
        << acks({5, 6}) << "\t[msgIds] = \n\t{typeid = 0x1cb5c415}\n\titems count = 2\n\t{\n5 , \n\t6\n\t}"
        << "1cb5c415 00000002 00000005 00000000 00000006 00000000";
    QTest::newRow("acknowledgements, none")
        << acks({}) << "\t[msgIds] = \n\t{typeid = 0x1cb5c415}\n\titems count = 0\n\t{\n\n\t}"
        << "1cb5c415 00000000";
    QTest::newRow("bad message with a negative code") << Maker([] {
        auto bad = tl::Ptr<tl::MT_badMsg>::create();
        bad->badMsgId = 0x100000002;
        bad->badMsgSeqno = 3;
        bad->errorCode = -1;
        return bad;
    }) << "\t[badMsgId] = 4294967298\n\t[badMsgSeqno] = 3\n\t[errorCode] = -1"
                                                      << "00000002 00000001 00000003 ffffffff";
    QTest::newRow("dh gen ok")
        << Maker([] {
               auto ok = tl::Ptr<tl::MT_dhGenOk>::create();
               ok->nonce = int128({0x03020100, 0x07060504, 0x0b0a0908, 0x0f0e0d0c});
               return ok;
           })
        << "\t[nonce] = 03020100 07060504 0b0a0908 0f0e0d0c\n\t[serverNonce] = 00000000 00000000 00000000 "
           "00000000\n\t[newNonceHash1] = 00000000 00000000 00000000 00000000"
        << "03020100 07060504 0b0a0908 0f0e0d0c 00000000 00000000 00000000 00000000 00000000 "
           "00000000 00000000 00000000";
    QTest::newRow("server dh params ok")
        << Maker([] {
               auto ok = tl::Ptr<tl::MT_serverDHParamsOk>::create();
               ok->encryptedAnswer = tl::core::TLstring::fromBytes("abc");
               return ok;
           })
        << "\t[nonce] = 00000000 00000000 00000000 00000000\n\t[serverNonce] = 00000000 00000000 00000000 "
           "00000000\n\t[encryptedAnswer] = \"abc\""
        << "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
           "63626103";
    QTest::newRow("pq inner data")
        << Maker([] {
               auto inner = tl::Ptr<tl::MT_pQInnerData>::create();
               inner->pq = tl::core::TLstring::fromBytes(QByteArray(20, 'x'));
               return inner;
           })
        << "\t[pq] = \"xxxxxxxxxxxxxxxxxxxx\"\n\t[p] = \"\"\n\t[q] = \"\"\n\t[nonce] = 00000000 00000000 "
           "00000000 00000000\n\t[serverNonce] = 00000000 00000000 00000000 00000000\n\t[newNonce] = "
           "0x00000000 "
           "00000000 00000000 00000000 00000000 00000000 00000000 00000000"
        << "78787814 78787878 78787878 78787878\n78787878 00000078 00000000 00000000 "
           "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
           "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000";
    QTest::newRow("req pq") << Maker([] {
        return tl::Ptr<tl::MTPReqPq>::create(int128({1, 2, 3, 4}));
    }) << "ce4f4fbc 00000001 00000002 00000003 00000004"
                            << "ce4f4fbc 00000001 00000002 00000003 00000004";
    QTest::newRow("ping") << Maker([] { return tl::Ptr<tl::MTPPingDelayDisconnect>::create(7, 105); })
                          << "0a52a845 00000007 00000000 00000069"
                          << "0a52a845 00000007 00000000 00000069";
    QTest::newRow("destroy session") << Maker([] { return tl::Ptr<tl::MTPDestroySession>::create(-1); })
                                     << "e976c5e1 ffffffff ffffffff"
                                     << "e976c5e1 ffffffff ffffffff";
    QTest::newRow("through its abstract type")
        << Maker([] { return tl::Ptr<tl::MT_pong>::create().staticCast<tl::MTPong>(); })
        << "\t[msgId] = 0\n\t[pingId] = 0"
        << "00000000 00000000 00000000 00000000";
    QTest::newRow("128-bit zero") << Maker([] { return tl::Ptr<tl::core::TLint128>::create(); })
                                  << "00000000 00000000 00000000 00000000"
                                  << "00000000 00000000 00000000 00000000";
    QTest::newRow("256-bit zero")
        << Maker([] { return tl::Ptr<tl::core::TLint256>::create(); })
        << "0x00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
        << "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000";
}

void TestTransportSchema::printsBothTexts()
{
    QFETCH(Maker, make);
    QFETCH(QString, text);
    QFETCH(QString, wire);

    const tl::Ptr<tl::core::CVLObject> object = make();
    QCOMPARE(object->toString(), text);
    QCOMPARE(object->toHexString(), wire);
}

QTEST_GUILESS_MAIN(TestTransportSchema)
#include "tst_transportschema.moc"
