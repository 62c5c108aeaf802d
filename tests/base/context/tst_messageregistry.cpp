#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvmedia.h"
#include "base/objects/cvuser.h"

#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;

namespace {

constexpr qint32 SelfId = 1;

tl::Ptr<tl::TLSenderId> fromUser(qint32 id)
{
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = id;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

tl::Ptr<tl::TLPeer> toPeer(const PeerId& peer)
{
    switch (peer.kind) {
    case PeerId::User: {
        auto p = tl::Ptr<tl::TL_peerUser>::create();
        p->userId = qint32(peer.id);
        return p;
    }
    case PeerId::Chat: {
        auto p = tl::Ptr<tl::TL_peerChat>::create();
        p->chatId = qint32(peer.id);
        return p;
    }
    case PeerId::Channel: {
        auto p = tl::Ptr<tl::TL_peerChannel>::create();
        p->channelId = qint32(peer.id);
        return p;
    }
    default:
        return {};
    }
}

tl::Ptr<tl::messages::TLRichText> richText(const QString& text)
{
    auto rich = tl::Ptr<tl::messages::TL_richText>::create();
    rich->text = text;
    return rich;
}

tl::Ptr<tl::TLMessage> message(qint32 id, qint32 from, const PeerId& to, const QString& text = {})
{
    auto m = tl::Ptr<tl::TL_message>::create();
    m->id = id;
    m->fromId = fromUser(from);
    m->toId = toPeer(to);
    m->message = richText(text);
    return m;
}

tl::Ptr<tl::TLMessage> reply(qint32 id, qint32 from, const PeerId& to, qint32 replyTo)
{
    auto m = tl::Ptr<tl::TL_messageReply>::create();
    m->id = id;
    m->fromId = fromUser(from);
    m->toId = toPeer(to);
    m->replyTo = replyTo;
    m->message = richText(QString());
    return m;
}

tl::Ptr<tl::reactions::TLMessageReactions> reactions(const QList<MessageReaction>& counters)
{
    auto result = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    for (const MessageReaction& counter : counters) {
        auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
        emoji->emoticon = counter.reaction();
        auto item = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        item->reaction = emoji;
        item->count = counter.count();
        if (counter.chosenAt() != 0) {
            auto time = tl::Ptr<tl::TL_realDateTime>::create();
            time->timestamp = counter.chosenAt();
            item->chosenAt = time;
        }
        result->reactionCounters.append(item);
    }
    return result;
}

tl::Ptr<tl::TLUser> user(qint32 id, bool self = false)
{
    if (self) {
        auto u = tl::Ptr<tl::TL_userSelf>::create();
        u->id = id;
        return u;
    }
    auto u = tl::Ptr<tl::TL_user>::create();
    u->id = id;
    return u;
}

tl::Ptr<tl::TLChannel> channel(qint32 id)
{
    auto c = tl::Ptr<tl::TL_channel>::create();
    c->id = id;
    return c;
}

// A member that listens to the histories and records what it hears.
class HistoriesListener : public ContextMember
{
public:
    using ContextMember::ContextMember;

    bool isHistoriesListener() const override { return true; }
    void onHistoryCreated(History* history) override { created.append(history); }
    void onMessageChanged(HistoryMessage* message) override { changed.append(message->id()); }

    QList<History*> created;
    QList<qint32> changed;
};

class Media final : public CVMedia
{};

struct RegistryFixture : ContextFixture
{
    HistoriesListener listener{&context};

    RegistryFixture()
    {
        model()->addUser(user(SelfId, true), true);
        for (qint32 id : {5, 6, 7}) {
            model()->addUser(user(id), true);
        }
    }

    HistoryMessage* add(qint32 id, qint32 peerUser = 7, const QString& text = {})
    {
        return model()->addMessage(message(id, peerUser, PeerId(PeerId::User, SelfId), text), false);
    }
};

} // namespace

class TestMessageRegistry : public QObject
{
    Q_OBJECT

private slots:
    void historiesFiledInDialogLists();
    void historyOfUnknownPeer();
    void dialogPeerOfMessage_data();
    void dialogPeerOfMessage();
    void duplicateRegistrationRefused();
    void unregisterRemovesEmptyTable();
    void sentMessages();
    void repliesFollowTheirMessage();
    void deleteMessagesInIdOrder();
    void mediaMessages();
    void forwardCopies();
    void messagesBringTheirReactions_data();
    void messagesBringTheirReactions();
    void unreadCounters();
    void clearFreesEverything();
};

void TestMessageRegistry::historiesFiledInDialogLists()
{
    RegistryFixture f;
    f.model()->addChannel(channel(9));
    History* first = f.model()->history(PeerId(PeerId::User, 5), true);
    History* inChannel = f.model()->history(PeerId(PeerId::Channel, 9), true);
    History* second = f.model()->history(PeerId(PeerId::User, 6), true);
    QCOMPARE(first->dialogsIndex(), 0);
    QCOMPARE(inChannel->dialogsIndex(), 0);
    QCOMPARE(second->dialogsIndex(), 1);
    QCOMPARE(f.model()->dialogList(0), (DialogList{first, second}));
    QCOMPARE(f.model()->dialogList(1), DialogList{inChannel});
    QVERIFY(f.model()->dialogList(2).isEmpty());
    QCOMPARE(f.listener.created, (QList<History*>{first, inChannel, second}));
    QCOMPARE(f.model()->peer(PeerId(PeerId::User, 5))->history(), first);
    // The same history on every later call, created once.
    QCOMPARE(f.model()->history(PeerId(PeerId::User, 5), true), first);
    QCOMPARE(f.listener.created.size(), 3);
}

void TestMessageRegistry::historyOfUnknownPeer()
{
    RegistryFixture f;
    LogCapture log;
    const PeerId unknown(PeerId::Chat, 44);
    QVERIFY(f.model()->history(unknown, false) == nullptr);
    QVERIFY(log.lines().isEmpty());
    QVERIFY(f.model()->history(unknown, true) == nullptr);
    QVERIFY(f.model()->history(unknown, true) == nullptr);
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("history() => null peer")), 2);
    QVERIFY(f.listener.created.isEmpty());
}

