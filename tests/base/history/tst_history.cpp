#include "base/context/contextmodel.h"
#include "base/context/sentmessage.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"

#include <QTest>

using namespace cvd::base;

namespace {

constexpr qint32 SelfId = 1;
constexpr qint32 PeerUser = 7;

struct HistoryFixture : ContextFixture
{
    HistoryFixture()
    {
        auto self = QSharedPointer<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        model()->addUser(schemaUser(PeerUser), true);
        history = model()->history(PeerId(PeerId::User, PeerUser), true);
    }

    // An incoming message of the peer, listed or only registered.
    HistoryMessage* receive(qint32 id, bool listed)
    {
        return model()->addMessage(schemaMessage(id, PeerUser, PeerId(PeerId::User, SelfId)), !listed);
    }

    // A message being sent that the list does not show yet.
    HistoryMessage* sendUnlisted(qint32 localId)
    {
        auto* message = new HistoryMessage(history, localId);
        message->setOut(true);
        model()->registerMessage(message);
        model()->registerSentMessage({quint64(0x100 - localId), message, nullptr});
        return message;
    }

    QList<qint32> listedIds() const
    {
        QList<qint32> ids;
        for (HistoryItem* item : history->items()) {
            ids.append(static_cast<HistoryMessage*>(item)->id());
        }
        return ids;
    }

    History* history = nullptr;
};

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void loadStateListsWhatTheRegistryHolds_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("registered");
        QTest::addColumn<QList<qint32>>("sending");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<qint32>("top");

