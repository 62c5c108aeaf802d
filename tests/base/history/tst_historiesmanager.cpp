/*
 * Runs the histories manager against a HistoryStore behind the loopback server. A typical case
 * fills the store for a new chat, registers some of the messages locally, starts a load and waits
 * in settled(). It then compares the requests the store logged, the ids the history lists and the
 * events a Recorder noted. One rig, context and store serve all cases, and separate chat ids keep
 * them apart. Qt Test runs the slots in the order of their declaration, which matters for the last
 * one, since it clears the shared context.
 */
#include "base/history/historiesmanager.h"
#include "base/history/historiesmanagersubscriber.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/errorregistry.h"
#include "devserver/dialogs/historystore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/schemamessages.h"
#include "tests/support/logcapture.h"
#include "tl/core/tlptr.h"

#include <QtTest>

using namespace cvd::base;
using cvd::devserver::HistoryStore;

namespace {

constexpr qint32 AuthorId = 5;

// Both ends are included, so range(11, 50) holds 40 ids. A first above last gives an empty list.
QList<qint32> range(qint32 first, qint32 last)
{
    QList<qint32> ids;
    for (qint32 id = first; id <= last; ++id) {
        ids.append(id);
    }
    return ids;
}

// Writes down what the manager tells about one history.
class Recorder : public HistoriesManagerSubscriber
{
public:
    // Subscribes on construction and unsubscribes in the destructor, so the manager must outlive
    // it. The cases create it after prepare(), which keeps the events of the setup out of the
    // list.
    Recorder(HistoriesManager* manager, History* history)
        : m_manager(manager)
        , m_history(history)
    {
        m_manager->addSubscriber(this);
    }
    ~Recorder() override { m_manager->removeSubscriber(this); }

    void onHistoryLoaded(History* history) override { note(history, QStringLiteral("loaded")); }
    void onHistoryLoadFailed(History* history) override { note(history, QStringLiteral("failed")); }
    void onUnreadBarLoaded(History* history) override { note(history, QStringLiteral("unread bar")); }
    void onLoadingChanged(History* history) override
    {
        // The state is asked from the manager during the callback, so the entry also proves that
        // the manager had updated itself before it told its subscribers.
        note(history, m_manager->isLoading(history) ? QStringLiteral("loading") : QStringLiteral("idle"));
    }
    void onMediaLoaded(History* history, SharedMediaType type) override
    {
        note(history, QStringLiteral("media %1").arg(qint32(type)));
    }

    QStringList events;

private:
    void note(History* history, const QString& event)
    {
        // The manager is shared by the histories of all cases, so notifications about another
        // history are left out.
        if (history == m_history) {
            events.append(event);
        }
    }

    HistoriesManager* m_manager;
    History* m_history;
};

} // namespace