void TestMessageRegistry::dialogPeerOfMessage_data()
{
    QTest::addColumn<qint32>("from");
    QTest::addColumn<PeerId>("to");
    QTest::addColumn<PeerId>("dialog");

    QTest::newRow("to the own user: the sender's chat")
        << 7 << PeerId(PeerId::User, SelfId) << PeerId(PeerId::User, 7);
    QTest::newRow("from the own user: the addressee's chat")
        << SelfId << PeerId(PeerId::User, 7) << PeerId(PeerId::User, 7);
    QTest::newRow("to a channel") << 5 << PeerId(PeerId::Channel, 9) << PeerId(PeerId::Channel, 9);
    QTest::newRow("no peer") << 5 << PeerId() << PeerId();
    QTest::newRow("an unregistered chat") << 5 << PeerId(PeerId::Chat, 3) << PeerId();
}

void TestMessageRegistry::dialogPeerOfMessage()
{
    QFETCH(qint32, from);
    QFETCH(PeerId, to);
    QFETCH(PeerId, dialog);
    RegistryFixture f;
    f.model()->addChannel(channel(9));
    // The dialog's newest part is loaded, so an arriving message is listed.
    if (!dialog.isNone()) {
        f.model()->history(dialog, true)->setLoadState(1);
    }
    HistoryMessage* m = f.model()->addMessage(message(40, from, to, QStringLiteral("hi")), false);
    if (dialog.isNone()) {
        QVERIFY(m == nullptr);
        return;
    }
    QVERIFY(m != nullptr);
    QCOMPARE(m->peerId(), dialog);
    QCOMPARE(f.model()->message(MessageKey{dialog, 40}), m);
    QCOMPARE(m->text(), QStringLiteral("hi"));
    QCOMPARE(f.model()->history(dialog, false)->items(), QList<HistoryItem*>{m});
    QCOMPARE(f.model()->history(dialog, false)->lastMessage(), m);
}