        QTest::newRow("registered run after the newest, up to a gap")
            << QList<qint32>{10, 11} << QList<qint32>{12, 13, 15, 9} << QList<qint32>{} << 1
            << QList<qint32>{10, 11, 12, 13} << 13;
        QTest::newRow("an empty history starts at id 0")
            << QList<qint32>{} << QList<qint32>{1, 0, 2} << QList<qint32>{} << 1 << QList<qint32>{0, 1, 2}
            << 2;
        QTest::newRow("nothing registered: the top is the newest listed")
            << QList<qint32>{20} << QList<qint32>{} << QList<qint32>{} << 1 << QList<qint32>{20} << 20;
        QTest::newRow("unconfirmed sends follow, oldest local id first")
            << QList<qint32>{5} << QList<qint32>{6} << QList<qint32>{-1, -3} << 1
            << QList<qint32>{5, 6, -3, -1} << 6;
        QTest::newRow("state 0 lists nothing")
            << QList<qint32>{5} << QList<qint32>{6} << QList<qint32>{-1} << 0 << QList<qint32>{5} << 5;
    }

    void loadStateListsWhatTheRegistryHolds()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, registered);
        QFETCH(QList<qint32>, sending);
        QFETCH(qint32, state);
        QFETCH(QList<qint32>, items);
        QFETCH(qint32, top);

        HistoryFixture f;
        for (qint32 id : listed) {
            f.receive(id, true);
        }
        for (qint32 id : registered) {
            f.receive(id, false);
        }
        for (qint32 id : sending) {
            f.sendUnlisted(id);
        }
        f.history->setLoadState(state);

        QCOMPARE(f.history->loadState(), state);
        QCOMPARE(f.listedIds(), items);
        QCOMPARE(f.history->topMessageId(), top);
    }

    void settingTheLoadStateAgainListsNothingTwice()
    {
        HistoryFixture f;
        f.receive(3, true);
        f.receive(4, false);
        HistoryMessage* sending = f.sendUnlisted(-1);
        f.history->setLoadState(1);
        f.history->setLoadState(1);
        QCOMPARE(f.listedIds(), (QList<qint32>{3, 4, -1}));
        QCOMPARE(f.history->lastMessage(), sending);
        QCOMPARE(f.history->oldestLoadedId(), 3);
        QCOMPARE(f.history->newestLoadedId(), 4);
    }

    void slicesPlaceTheirItemsOldestFirst_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("slice");
        QTest::addColumn<QList<qint32>>("hidden");
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<qint32>("oldest");
        QTest::addColumn<qint32>("newest");

        QTest::newRow("appended below") << QList<qint32>{5} << QList<qint32>{8, 7, 6} << QList<qint32>{}
                                        << false << QList<qint32>{5, 6, 7, 8} << 5 << 8;
        QTest::newRow("prepended above") << QList<qint32>{5} << QList<qint32>{4, 3, 2} << QList<qint32>{}
                                         << true << QList<qint32>{2, 3, 4, 5} << 2 << 5;
        QTest::newRow("listed items are skipped")
            << QList<qint32>{5, 6} << QList<qint32>{7, 6, 5} << QList<qint32>{} << false
            << QList<qint32>{5, 6, 7} << 5 << 7;
        QTest::newRow("hidden items only widen the span")
            << QList<qint32>{5} << QList<qint32>{3, 2, 1} << QList<qint32>{1} << true
            << QList<qint32>{2, 3, 5} << 1 << 5;
    }

    void slicesPlaceTheirItemsOldestFirst()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, slice);
        QFETCH(QList<qint32>, hidden);
        QFETCH(bool, atTop);
        QFETCH(QList<qint32>, items);
        QFETCH(qint32, oldest);
        QFETCH(qint32, newest);

        HistoryFixture f;
        for (qint32 id : listed) {
            f.receive(id, true);
        }
        QList<HistoryMessage*> messages;
        for (qint32 id : slice) {
            HistoryMessage* message = f.history->cachedMessage(id);
            if (message == nullptr) {
                message = f.receive(id, false);
            }
            message->setHidden(hidden.contains(id));
            messages.append(message);
        }
        if (atTop) {
            f.history->prependItems(messages);
        } else {
            f.history->appendItems(messages);
        }

        QCOMPARE(f.listedIds(), items);
        QCOMPARE(f.history->oldestLoadedId(), oldest);
        QCOMPARE(f.history->newestLoadedId(), newest);
        QCOMPARE(f.history->lastMessage(), f.history->cachedMessage(newest));
    }

    void unreadBarLoaded_data()
    {
        QTest::addColumn<bool>("oldestLoaded");
        QTest::addColumn<qint32>("inboxReadMark");
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("nothing older exists") << true << 10 << QList<qint32>{20} << true;
        QTest::newRow("no read mark") << false << -1 << QList<qint32>{20} << true;
        QTest::newRow("nothing listed") << false << 10 << QList<qint32>{} << false;
        QTest::newRow("oldest listed above the mark") << false << 10 << QList<qint32>{20} << false;
        QTest::newRow("oldest listed at the mark") << false << 10 << QList<qint32>{10, 20} << true;
    }

    void unreadBarLoaded()
    {
        QFETCH(bool, oldestLoaded);
        QFETCH(qint32, inboxReadMark);
        QFETCH(QList<qint32>, listed);
        QFETCH(bool, loaded);

        HistoryFixture f;
        for (qint32 id : listed) {
            f.receive(id, true);
        }
        f.history->setOldestLoaded(oldestLoaded);
        if (inboxReadMark != -1) {
            f.history->markRead(inboxReadMark, true);
        }
        QCOMPARE(f.history->isUnreadBarLoaded(), loaded);
    }

    void clearingItemsKeepsTheMessages()
    {
        HistoryFixture f;
        HistoryMessage* message = f.receive(3, true);
        f.history->clearItems();
        QVERIFY(f.history->isEmpty());
        QCOMPARE(f.history->cachedMessage(3), message);
        QCOMPARE(f.history->newestLoadedId(), 3);
    }

    void clearingForgetsWhatWasLoaded()
    {
        HistoryFixture f;
        f.receive(3, true);
        f.history->setOldestLoaded(true);
        f.history->setLoadState(1);
        f.history->setMediaComplete(SharedMediaType::GeoPoints, true);
        f.history->clear();

        QCOMPARE(f.history->loadState(), 0);
        QVERIFY(!f.history->isOldestLoaded());
        QVERIFY(!f.history->isMediaComplete(SharedMediaType::GeoPoints));
        QCOMPARE(f.history->oldestLoadedId(), -1);
        QCOMPARE(f.history->newestLoadedId(), -1);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