// The histories manager against the loopback back end's histories.
class TestHistoriesManager : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Built on the rig's fixtures once the rig has started, and released after it has stopped.
    std::unique_ptr<HistoryStore> m_store;
    // Goes up by one for each fresh history, so a chat id is not used twice and the store's log
    // can be filtered by chat.
    qint32 m_nextChat = 100;

    Context* context() { return m_rig.active(); }
    ContextModel* model() { return context()->model(); }
    HistoriesManager* manager() { return context()->historiesManager(); }

    // A chat of its own for each case, with the messages the server holds for it.
    History* freshHistory(const QList<qint32>& served)
    {
        const qint32 chat = m_nextChat++;
        model()->addChat(fixtures::publicChat(chat));
        for (qint32 id : served) {
            // The messages go to the server's store alone. The local registry learns of them
            // through receive() or through an answer.
            m_store->add(key(chat), schemaMessage(id, AuthorId, PeerId(PeerId::Chat, chat)));
        }
        return model()->history(PeerId(PeerId::Chat, chat), true);
    }
    // The store is filled, told to fail and searched by this name, so all of these must build it
    // here.
    static QString key(qint64 chat) { return QStringLiteral("chat %1").arg(chat); }
    static QString key(const History* history) { return key(history->peerId().id); }

    // Registers the message in the history's chat: listed as a slice of its own or only held by
    // the registry.
    HistoryMessage* receive(History* history, qint32 id, bool listed)
    {
        // With true the message is registered but not listed. The cases that pass false let it
        // come in as a new message, which is listed once the newest part is loaded.
        HistoryMessage* message = model()->addMessage(schemaMessage(id, AuthorId, history->peerId()), true);
        if (listed) {
            history->appendItems({message});
        }
        return message;
    }

    // The listed ids are appended one by one in the given order, so they must be given oldest
    // first. The held ones stay known to the registry alone, for the manager to find.
    void prepare(History* history, const QList<qint32>& listed, const QList<qint32>& held)
    {
        for (qint32 id : listed) {
            receive(history, id, true);
        }
        for (qint32 id : held) {
            receive(history, id, false);
        }
    }

    // The requests of the history the server took, without the chat's name.
    QStringList requestsOf(const History* history) const
    {
        QStringList found;
        // The trailing space keeps "chat 10" from matching "chat 100". An event "history chat 100
        // 50 39" is returned as "50 39".
        const QString prefix = QStringLiteral("history %1 ").arg(key(history));
        for (const QString& event : m_store->events()) {
            if (event.startsWith(prefix)) {
                found.append(event.mid(prefix.size()));
            }
        }
        return found;
    }

    // Every answer of the history has been applied.
    bool settled(const History* history)
    {
        // If nothing is loading the wait ends at once, so cases that expect no request go straight
        // on to the fence. A timeout gives false without trying the fence.
        return QTest::qWaitFor([&] { return !manager()->isLoading(history); }, ApiRig::WaitMs) &&
               m_rig.fence();
    }

    static QList<qint32> itemIds(const History* history)
    {
        QList<qint32> ids;
        for (HistoryItem* item : history->items()) {
            // The cast is unchecked: it relies on these histories listing nothing but messages.
            ids.append(static_cast<HistoryMessage*>(item)->id());
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<HistoryStore>(m_rig.fixtures.get());
        model()->addUser(fixtures::user(AuthorId), true);
    }

    void cleanupTestCase()
    {
        // The store answers what the rig's server receives, so the rig has to stop before the
        // store goes.
        m_rig.stop();
        m_store.reset();
    }

    void madeOnceForTheContext() { QCOMPARE(context()->historiesManager(), manager()); }

    void olderSlices_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("held");
        QTest::addColumn<QList<qint32>>("served");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<bool>("oldestLoaded");
        QTest::addColumn<QStringList>("events");

        const QStringList fetched{"loading", "idle", "loaded"};
        // A request reads as the id to start from and the count. With nothing known it starts at 0
        // and asks for 40, which gives 11 to 50 of the 50 served. A full answer does not prove
        // that the start was reached, so the older side stays open.
        QTest::newRow("nothing known: the newest 40")
            << QList<qint32>{} << QList<qint32>{} << range(1, 50) << QStringList{"0 40"} << range(11, 50)
            << false << fetched;
        // The 37 held messages 20 to 56 are listed at once, which is the first "loaded". They
        // count towards the slice of 40, so just 40 - 37 = 3 more are asked for before 20, and 17
        // to 19 arrive.
        QTest::newRow("held messages first, then the rest before them")
            << QList<qint32>{57} << range(20, 56) << range(1, 60) << QStringList{"20 3"} << range(17, 57)
            << false << QStringList{"loaded", "loading", "idle", "loaded"};
        // One message comes back where 40 were asked for, so there is nothing older left. Message
        // 2 is newer than the start and is not part of the answer.
        QTest::newRow("a complete answer ends the older side")
            << QList<qint32>{1} << QList<qint32>{} << QList<qint32>{0, 1, 2} << QStringList{"1 40"}
            << QList<qint32>{0, 1} << true << fetched;
        // Four held messages leave 40 - 4 = 36 to ask for before id 1. Reaching id 1 does not end
        // the older side by itself, because id 0 is valid. The empty answer ends it.
        QTest::newRow("the held run reaches id 1: only id 0 is asked for")
            << QList<qint32>{5} << range(1, 4) << QList<qint32>{} << QStringList{"1 36"} << range(1, 5)
            << true << QStringList{"loaded", "loading", "idle", "loaded"};
        // A message being sent (negative id) is not older than message 0.
        QTest::newRow("oldest id 0: nothing is older")
            << QList<qint32>{0} << QList<qint32>{-1} << QList<qint32>{0} << QStringList{} << QList<qint32>{0}
            << true << QStringList{};
    }

    void olderSlices()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, held);
        QFETCH(QList<qint32>, served);
        QFETCH(QStringList, requests);
        QFETCH(QList<qint32>, items);
        QFETCH(bool, oldestLoaded);
        QFETCH(QStringList, events);

        History* history = freshHistory(served);
        // The history must be in its starting state before the recorder subscribes and the first
        // load runs.
        prepare(history, listed, held);
        Recorder recorder(manager(), history);
        manager()->loadOlder(history);
        // Nothing more while the first request is pending.
        manager()->loadOlder(history);
        QVERIFY(settled(history));

        QCOMPARE(requestsOf(history), requests);
        QCOMPARE(itemIds(history), items);
        QCOMPARE(history->isOldestLoaded(), oldestLoaded);
        QCOMPARE(recorder.events, events);

        // Once the older side is loaded nothing more is asked for.
        if (oldestLoaded) {
            // The list of requests must stay the same as before: this call may not reach the
            // server.
            manager()->loadOlder(history);
            QVERIFY(settled(history));
            QCOMPARE(requestsOf(history), requests);
        }
    }

    // As the dialog list leaves a chat: its newest message known and registered, nothing listed.
    void aChatKnownByItsTopMessageLoadsItsNewestPart_data()
    {
        QTest::addColumn<bool>("topHeld");
        QTest::addColumn<QStringList>("requests");
        // The registered top message 50 counts as the first of the 40, so 39 are asked for before
        // it.
        QTest::newRow("top registered") << true << QStringList{"50 39"};
        // Message 50 is not held and must come with the answer. The start id itself is excluded,
        // so the request starts at 51. Both rows end with 11 to 50.
        QTest::newRow("top only named") << false << QStringList{"51 40"};
    }

    void aChatKnownByItsTopMessageLoadsItsNewestPart()
    {
        QFETCH(bool, topHeld);
        QFETCH(QStringList, requests);
        History* history = freshHistory(range(1, 50));
        if (topHeld) {
            receive(history, 50, false);
        }
        history->setTopMessage(50, 0);
        // Both directions are started in a row, yet the expected list holds a single request for
        // the two calls.
        manager()->loadNewer(history);
        manager()->loadOlder(history);
        QVERIFY(settled(history));
        QCOMPARE(requestsOf(history), requests);
        QCOMPARE(itemIds(history), range(11, 50));
        // State 1 means that the list reaches the newest message. The arrival of 51 below depends
        // on it.
        QCOMPARE(history->loadState(), 1);
        QCOMPARE(history->topMessageId(), 50);
        // What arrives now is listed.
        model()->addMessage(schemaMessage(51, AuthorId, history->peerId()), false);
        QCOMPARE(itemIds(history).last(), 51);
    }

    void newerSlices_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("held");
        QTest::addColumn<QList<qint32>>("served");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<qint32>("loadState");

        // The held ids 11 to 50 make a full slice of 40, so no request is needed. The server has
        // messages up to 60, so the state stays 0.
        QTest::newRow("forty held: nothing asked")
            << QList<qint32>{10} << range(11, 50) << range(1, 60) << QStringList{} << range(10, 50) << 0;
        // A negative count asks for messages after the start id. Two held messages leave 40 - 2 =
        // 38, and 13 to 20 are just 8 of them, which shows that the end was reached.
        QTest::newRow("the rest after the last held, to the end")
            << QList<qint32>{10} << QList<qint32>{11, 12} << range(1, 20) << QStringList{"12 -38"}
            << range(10, 20) << 1;
        // All 40 asked for arrive, 11 to 50, so there may be more and the state stays 0.
        QTest::newRow("a slice leaves the newest part unloaded")
            << QList<qint32>{10} << QList<qint32>{} << range(1, 100) << QStringList{"10 -40"} << range(10, 50)
            << 0;
        // Without a listed or known message there is no id to start after.
        QTest::newRow("nothing known: nothing asked")
            << QList<qint32>{} << QList<qint32>{} << range(1, 5) << QStringList{} << QList<qint32>{} << 0;
    }

    void newerSlices()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, held);
        QFETCH(QList<qint32>, served);
        QFETCH(QStringList, requests);
        QFETCH(QList<qint32>, items);
        QFETCH(qint32, loadState);

        History* history = freshHistory(served);
        prepare(history, listed, held);
        manager()->loadNewer(history);
        QVERIFY(settled(history));

        QCOMPARE(requestsOf(history), requests);
        QCOMPARE(itemIds(history), items);
        QCOMPARE(history->loadState(), loadState);
        // An empty history reports -1, since 0 is a valid message id.
        QCOMPARE(history->newestLoadedId(), items.isEmpty() ? -1 : items.last());

        // Once the newest part is loaded nothing more is asked for.
        if (loadState == 1) {
            manager()->loadNewer(history);
            QVERIFY(settled(history));
            QCOMPARE(requestsOf(history), requests);
        }
    }

    void aroundAMessage_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("held");
        QTest::addColumn<qint32>("messageId");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<bool>("warned");

        // A window is 40 messages on each side of the anchor plus the anchor, 81 in all. For 30 it
        // would begin at -10 and is moved to 0. The start id is excluded, so the request starts at
        // -1 and brings 0 to 80.
        QTest::newRow("near the start: the window starts at 0")
            << QList<qint32>{} << QList<qint32>{} << 30 << QStringList{"-1 -81"} << range(0, 80) << false;
        // The window around 100 is 60 to 140. The held run 60 to 70 covers 11 of the 81, so 70 are
        // asked for after id 70.
        QTest::newRow("the window goes on after the held run")
            << QList<qint32>{} << range(60, 70) << 100 << QStringList{"70 -70"} << range(60, 140) << false;
        // The listed 150 and 151 do not survive: the list is emptied with a warning and then holds
        // just 60 to 140, asked for after 59.
        QTest::newRow("a history with items is emptied first")
            << QList<qint32>{150, 151} << QList<qint32>{} << 100 << QStringList{"59 -81"} << range(60, 140)
            << true;
    }

    void aroundAMessage()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, held);
        QFETCH(qint32, messageId);
        QFETCH(QStringList, requests);
        QFETCH(QList<qint32>, items);
        QFETCH(bool, warned);

        History* history = freshHistory(range(0, 200));
        prepare(history, listed, held);
        // The capture has to exist before the load, because the warning is logged while
        // loadAround() runs.
        LogCapture log;
        manager()->loadAround(history, messageId);
        // A second window while the first one loads is not asked for.
        manager()->loadAround(history, messageId + 50);
        QVERIFY(settled(history));

        QCOMPARE(requestsOf(history), requests);
        QCOMPARE(itemIds(history), items);
        QCOMPARE(history->oldestLoadedId(), items.first());
        QCOMPARE(history->newestLoadedId(), items.last());
        // The anchor is still that of the first call. In the first row the second call named 80
        // and must not have replaced 30.
        QCOMPARE(history->aroundId(), messageId);
        // The server has messages up to 200, so a window in the middle does not reach the newest
        // part.
        QCOMPARE(history->loadState(), 0);
        QCOMPARE(log.contains("WARN", "histories::manager",
                              QStringLiteral("trying to load messages slice in non-empty history")),
                 warned);
    }

    void failedSlices_data()
    {
        QTest::addColumn<quint32>("errorTypeId");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<bool>("bothEndsLoaded");

        // Marking both ends as loaded keeps later loads from asking for a chat that no longer
        // exists.
        QTest::newRow("the chat is gone: nothing to load either way")
            << tl::TL_errorNotFoundConversation::TypeId << "Error::NotFoundConversation" << true;
        // Neither end is marked here, so a later load may ask again.
        QTest::newRow("another error leaves the history as it was")
            << tl::TL_errorNotFoundMessage::TypeId << "Error::NotFoundMessage" << false;
    }

    void failedSlices()
    {
        QFETCH(quint32, errorTypeId);
        QFETCH(QString, errorName);
        QFETCH(bool, bothEndsLoaded);

        History* history = freshHistory(range(1, 50));
        prepare(history, {10}, {});
        // Set before the load, so that the request started below is the one refused.
        m_store->fail(key(history), cvd::errorCodeForTypeId(errorTypeId));
        Recorder recorder(manager(), history);
        LogCapture log;
        manager()->loadNewer(history);
        QVERIFY(settled(history));

        // The load ends before the failure is told: a subscriber that hears "failed" already finds
        // the history idle.
        QCOMPARE(recorder.events, (QStringList{"loading", "idle", "failed"}));
        QCOMPARE(itemIds(history), QList<qint32>{10});
        QCOMPARE(history->isOldestLoaded(), bothEndsLoaded);
        QCOMPARE(history->loadState(), bothEndsLoaded ? 1 : 0);
        QVERIFY(log.contains("ERROR", "histories::manager", "TLPGetHistory " + errorName));
        // The manager does not ask again by itself.
        QCOMPARE(requestsOf(history).size(), 0);
    }

    void olderAnswersBringTheUnreadBar()
    {
        History* history = freshHistory(range(1, 60));
        prepare(history, {60}, {});
        // With the mark at 30 and message 60 as the oldest listed, the place of the unread bar is
        // not loaded yet. The answer brings 20 to 59, which reaches below the mark.
        history->markRead(30, true);
        QVERIFY(!history->isUnreadBarLoaded());
        Recorder recorder(manager(), history);
        manager()->loadOlder(history);
        QVERIFY(settled(history));

        QCOMPARE(requestsOf(history), QStringList{"60 40"});
        QVERIFY(history->isUnreadBarLoaded());
        // The bar is reported while the answer is being applied, before the history turns idle.
        QCOMPARE(recorder.events, (QStringList{"loading", "unread bar", "idle", "loaded"}));
    }

    void clearingAHistoryDropsItsRequest()
    {
        History* history = freshHistory(range(1, 50));
        Recorder recorder(manager(), history);
        manager()->loadOlder(history);
        QVERIFY(manager()->isLoading(history));
        history->clear();
        QVERIFY(!manager()->isLoading(history));
        QVERIFY(m_rig.waitFor(tl::messages::TLPGetHistory::TypeId, 1, 0) && m_rig.fence());

        QVERIFY(history->isEmpty());
        // Dropping the request is silent: no "idle" or "loaded" follows, and an answer that still
        // comes in lists nothing.
        QCOMPARE(recorder.events, QStringList{"loading"});
    }

    void aMissingMessageIsFetchedAgainAfterABackOff()
    {
        History* history = freshHistory(QList<qint32>{10});
        auto answer = tl::Ptr<tl::TL_messageReply>::create();
        answer->id = 20;
        answer->fromId = schemaSender(AuthorId);
        answer->toId = schemaPeer(history->peerId());
        answer->replyTo = 10;
        answer->message = schemaText(QString());
        // Message 10 is on the server but not registered here, so the reply has no target until
        // loadMessage() brings it.
        HistoryMessage* reply = model()->addMessage(answer, false);
        QVERIFY(reply->replyMessage() == nullptr);
        // The refusal applies to one request: the log at the end shows the second attempt being
        // served.
        m_store->fail(key(history), cvd::errorCodeForTypeId(tl::TL_errorBadRequestFloodWait20::TypeId));

        // Limits the counts below to what reaches the server from here on, leaving out earlier
        // cases.
        const int mark = m_rig.mark();
        manager()->loadMessage(history, 10);
        QVERIFY(m_rig.waitFor(tl::messages::TLPGetMessages::TypeId, 1, mark) && m_rig.fence());
        // A flood wait is not answered by asking again at once.
        QCOMPARE(m_rig.arrived(tl::messages::TLPGetMessages::TypeId, mark).size(), 1);
        QVERIFY(manager()->messageRetryTimer().isActive());
        // The flood wait of 20 seconds is set as 20000 milliseconds.
        QCOMPARE(manager()->messageRetryTimer().interval(), 20000);
        QTimer& retry = manager()->messageRetryTimer();
        // Stopping the timer and firing its signal by hand saves the test the 20 seconds and keeps
        // the real timeout from causing another request. QTimer::timeout is a private signal, so
        // it is invoked by name rather than emitted.
        retry.stop();
        QMetaObject::invokeMethod(&retry, "timeout");
        QVERIFY(QTest::qWaitFor([&] { return reply->replyMessage() != nullptr; }, ApiRig::WaitMs));

        QCOMPARE(reply->replyMessage(), history->cachedMessage(10));
        const QString prefix = QStringLiteral("messages %1 ").arg(key(history));
        QStringList asked;
        for (const QString& event : m_store->events()) {
            // Searches within the event and not just at its start, so that entries beginning with
            // "failed" are collected too.
            if (event.contains(prefix)) {
                asked.append(event);
            }
        }
        QCOMPARE(asked, (QStringList{"failed " + prefix + "10", prefix + "10"}));
        // The message was fetched for the reply and has no place in a loaded slice, so it goes to
        // the registry and not to the list.
        QVERIFY(!history->items().contains(history->cachedMessage(10)));
    }

    // Last: the context's registry is reset.
    void clearingTheContextDropsEveryRequest()
    {
        History* history = freshHistory(range(1, 50));
        Recorder recorder(manager(), history);
        const int mark = m_rig.mark();
        manager()->loadOlder(history);
        // Makes sure that there is a pending request to drop. Without it the check after the clear
        // would prove nothing.
        QVERIFY(manager()->isLoading(history));
        context()->clear();
        QVERIFY(!manager()->isLoading(history));
        QVERIFY(m_rig.fence());
        // The request may have left before the clear; nothing goes after it.
        QVERIFY(m_rig.arrived(tl::messages::TLPGetHistory::TypeId, mark).size() <= 1);
        // As with clearing one history, subscribers hear nothing about the dropped request.
        QCOMPARE(recorder.events, QStringList{"loading"});
    }
};

QTEST_MAIN(TestHistoriesManager)
#include "tst_historiesmanager.moc"