void TestMessageRegistry::duplicateRegistrationRefused()
{
    RegistryFixture f;
    f.model()->history(PeerId(PeerId::User, 7), true)->setLoadState(1);
    HistoryMessage* first = f.add(12);
    History* history = first->history();
    HistoryMessage second(history, 12);
    LogCapture log;
    QVERIFY(!f.model()->registerMessage(&second));
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("registerMessage: message(12) already exists")), 1);
    QCOMPARE(f.model()->message(MessageKey{first->peerId(), 12}), first);
    // A message the server sends again is the one already registered, not a second object.
    QCOMPARE(f.add(12), first);
    QCOMPARE(history->items().size(), 1);
}

void TestMessageRegistry::unregisterRemovesEmptyTable()
{
    RegistryFixture f;
    HistoryMessage* a = f.add(1);
    HistoryMessage* b = f.add(2);
    const PeerId peer = a->peerId();
    LogCapture log;
    QVERIFY(f.model()->unregisterMessage(a));
    QVERIFY(!f.model()->unregisterMessage(a));
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("unregisterMessage: message(1) not exists")), 1);
    QVERIFY(f.model()->unregisterMessage(b));
    QVERIFY(!f.model()->unregisterMessage(a));
    QCOMPARE(
        log.count("ERROR", "model", QStringLiteral("unregisterMessage: rid(7) messages table not exists")),
        1);
    QVERIFY(f.model()->message(MessageKey{peer, 2}) == nullptr);
    // Confirmed under a new id, the same object is filed again.
    a->setId(31);
    QVERIFY(f.model()->registerMessage(a));
    QVERIFY(f.model()->registerMessage(b));
    QCOMPARE(f.model()->message(MessageKey{peer, 31}), a);
}

void TestMessageRegistry::sentMessages()
{
    RegistryFixture f;
    History* history = f.model()->history(PeerId(PeerId::User, 7), true);
    History* other = f.model()->history(PeerId(PeerId::User, 5), true);
    HistoryMessage* m3 = f.model()->addForwardCopy(history->peerId(), -3, f.add(100));
    HistoryMessage* m1 = f.model()->addForwardCopy(history->peerId(), -1, f.add(101));
    HistoryMessage* m2 = f.model()->addForwardCopy(history->peerId(), -2, f.add(102));
    HistoryMessage* elsewhere = f.model()->addForwardCopy(other->peerId(), -4, f.add(103));
    f.model()->registerSentMessage({0x10, m1, nullptr});
    f.model()->registerSentMessage({0xFFFFFFFFFFFFFFF0ULL, m2, nullptr});
    f.model()->registerSentMessage({0x5, m3, nullptr});
    f.model()->registerSentMessage({0x7, elsewhere, nullptr});

    QList<qint32> ids;
    for (const SentMessage& record : f.model()->sentMessagesOf(history->peerId())) {
        ids.append(record.message->id());
    }
    QCOMPARE(ids, (QList<qint32>{-3, -2, -1}));

    // A second record of the same random id replaces the first; the message's first record in
    // unsigned random-id order is found.
    f.model()->registerSentMessage({0x10, m2, nullptr});
    QCOMPARE(f.model()->sentMessage(0x10).message, m2);
    QCOMPARE(f.model()->sentMessageOf(m2).randomId, quint64(0x10));
    QVERIFY(f.model()->sentMessageOf(m1).isEmpty());
    QVERIFY(f.model()->sentMessage(0x99).isEmpty());

    LogCapture log;
    f.model()->unregisterSentMessage(0x10);
    f.model()->unregisterSentMessage(0x10);
    QCOMPARE(log.count("WARN", "model", QStringLiteral("unregisterSentMessage() message not found (16)")), 1);
    QCOMPARE(f.model()->sentMessageOf(m2).randomId, 0xFFFFFFFFFFFFFFF0ULL);
}

