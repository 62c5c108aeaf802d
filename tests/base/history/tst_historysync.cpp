/*
 * Drives one client session against a loopback server and checks both ends: what the client's
 * history model shows and which requests the server's store recorded. A case makes a chat of its
 * own, calls the histories manager or the history, waits until the expected updates have arrived,
 * then compares the recorded events and the client's state. The rig, the store and a hand-set
 * clock live for the whole run, so cases keep apart by using a new friend id each time. To show
 * that something was not sent, a case completes a later exchange first and only then looks at the
 * events.
 */
#include "base/api/apiui.h"
#include "base/context/contextcontroller.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/historiesmanagersubscriber.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/errorregistry.h"
#include "devserver/dialogs/historystore.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tests/base/updates/userstreamrig.h"
#include "tests/support/logcapture.h"
#include "tl/generated/conversation.h"
#include "tl/generated/reactions.h"

#include <QtTest>

using namespace cvd::base;
using cvd::devserver::HistoryStore;

namespace {

// The boxes the manager shows.
class BoxRecorder : public ApiUi
{
public:
    // Both kinds of box land in one list and the second argument is dropped, so comparing the
    // whole list also catches a surplus box of either kind.
    void showMessage(const QString& text, const QString&) override { boxes.append(text); }
    void showErrorMessage(const QString& text, const QString&) override { boxes.append(text); }
    void showPeerInfo(CVPeerData*) override {}
    void showPeerHistory(CVPeerData*) override {}
    void showJoinAnonymousChat(anonymous::CVAnonymousChat*) override {}
    void showAddChannelMembers(CVChannel*) override {}
    void confirmLeaveOrganization(bool, const QString&) override {}
    void askTwoAuthPassword(std::function<void(const QString&)>) override {}

    QStringList boxes;
};

// The media pages the manager reports.
class MediaRecorder : public HistoriesManagerSubscriber
{
public:
    explicit MediaRecorder(HistoriesManager* manager)
        : m_manager(manager)
    {
        // The manager is handed a plain pointer to this object. The destructor takes it back, so a
        // check that fails and returns early from a case leaves no subscription to a destroyed
        // recorder.
        m_manager->addSubscriber(this);
    }
    ~MediaRecorder() override { m_manager->removeSubscriber(this); }

    void onHistoryLoaded(History*) override {}
    void onHistoryLoadFailed(History*) override {}
    void onUnreadBarLoaded(History*) override {}
    void onLoadingChanged(History*) override {}
    // One entry is added for each report, whatever the chat, so the cases wait on the size of the
    // list. A recorder has to exist before the load it is meant to count.
    void onMediaLoaded(History*, SharedMediaType type) override { pages.append(type); }

    QList<SharedMediaType> pages;

private:
    HistoriesManager* m_manager;
};

// The cases look only at the kind of media this makes, not at the coordinates.
tl::Ptr<tl::TLMessageMedia> geoPoint()
{
    auto point = tl::Ptr<tl::TL_geoPoint>::create();
    point->latitude = 52.5;
    point->longitude = 13.4;
    auto media = tl::Ptr<tl::TL_messageMediaGeo>::create();
    media->geo = point;
    return media;
}

tl::Ptr<tl::TLMessageMedia> contact()
{
    auto media = tl::Ptr<tl::TL_messageMediaContact>::create();
    media->firstName = "Ann";
    media->lastName = "Lee";
    return media;
}

tl::Ptr<tl::TLMessageMedia> video()
{
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = 4000;
    // The document type below is the plain file one, so the mime type is what marks this as a
    // video. The document id is the same in each call, while the media slots are keyed by message
    // id: messages 1 and 3 can both carry this video and both be listed.
    document->mimeType = "video/mp4";
    document->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    document->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
    media->document = document;
    return media;
}

tl::Ptr<tl::reactions::TLMessageReactions> thumbs(qint32 count)
{
    auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
    // These bytes have to equal the ones the reaction case sends later. The account's reaction
    // then joins this counter instead of opening a second one.
    emoji->emoticon = QString::fromUtf8("\xF0\x9F\x91\x8D");
    auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
    counter->reaction = emoji;
    counter->count = count;
    counter->chosenAt = tl::Ptr<tl::TL_realDateTime>::create();
    auto list = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    list->reactionCounters.append(counter);
    return list;
}

// Both ends are included: range(40, 60) gives 21 ids in ascending order. A last id below the first
// gives an empty list.
QList<qint32> range(qint32 first, qint32 last)
{
    QList<qint32> ids;
    for (qint32 id = first; id <= last; ++id) {
        ids.append(id);
    }
    return ids;
}

} // namespace

