/*
 * Checks the key that identifies a peer by kind and id: its e-mail registry, its sort order and
 * its making from a message's sender. The registry hands out ids in order of first use and is
 * reached through static functions, so entries outlast a test. Qt runs the slots in the order of
 * their declaration, and emailRegistry() has to stay first because it expects the ids 1 and 2. The
 * sender rows register a further address while they are being built.
 */
#include "base/objects/peerid.h"

#include "tl/generated/tl.h"

#include <QTest>

#include <functional>

using namespace cvd::base;
using SenderMaker = std::function<tl::Ptr<tl::TLSenderId>()>;
// Lets Qt Test store the function type in a data column. A row thus holds a recipe, and the sender
// object is built only when the row runs.
Q_DECLARE_METATYPE(SenderMaker)

namespace {

// Wraps the number twice, as the schema does: the user id object sits inside the composite id.
tl::Ptr<tl::TLCompositeUserId> quenmark(qint32 id)
{
    auto user = tl::Ptr<tl::TL_quenmarkUserId>::create();
    user->id = id;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = user;
    return composite;
}

tl::Ptr<tl::TLCompositeUserId> email(const QString& address)
{
    auto composite = tl::Ptr<tl::TL_compositeUserIdEmail>::create();
    composite->id = address;
    return composite;
}

} // namespace

class TestPeerKeys : public QObject
{
    Q_OBJECT

private slots:
    void emailRegistry();
    void emailAddressOfOtherKeys();
    void order();
    void senderIds_data();
    void senderIds();
};

void TestPeerKeys::emailRegistry()
{
    // Ids count up from 1, and asking again for a known address returns its first id and uses up
    // no new one.
    const PeerId first = PeerId::forEmail("ann@example.org");
    QCOMPARE(first.kind, quint8(PeerId::ExternalUser));
    QCOMPARE(first.id, qint64(1));
    QCOMPARE(PeerId::forEmail("bob@example.org").id, qint64(2));
    QCOMPARE(PeerId::forEmail("ann@example.org"), first);
    QCOMPARE(PeerId::emailAddress(first), QStringLiteral("ann@example.org"));
}

void TestPeerKeys::emailAddressOfOtherKeys()
{
    // Makes sure that the registry is not empty. The lookups then miss for separate reasons: 0
    // lies below the first id, 1000 was never handed out, and id 1 is in use but the key's kind is
    // not ExternalUser.
    PeerId::forEmail("carol@example.org");
    QVERIFY(PeerId::emailAddress(PeerId(PeerId::ExternalUser, 0)).isEmpty());
    QVERIFY(PeerId::emailAddress(PeerId(PeerId::ExternalUser, 1000)).isEmpty());
    QVERIFY(PeerId::emailAddress(PeerId(PeerId::User, 1)).isEmpty());
}

void TestPeerKeys::order()
{
    // The kind compares as a signed byte: "none" (255) sorts first.
    QVERIFY(PeerId(PeerId::None, 5) < PeerId(PeerId::User, 1));
    // The kind decides before the id does: a user with id 9 sorts before a chat with id 1.
    QVERIFY(PeerId(PeerId::User, 9) < PeerId(PeerId::Chat, 1));
    QVERIFY(PeerId(PeerId::Chat, -1) < PeerId(PeerId::Chat, 0));
    // Guards against comparing by subtraction: the smallest 64-bit value minus 1 overflows, and a
    // wrapped result would be positive and reverse the order.
    QVERIFY(PeerId(PeerId::Chat, std::numeric_limits<qint64>::min()) < PeerId(PeerId::Chat, 1));
    // Equal keys must not be less than each other, which ordered containers such as QMap require.
    QVERIFY(!(PeerId(PeerId::Chat, 1) < PeerId(PeerId::Chat, 1)));
    QVERIFY(PeerId().isNone());
}

void TestPeerKeys::senderIds_data()
{
    QTest::addColumn<SenderMaker>("make");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::newRow("user") << SenderMaker([] {
        auto s = tl::Ptr<tl::TL_senderIdUser>::create();
        s->userId = quenmark(-7);
        return s;
    }) << int(PeerId::User)
                          << qint64(-7);
    QTest::newRow("channel") << SenderMaker([] {
        auto s = tl::Ptr<tl::TL_senderIdChannel>::create();
        s->channelId = 12;
        return s;
    }) << int(PeerId::Channel)
                             << qint64(12);
    // Both ids are set here, and the author wins: the key is user 33 and not channel 12.
    QTest::newRow("signed post names its author") << SenderMaker([] {
        auto s = tl::Ptr<tl::TL_senderIdChannelSigned>::create();
        s->channelId = 12;
        s->userId = quenmark(33);
        return s;
    }) << int(PeerId::User) << qint64(33);
    // The expected id comes from the registry, since it depends on how many addresses were
    // registered before. The conversion must then find the same entry.
    QTest::newRow("e-mail user") << SenderMaker([] {
        auto s = tl::Ptr<tl::TL_senderIdUser>::create();
        s->userId = email("dave@example.org");
        return s;
    }) << int(PeerId::ExternalUser)
                                 << PeerId::forEmail("dave@example.org").id;
    // The id 4 must not leak into the key: a "none" key has id 0.
    QTest::newRow("anonymous user is no peer") << SenderMaker([] {
        auto s = tl::Ptr<tl::TL_senderIdAnonymousUser>::create();
        s->anonUserId = 4;
        return s;
    }) << int(PeerId::None) << qint64(0);
    // A temporary id gives no peer. Cut to 32 bits this one would be 1 and would look like an
    // ordinary user.
    QTest::newRow("temporary user id") << SenderMaker([] {
        auto temp = tl::Ptr<tl::TL_quenmarkUserIdTemp>::create();
        temp->id = 0x100000001LL;
        auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
        composite->id = temp;
        auto s = tl::Ptr<tl::TL_senderIdUser>::create();
        s->userId = composite;
        return s;
    }) << int(PeerId::None) << qint64(0);
    QTest::newRow("null") << SenderMaker([] { return tl::Ptr<tl::TLSenderId>(); }) << int(PeerId::None)
                          << qint64(0);
}

void TestPeerKeys::senderIds()
{
    // The kind is widened to int because QCOMPARE needs both sides to have the column's type.
    QFETCH(SenderMaker, make);
    QFETCH(int, kind);
    QFETCH(qint64, id);
    const PeerId key = PeerId::fromSenderId(make());
    QCOMPARE(int(key.kind), kind);
    QCOMPARE(key.id, id);
}

QTEST_GUILESS_MAIN(TestPeerKeys)
#include "tst_peerkeys.moc"