void TestMessageRegistry::repliesFollowTheirMessage()
{
    RegistryFixture f;
    const PeerId chat(PeerId::User, 7);
    HistoryMessage* answer = f.model()->addMessage(reply(20, 7, PeerId(PeerId::User, SelfId), 10), false);
    QCOMPARE(answer->replyTo(), 10);
    QVERIFY(answer->replyMessage() == nullptr);
    QCOMPARE(f.model()->linkedMessagesCount(), 1);

    HistoryMessage* original = f.add(10);
    answer->history()->takeChangedItems();
    QVERIFY(f.model()->refreshLinkedMessages(MessageKey{chat, 10}));
    QCOMPARE(answer->replyMessage(), original);
    QCOMPARE(answer->history()->takeChangedItems(), QSet<HistoryItem*>{answer});
    QVERIFY(!f.model()->refreshLinkedMessages(MessageKey{chat, 11}));

    // A changed reply id moves the entry.
    answer->setReplyTo(11);
    QVERIFY(!f.model()->refreshLinkedMessages(MessageKey{chat, 10}));
    QVERIFY(answer->replyMessage() == nullptr);
    LogCapture log;
    QVERIFY(!f.model()->removeLinkedMessage(MessageKey{chat, 10}, answer));
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("removeLinkedMessage() message not found")), 1);
    QVERIFY(f.model()->removeLinkedMessage(MessageKey{chat, 11}, answer));
    QCOMPARE(f.model()->linkedMessagesCount(), 0);
}

void TestMessageRegistry::deleteMessagesInIdOrder()
{
    RegistryFixture f;
    const PeerId chat(PeerId::User, 7);
    HistoryMessage* m9 = f.add(9, 7, QStringLiteral("nine"));
    HistoryMessage* m4 = f.add(4, 7, QStringLiteral("four"));
    m4->setUnread(true);
    QList<HistoryMessage*> replies;
    for (qint32 target : {4, 6, 9}) {
        replies.append(
            f.model()->addMessage(reply(50 + target, 7, PeerId(PeerId::User, SelfId), target), false));
    }
    History* history = m9->history();
    history->takeChangedItems();

    f.model()->deleteMessages(chat, {9, 4, 6});

    QCOMPARE(f.listener.changed, (QList<qint32>{4, 9}));
    for (HistoryMessage* m : {m4, m9}) {
        QVERIFY(m->isDeleted());
        QVERIFY(m->text().isEmpty());
        QCOMPARE(f.model()->message(MessageKey{chat, m->id()}), m);
    }
    const QSet<HistoryItem*> redrawn = history->takeChangedItems();
    for (HistoryMessage* r : replies) {
        QVERIFY(redrawn.contains(r));
    }
    QCOMPARE(redrawn.size(), 5);
    QCOMPARE(replies.at(0)->replyMessage(), m4);
}

void TestMessageRegistry::mediaMessages()
{
    RegistryFixture f;
    Media media;
    Media other;
    HistoryMessage* a = f.add(1, 7, QStringLiteral("a"));
    HistoryMessage* b = f.add(2, 7, QStringLiteral("b"));
    QVERIFY(f.model()->attachMessageToMedia(&media, a));
    QVERIFY(f.model()->attachMessageToMedia(&media, a));
    QVERIFY(f.model()->attachMessageToMedia(&media, b));
    QVERIFY(f.model()->attachMessageToMedia(&other, b));
    QCOMPARE(f.model()->mediaMessagesCount(), 4);
    QVERIFY(f.model()->detachMessageFromMedia(&media, a));
    QCOMPARE(f.model()->mediaMessagesCount(), 2);

    QList<HistoryMessage*> seen;
    f.model()->forEachMessageOfMedia(&media, [&seen](HistoryMessage* m) { seen.append(m); });
    QCOMPARE(seen, QList<HistoryMessage*>{b});

    a->history()->takeChangedItems();
    f.model()->updateMessagesOf(&other, false);
    QCOMPARE(a->history()->takeChangedItems(), QSet<HistoryItem*>{b});

    f.model()->markMessagesOfMediaDeleted(&media);
    QVERIFY(b->isDeleted());
    QVERIFY(!a->isDeleted());
    QCOMPARE(a->text(), QStringLiteral("a"));
}