// Read marks, drafts, shared media, deletion, hiding and reactions against the loopback back end,
// with the updates it pushes to every session of the account, this one included.
class TestHistorySync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UserStreamRig> m_rig;
    // Declared after the rig, whose fixtures and update streams it is given, so it is also
    // destroyed before the rig.
    std::unique_ptr<HistoryStore> m_store;
    qint32 m_nextFriend = 100;
    // The manager's clock in milliseconds, moved only by the cases. It carries over from case to
    // case, and the read cases use rising times: from 0, from 2000 and from 5000.
    qint64 m_ms = 0;

    ContextModel* model() const { return m_rig->model(); }
    HistoriesManager* manager() const { return m_rig->context()->historiesManager(); }
    // The store files messages, failures and read marks under this name, and eventsOf searches the
    // events for it. Only the id is used, which is enough because all chats here are with users.
    static QString key(const History* history) { return QStringLiteral("user %1").arg(history->peerId().id); }

    // A chat with a friend of its own for each case: the friend's messages with the ids, as the
    // server holds them and, when listed, as the client lists them.
    History* freshChat(const QList<qint32>& ids, bool listed,
                       const std::function<void(tl::TL_message&)>& shape = {})
    {
        // Ids start at 100 and are never reused, so events and failures left by one case can't
        // show up in another.
        const qint32 friendId = m_nextFriend++;
        model()->addUser(schemaUser(friendId), true);
        History* history = model()->history(PeerId(PeerId::User, friendId), true);
        history->addToDialogs();
        QList<HistoryMessage*> slice;
        for (qint32 id : ids) {
            auto message = schemaMessage(id, friendId, PeerId(PeerId::User, UserStreamRig::SelfId),
                                         QStringLiteral("text %1").arg(id));
            // Unread on arrival, so that an unread count of zero after a read mark means
            // something.
            message->isUnread = true;
            if (shape) {
                // Applied before the message goes to the store and the model, so the server and
                // the client see the same media or reactions. A default-constructed function tests
                // false and is skipped.
                shape(*message);
            }
            m_store->add(key(history), message);
            if (listed) {
                // Ids come in ascending and are prepended, so the slice runs newest first: 1, 2, 3
                // becomes 3, 2, 1. Unlisted messages never reach the model here, and the slice
                // stays empty; the client can only learn of them by asking the server.
                slice.prepend(model()->addMessage(message, true));
            }
        }
        history->appendItems(slice);
        return history;
    }

    // The store's events of the chat, without its name.
    QStringList eventsOf(const History* history) const
    {
        QStringList found;
        const QString name = key(history);
        for (QString event : m_store->events()) {
            // This is a substring test, so "user 100" would also match "user 1000". It tells chats
            // apart as long as the ids keep three digits, which leaves room for 900 chats in a
            // run.
            if (event.contains(name)) {
                found.append(event.remove(name + QLatin1Char(' ')));
            }
        }
        return found;
    }

    // A request sent now arrives after everything sent before it, and its answer after theirs.
    bool fenceUpdates(qint32 seq) { return m_rig->inStep(seq); }
    // Read this before the action under test. Each update expected from the server raises it by
    // one, so the cases wait for before + 1, before + 2 and so on.
    qint32 seq() const { return m_rig->streams()->seq(cvd::devserver::UpdateStreams::User); }

    void tickReads(qint64 ms)
    {
        // The clock is set first because the handler run by the signal reads it. Emitting the
        // signal by hand spares the real wait and doesn't stop the timer, so a later isActive()
        // shows what the manager itself decided.
        m_ms = ms;
        QMetaObject::invokeMethod(&manager()->readTimer(), "timeout");
    }

    // Marks a chat of its own read at the time given, quiet long enough by the next tick, and waits
    // for the server's update: what was sent before has been answered by then.
    bool readAnotherChat(qint64 ms)
    {
        // The other chat serves as a barrier. Its time must be late enough that a mark still
        // waiting for the chat under test would be due at the same tick; such a mark would then
        // show up as an event, or keep the timer active.
        History* other = freshChat({1}, true);
        const qint32 before = seq();
        m_ms = ms;
        manager()->markRead(other, 1);
        tickReads(ms + ReadWaitMs);
        return fenceUpdates(before + 1) && !manager()->readTimer().isActive();
    }

    // The quiet time has to be exceeded, not just reached, hence the extra millisecond. The first
    // read case pins that edge with its ticks at 700 and 701.
    static constexpr qint64 ReadWaitMs = HistoriesManager::ReadQuietMs + 1;