void TestMessageRegistry::forwardCopies()
{
    RegistryFixture f;
    HistoryMessage* source = f.add(3, 7, QStringLiteral("forward me"));
    HistoryMessage* copy = f.model()->addForwardCopy(PeerId(PeerId::User, 5), -2147483646, source);
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->id(), -2147483646);
    QVERIFY(copy->isOut());
    QCOMPARE(copy->text(), QStringLiteral("forward me"));
    QCOMPARE(copy->sender(), f.model()->selfUser()->asSender());
    QCOMPARE(f.model()->message(MessageKey{PeerId(PeerId::User, 5), -2147483646}), copy);
    // A local message is the newest one of its chat.
    QCOMPARE(copy->history()->lastMessage(), copy);
    QVERIFY(f.model()->addForwardCopy(PeerId(PeerId::Chat, 77), -1, source) == nullptr);
}

void TestMessageRegistry::messagesBringTheirReactions_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("message") << 0;
    QTest::newRow("reply") << 1;
    QTest::newRow("forwarded") << 2;
}

void TestMessageRegistry::messagesBringTheirReactions()
{
    QFETCH(int, kind);
    RegistryFixture f;
    const PeerId to(PeerId::User, SelfId);
    const auto given =
        reactions({MessageReaction(QStringLiteral("a"), 1, 0), MessageReaction(QStringLiteral("b"), 3, 0),
                   MessageReaction(QStringLiteral("c"), 1, 1700000000)});
    tl::Ptr<tl::TLMessage> schema;
    if (kind == 0) {
        auto m = message(4, 7, to).staticCast<tl::TL_message>();
        m->reactions = given;
        schema = m;
    } else if (kind == 1) {
        auto m = reply(4, 7, to, 1).staticCast<tl::TL_messageReply>();
        m->reactions = given;
        schema = m;
    } else {
        auto m = tl::Ptr<tl::TL_messageForwarded>::create();
        m->id = 4;
        m->fromId = fromUser(7);
        m->originalFrom = fromUser(6);
        m->toId = toPeer(to);
        m->message = richText(QString());
        m->reactions = given;
        schema = m;
    }
    HistoryMessage* added = f.model()->addMessage(schema, false);
    QVERIFY(added != nullptr);
    // More users first, then the user's own choice.
    QCOMPARE(added->reactions(), (QList<MessageReaction>{MessageReaction(QStringLiteral("b"), 3, 0),
                                                         MessageReaction(QStringLiteral("c"), 1, 1700000000),
                                                         MessageReaction(QStringLiteral("a"), 1, 0)}));
}

void TestMessageRegistry::unreadCounters()
{
    RegistryFixture f;
    f.model()->setUnreadCounter(1, -3);
    QCOMPARE(f.model()->unreadCounter(1), 0);
    QCOMPARE(f.context.organizationUpdates, 1);
    f.model()->setUnreadCounter(1, 0);
    QCOMPARE(f.context.organizationUpdates, 1);
    f.model()->setUnreadCounter(0, 0x7FFFFFFF);
    f.model()->setUnreadCounter(1, 0x7FFFFFFF);
    f.model()->setUnreadCounter(2, 4);
    QCOMPARE(f.model()->unreadTotal(), qint64(0x7FFFFFFF) * 2 + 4);
    QCOMPARE(f.context.organizationUpdates, 4);
}

void TestMessageRegistry::clearFreesEverything()
{
    RegistryFixture f;
    Media media;
    HistoryMessage* m = f.add(1);
    f.model()->addMessage(reply(2, 7, PeerId(PeerId::User, SelfId), 1), false);
    f.model()->attachMessageToMedia(&media, m);
    f.model()->registerSentMessage({9, m, nullptr});
    f.context.clear();
    QVERIFY(f.model()->message(MessageKey{PeerId(PeerId::User, 7), 1}) == nullptr);
    QVERIFY(f.model()->history(PeerId(PeerId::User, 7), false) == nullptr);
    QVERIFY(f.model()->sentMessage(9).isEmpty());
    QCOMPARE(f.model()->linkedMessagesCount(), 0);
    QCOMPARE(f.model()->mediaMessagesCount(), 0);
    QVERIFY(f.model()->dialogList(0).isEmpty());
    // The emptied registry is usable again.
    f.model()->initSelf();
    QVERIFY(f.model()->history(PeerId(PeerId::Bookmarks, 1), false) != nullptr);
}

QTEST_GUILESS_MAIN(TestMessageRegistry)
#include "tst_messageregistry.moc"