private slots:
    void initTestCase()
    {
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        m_store = std::make_unique<HistoryStore>(m_rig->fixtures());
        m_store->setUpdates(m_rig->streams());
        // Installed before any case runs, so quiet times are measured on m_ms and not on real
        // time. The lambda reads the member at each call, so setting m_ms is enough to move the
        // clock.
        manager()->setElapsedMs([this] { return m_ms; });
    }

    void cleanupTestCase()
    {
        // The store works with the rig's fixtures and streams, so it has to go first.
        m_store.reset();
        m_rig.reset();
    }

    void readMarksGoOutOnceTheChatIsQuiet()
    {
        History* history = freshChat(range(40, 60), true);
        const qint32 before = seq();
        m_ms = 0;
        manager()->markRead(history, 50);
        // The second mark restarts the wait. At 700 the chat has been quiet for 400 ms since this
        // mark and nothing may go out yet; at 701 it has been 401 ms and the request is due.
        // Counted from the first mark at 0, it would have gone out by 700.
        m_ms = 300;
        manager()->markRead(history, 60);
        QCOMPARE(history->readUntil(), 60);
        QVERIFY(manager()->readTimer().isActive());
        tickReads(700);
        QVERIFY(eventsOf(history).isEmpty());
        tickReads(701);
        QVERIFY(!manager()->readTimer().isActive());
        // One request with the last mark; every session hears the account read the chat.
        QVERIFY(fenceUpdates(before + 1));
        QCOMPARE(eventsOf(history), QStringList{"read 60"});
        QCOMPARE(m_store->readMark(key(history)), 60);
        QCOMPARE(history->serverReadUntil(true), 60);
        QCOMPARE(history->unreadCount(), 0);

        // Nothing ahead of the server's mark: nothing is sent.
        manager()->markRead(history, 55);
        manager()->sendReadHistory(history);
        // The store's list could look unchanged merely because a request is still on its way.
        // Completing another chat's read first rules that out.
        QVERIFY(readAnotherChat(1200));
        QCOMPARE(eventsOf(history), QStringList{"read 60"});
    }

    void clearingAChatDropsItsWaitingMark()
    {
        History* history = freshChat(range(1, 5), true);
        m_ms = 2000;
        manager()->markRead(history, 5);
        // The mark set at 2000 is still waiting here. Had it survived, the tick after 3000 would
        // send "read 5" along with the other chat's mark.
        manager()->onHistoryCleared(history);
        QVERIFY(readAnotherChat(3000));
        QVERIFY(eventsOf(history).isEmpty());
    }

    void aChatNotAmongTheDialogsKeepsItsMark()
    {
        const qint32 friendId = m_nextFriend++;
        model()->addUser(schemaUser(friendId), true);
        // freshChat can't be used here, as it adds its chat to the dialogs.
        History* history = model()->history(PeerId(PeerId::User, friendId), true);
        // Only loaded, as a chat read without being listed: an arriving message would list it.
        history->appendMessages({schemaMessage(1, friendId, PeerId(PeerId::User, UserStreamRig::SelfId))});
        QVERIFY(!history->isInDialogs());
        m_ms = 5000;
        manager()->markRead(history, 1);
        // Neither the mark nor this delete may reach the server for an unlisted chat, so the event
        // list has to stay empty. The mark still holds locally, as readUntil shows.
        manager()->deleteMessages(history, {history->cachedMessage(1)}, true);
        QVERIFY(readAnotherChat(6000));
        QVERIFY(eventsOf(history).isEmpty());
        QCOMPARE(history->readUntil(), 1);
    }

    void draftsAreSavedAndReachEverySession()
    {
        History* history = freshChat(range(1, 3), true);
        const qint32 before = seq();
        history->setDraft(std::make_unique<Draft>(Draft::Message, QStringLiteral("see you"), 100));
        manager()->saveDraft(history);
        QVERIFY(fenceUpdates(before + 1));
        QCOMPARE(eventsOf(history), QStringList{"draft 0xebb77107"});
        QVERIFY(history->cloudDraft() != nullptr);
        QCOMPARE(history->cloudDraft()->text(), QStringLiteral("see you"));
        QVERIFY(history->isDraftSynced());

        auto reply = std::make_unique<Draft>(Draft::Reply, QStringLiteral("yes"), 101);
        // The target is set before the draft is moved into the history, since the local pointer is
        // null afterwards. Further down, the target that comes back is compared by pointer: it
        // must be the cached message 2 itself, not a copy.
        reply->setTarget(history->cachedMessage(2));
        history->setDraft(std::move(reply));
        manager()->saveDraft(history);
        QVERIFY(fenceUpdates(before + 2));
        QCOMPARE(history->cloudDraft()->kind(), Draft::Reply);
        QCOMPARE(history->cloudDraft()->target(), history->cachedMessage(2));

        // Without a local draft the empty one is saved, and the saved draft goes.
        history->setDraft(nullptr);
        manager()->saveDraft(history);
        QVERIFY(fenceUpdates(before + 3));
        QCOMPARE(eventsOf(history).last(), QStringLiteral("draft 0x093cfc2c"));
        QCOMPARE(history->cloudDraft(), nullptr);
    }

    void anEditedDraftIsSyncedOnce()
    {
        History* history = freshChat({1}, true);
        const qint32 before = seq();
        history->setDraftText(QStringLiteral("later"));
        history->syncDraft();
        QVERIFY(fenceUpdates(before + 1));
        QCOMPARE(history->cloudDraft()->text(), QStringLiteral("later"));
        // In step with the server: nothing to save.
        history->syncDraft();
        // Clearing the text makes the draft differ from the saved one again, so this sync does
        // send. Three syncs thus leave two events, one for the text and one for the empty draft.
        history->setDraftText(QString());
        history->syncDraft();
        QVERIFY(fenceUpdates(before + 2));
        QCOMPARE(eventsOf(history), (QStringList{"draft 0xebb77107", "draft 0x093cfc2c"}));
        QCOMPARE(history->cloudDraft(), nullptr);
    }

    void sharedMediaComesPageByPage()
    {
        History* history = freshChat(range(1, 25), false, [](tl::TL_message& message) {
            // Messages 1 to 20 carry a location and 21 to 25 a contact. With pages of 15,
            // locations need two requests and contacts one.
            message.media = message.id.value <= 20 ? geoPoint() : contact();
        });
        MediaRecorder recorder(manager());
        manager()->loadMedia(history, SharedMediaType::GeoPoints);
        // One page per chat and kind at a time; another kind goes at once.
        manager()->loadMedia(history, SharedMediaType::GeoPoints);
        manager()->loadMedia(history, SharedMediaType::Contacts);
        QVERIFY(QTest::qWaitFor([&] { return recorder.pages.size() == 2; }, UserStreamRig::WaitMs));
        // The first page holds the newest 15 of the 20 locations, ids 6 to 20. It is full, so
        // older ones may follow. The 5 contacts don't fill a page, which completes that kind.
        QCOMPARE(history->oldestMediaId(SharedMediaType::GeoPoints), 6);
        QCOMPARE(history->mediaCount(SharedMediaType::GeoPoints), qint64(15));
        QVERIFY(!history->isMediaComplete(SharedMediaType::GeoPoints));
        QCOMPARE(history->mediaSlot(SharedMediaType::Contacts).keys(), range(21, 25));
        QVERIFY(history->isMediaComplete(SharedMediaType::Contacts));
        // The pages are registered, not listed.
        QVERIFY(history->isEmpty());

        // Continues below the oldest id known, 6, and brings ids 1 to 5. That is fewer than 15, so
        // the kind is now complete and further loads have nothing to ask for.
        manager()->loadMedia(history, SharedMediaType::GeoPoints);
        QVERIFY(QTest::qWaitFor([&] { return recorder.pages.size() == 3; }, UserStreamRig::WaitMs));
        QCOMPARE(history->mediaSlot(SharedMediaType::GeoPoints).keys(), range(1, 20));
        QVERIFY(history->isMediaComplete(SharedMediaType::GeoPoints));
        manager()->loadMedia(history, SharedMediaType::GeoPoints);
        manager()->loadMedia(history, SharedMediaType::Contacts);
        QCOMPARE(eventsOf(history),
                 (QStringList{"media 0x4074e29e 0 15", "media 0x18b3b098 0 15", "media 0x4074e29e 6 15"}));
        QCOMPARE(history->nextMediaId(SharedMediaType::GeoPoints, 7), 8);
        // Nothing is older than 1, which gives -1. An id beyond the newest, such as 99, doesn't
        // need to be in the slot and leads to the newest, 20.
        QCOMPARE(history->previousMediaId(SharedMediaType::GeoPoints, 1), -1);
        QCOMPARE(history->nextMediaId(SharedMediaType::GeoPoints, 99), 20);
    }

    // A chat's videos are in its photo list as well as in its files, as the server lists them:
    // those its history brings and those of a page of older photos alike.
    void videosAreInThePhotoList()
    {
        History* listed = freshChat({1, 2}, true, [](tl::TL_message& message) {
            message.media = message.id.value == 1 ? geoPoint() : video();
        });
        QCOMPARE(listed->mediaSlot(SharedMediaType::Photos).keys(), QList<qint32>{2});
        QCOMPARE(listed->mediaSlot(SharedMediaType::Files).keys(), QList<qint32>{2});

        History* paged = freshChat({1, 2, 3}, false, [](tl::TL_message& message) {
            message.media = message.id.value == 2 ? geoPoint() : video();
        });
        MediaRecorder recorder(manager());
        manager()->loadMedia(paged, SharedMediaType::Photos);
        QVERIFY(QTest::qWaitFor([&] { return recorder.pages.size() == 1; }, UserStreamRig::WaitMs));
        // Only photos were asked for, yet the page fills the file slot too. Message 2 has a
        // location, is not part of the page and stays unknown to the client.
        QCOMPARE(paged->mediaSlot(SharedMediaType::Photos).keys(), (QList<qint32>{1, 3}));
        QCOMPARE(paged->mediaSlot(SharedMediaType::Files).keys(), (QList<qint32>{1, 3}));
        QVERIFY(paged->mediaSlot(SharedMediaType::GeoPoints).isEmpty());
        QVERIFY(paged->isMediaComplete(SharedMediaType::Photos));
    }

    void mediaRetriesBackOffAndEnd()
    {
        History* history = freshChat({1}, false, [](tl::TL_message& message) { message.media = geoPoint(); });
        // The store has to go on failing for this chat through all four rounds of the loop; a
        // success in between would end the retries early.
        m_store->fail(key(history), cvd::errorCodeForTypeId(tl::TL_errorBadRequestFloodWait20::TypeId), 10);
        QTimer& retry = manager()->mediaRetryTimer();
        for (int failure = 1; failure <= 4; ++failure) {
            if (failure == 1) {
                manager()->loadMedia(history, SharedMediaType::GeoPoints);
            } else {
                // Emitting the signal doesn't stop the timer. Without this stop, isActive() after
                // the fourth failure could still report the wait set by the third.
                retry.stop();
                QMetaObject::invokeMethod(&retry, "timeout");
            }
            QVERIFY(QTest::qWaitFor(
                [&] { return !manager()->isLoadingMedia(history, SharedMediaType::GeoPoints); },
                UserStreamRig::WaitMs));
            // A flood wait is never answered at once; after three tries the page is given up.
            QCOMPARE(retry.isActive(), failure < 4);
            if (failure < 4) {
                // The error asks for 20 seconds and the interval is in milliseconds, so the retry
                // may come later than 20000 but not sooner.
                QVERIFY(retry.interval() >= 20000);
            }
        }
        // The first request and three retries make four events.
        QCOMPARE(eventsOf(history).size(), 4);
        QVERIFY(!history->isMediaComplete(SharedMediaType::GeoPoints));
    }

    void deletingAndHidingWaitForTheServersUpdate_data()
    {
        QTest::addColumn<bool>("forOthers");
        QTest::addColumn<QString>("event");
        QTest::newRow("for everyone") << true << "delete";
        QTest::newRow("for the user") << false << "hide";
    }

    void deletingAndHidingWaitForTheServersUpdate()
    {
        QFETCH(bool, forOthers);
        QFETCH(QString, event);
        History* history = freshChat(range(1, 4), true);
        HistoryMessage* second = history->cachedMessage(2);
        HistoryMessage* third = history->cachedMessage(3);
        const qint32 before = seq();
        manager()->deleteMessages(history, {second}, forOthers);
        // Checked before the event loop runs again: the call alone must not mark the message
        // deleted. That happens once the server's update has come in.
        QVERIFY(!second->isDeleted());
        QVERIFY(fenceUpdates(before + 1));
        QCOMPARE(eventsOf(history), QStringList{event + " 2"});
        QVERIFY(!m_store->holds(key(history), 2));
        QVERIFY(second->isDeleted());
        QVERIFY(!third->isDeleted());

        // An empty set sends nothing.
        manager()->deleteMessages(history, {}, forOthers);
        manager()->deleteMessages(history, {third}, forOthers);
        QVERIFY(fenceUpdates(before + 2));
        // Requests are recorded in order, so one sent for the empty set would stand between these
        // two events.
        QCOMPARE(eventsOf(history), (QStringList{event + " 2", event + " 3"}));
    }

    void aRefusedDeleteSaysSo_data()
    {
        QTest::addColumn<QList<qint32>>("ids");
        QTest::addColumn<QString>("box");
        QTest::newRow("one message") << QList<qint32>{1} << "Message wasn't deleted due to a limitation";
        QTest::newRow("several")
            << QList<qint32>{1, 2, 3}
            << QString::fromUtf8("Some of the messages weren\xE2\x80\x99t deleted due to a limitation");
    }

    void aRefusedDeleteSaysSo()
    {
        QFETCH(QList<qint32>, ids);
        QFETCH(QString, box);
        History* history = freshChat(range(1, 3), true);
        QSet<HistoryMessage*> messages;
        for (qint32 id : ids) {
            messages.insert(history->cachedMessage(id));
        }
        BoxRecorder ui;
        ApiUi::setInstance(&ui);
        m_store->fail(key(history), cvd::errorCodeForTypeId(tl::TL_errorForbiddenActionForMessages::TypeId));
        // Capturing starts before the delete, so the line logged when the refusal arrives is
        // included.
        LogCapture log;
        manager()->deleteMessages(history, messages, true);
        QVERIFY(QTest::qWaitFor([&] { return !ui.boxes.isEmpty(); }, UserStreamRig::WaitMs));
        ApiUi::setInstance(nullptr);
        QCOMPARE(ui.boxes, QStringList{box});
        QVERIFY(log.contains("ERROR", "histories::manager",
                             "TLPDeleteMessages Error::ForbiddenActionForMessages"));
        // Message 1 is in the set in both rows, so its presence shows that the refusal removed
        // nothing.
        QVERIFY(m_store->holds(key(history), 1));
    }

    void reactionsOfIncomingMessagesAreLoaded()
    {
        History* history = freshChat(
            range(1, 3), true, [](tl::TL_message& message) { message.reactions = thumbs(message.id.value); });
        HistoryMessage* first = history->cachedMessage(1);
        HistoryMessage* second = history->cachedMessage(2);
        HistoryMessage* own = history->cachedMessage(3);
        // Only the client's copy becomes outgoing. The server still has reactions for message 3,
        // so a missing "reactions 3" event means the manager left the message out of its request.
        own->setOut(true);
        // Emptying the client's copies makes sure that reactions seen later came from the server.
        // The call returns true because there was something to remove.
        QVERIFY(first->setReactions({}));
        QVERIFY(second->setReactions({}));
        manager()->loadReactions(history, {first, own});
        // A newer set replaces the pending request.
        manager()->loadReactions(history, {second, own});
        QVERIFY(manager()->isLoadingReactions(history));
        QVERIFY(QTest::qWaitFor([&] { return !second->reactions().isEmpty(); }, UserStreamRig::WaitMs));
        QVERIFY(!manager()->isLoadingReactions(history));
        // Each message was given as many thumbs as its id, so message 2 comes back with 2.
        QCOMPARE(second->reactions().first().count(), 2);
        QVERIFY(eventsOf(history).contains("reactions 2"));
        QVERIFY(!eventsOf(history).contains("reactions 3"));

        // The account's own reaction is counted in: the server's answer and its update agree.
        const qint32 before = seq();
        m_rig->context()->controller()->sendReaction(history->peerId(), 1,
                                                     QString::fromUtf8("\xF0\x9F\x91\x8D"));
        QVERIFY(fenceUpdates(before + 1));
        QCOMPARE(eventsOf(history).last(), QString::fromUtf8("react 1 \xF0\x9F\x91\x8D"));
        QCOMPARE(first->reactions().size(), 1);
        // The server held one thumb for message 1 and the account's own makes 2. Loading the
        // reactions again below must give 2 as well; a 3 would mean the own reaction was counted
        // twice.
        QCOMPARE(first->reactions().first().count(), 2);
        QVERIFY(first->reactions().first().isChosen());
        manager()->loadReactions(history, {first});
        QVERIFY(
            QTest::qWaitFor([&] { return !manager()->isLoadingReactions(history); }, UserStreamRig::WaitMs));
        QCOMPARE(first->reactions().first().count(), 2);
        QVERIFY(first->reactions().first().isChosen());

        // Only outgoing messages: nothing asked, and a pending request is dropped.
        manager()->loadReactions(history, {first});
        manager()->loadReactions(history, {own});
        QVERIFY(!manager()->isLoadingReactions(history));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestHistorySync)
#include "tst_historysync.moc"
