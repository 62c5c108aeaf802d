/*
 * Drives a client through a test rig: a case builds schema updates by hand, pushes them, and
 * compares the model, the chats list, the notifications, the receipts and the log with what it
 * expects. The rig, the flag recorder and the friend's history are set up afresh before each test
 * row and torn down after it, so rows share no state. Model state is mostly read right after a
 * push, while peer notifications, list order and receipts are awaited with the QTRY macros because
 * they may need the event loop. Where a case looks at recorded flags or changed items, it
 * generally empties the recorder before the push it is about, so leftovers from the setup can't
 * satisfy the check.
 */
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/forwardmessagescallback.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/errorregistry.h"
#include "models/dialogsroles.h"
#include "models/modeldialogsproxy.h"
#include "peerflags.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tests/support/logcapture.h"
#include "tl/generated/reactions.h"
#include "userstreamrig.h"

#include <QtTest>

using namespace cvd::base;

namespace {

// The ids 5, 6, 8 and 9 differ across the peer kinds on purpose of the helpers below: listedPeers
// and the flag recorder are read by bare id, where a user and a chat with the same number would
// look alike.
constexpr qint32 Friend = 5;
const PeerId FriendPeer(PeerId::User, Friend);
const PeerId OtherFriendPeer(PeerId::User, 6);
const PeerId ChatPeer(PeerId::Chat, 8);
const PeerId ChannelPeer(PeerId::Channel, 9);

// The random id ties a pushed message to one sent from here. It stays 0 for messages that answer
// no local send, and the confirmation cases pass the id taken from sentMessagesOf.
tl::Ptr<tl::updates::TLUserUpdate> newMessage(const tl::Ptr<tl::TLMessage>& message, qint64 randomId = 0)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
    update->message = message;
    update->randomId = randomId;
    return update;
}

// A message of the friend to the account, unread unless said.
tl::Ptr<tl::TL_message> incoming(qint32 id, bool unread = true)
{
    // The text is derived from the id, so 41 gives "text 41"; clearsAHistoryUpToAnId relies on
    // that to tell which messages are still listed.
    auto m = schemaMessage(id, Friend, PeerId(PeerId::User, UserStreamRig::SelfId),
                           QStringLiteral("text %1").arg(id));
    m->isUnread = unread;
    return m;
}

// Counters are appended in the order given, without sorting, so a caller can send equal counts in
// another order and see whether that passes for a change.
tl::Ptr<tl::reactions::TLMessageReactions> reactions(const QList<QPair<QString, qint32>>& counts)
{
    auto list = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    for (const auto& [emoticon, count] : counts) {
        auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
        emoji->emoticon = emoticon;
        auto counter = tl::Ptr<tl::reactions::TL_reactionCounter>::create();
        counter->reaction = emoji;
        counter->count = count;
        counter->chosenAt = tl::Ptr<tl::TL_realDateTime>::create();
        list->reactionCounters.append(counter);
    }
    return list;
}

// The chats a chats list shows, top first.
QList<qint64> listedPeers(const QAbstractItemModel& chats)
{
    QList<qint64> ids;
    for (int row = 0; row < chats.rowCount(); ++row) {
        // Only the numeric id is kept and the peer kind is dropped, so the result is clear only
        // while the listed peers have different ids.
        ids.append(chats.index(row, 0).data(cvd::DialogsRoles::PeerIdRole).value<PeerId>().id);
    }
    return ids;
}

QStringList texts(const History* history)
{
    QStringList result;
    for (const HistoryItem* item : history->items()) {
        // The cast is unchecked, so the history must hold nothing but messages when this is
        // called; an item of another type would be read as the wrong class.
        result.append(static_cast<const HistoryMessage*>(item)->text());
    }
    return result;
}

// Whether the message's chat heard of its messages while the message had failed.
class FailureHeard final : public ContextMember
{
public:
    // The message is kept as a plain pointer and read on each notification, so it has to outlive
    // the listener. Construct the listener before the event loop runs again, or the notification
    // may already have gone by.
    FailureHeard(Context* context, const HistoryMessage* message)
        : ContextMember(context)
        , m_message(message)
    {}

    void onPeerUpdated(CVPeerData* peer, quint32 flags) override
    {
        // The failed state is sampled at the moment of the notification and the result latches. A
        // Messages notification sent before the message was marked as failed doesn't count, and a
        // later one can't reset a hit.
        heard = heard || (peer != nullptr && peer->peerId() == m_message->peerId() &&
                          (flags & PeerChange::Messages) != 0 && m_message->isFailed());
    }

    bool heard = false;

private:
    const HistoryMessage* m_message;
};

} // namespace

// QTest columns and QFETCH carry the update as a QVariant, which needs the pointer type declared
// to the meta-type system. The macro specializes a template, so it stands at global scope outside
// the unnamed namespace.
Q_DECLARE_METATYPE(tl::Ptr<tl::updates::TLUserUpdate>)

// New, confirmed, edited, read and deleted messages, reactions, drafts and deleted conversations
// as the server pushes them to a signed-in client.
class TestMessageUpdates : public QObject
{
    Q_OBJECT

private:
    // The rig owns the context that the flag recorder is built on. Declared in this order, the
    // recorder also goes first if the members are destroyed without cleanup.
    std::unique_ptr<UserStreamRig> m_rig;
    std::unique_ptr<PeerFlags> m_flags;

    ContextModel* model() const { return m_rig->model(); }
    History* friendHistory() const { return model()->history(FriendPeer, true); }

    // Updates handed over in one call travel together, which confirmsReceiptOncePerPeer depends
    // on. The result must be checked, as a QVERIFY around the call does, or a failed push would
    // show up later as a puzzling model mismatch.
    bool push(const QList<tl::Ptr<tl::updates::TLUserUpdate>>& updates) { return m_rig->push(updates); }

private slots:
    // QTest calls this before every test function and again for every data row. The intervals are
    // set before the rig is created, so that it starts with them already in place.
    void init()
    {
        cvd::base::UpdatesIntervals intervals;
        intervals.gapMs = 1000;
        cvd::base::UpdatesIntervals::set(intervals);
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        m_flags = std::make_unique<PeerFlags>(m_rig->context());
        model()->addUser(schemaUser(Friend), true);
        model()->addUser(schemaUser(qint32(OtherFriendPeer.id)), true);
        // The chat and the channel are known as peers but get no history here.
        // reportsWhatIsMissing needs exactly that difference: chat 8 is found without a history,
        // while chat 77 isn't found at all.
        model()->peerOrCreate(ChatPeer);
        model()->peerOrCreate(ChannelPeer);
        // The friend's chat shows its newest part, so the messages that arrive are listed.
        friendHistory()->setLoadState(1);
    }

    void cleanup()
    {
        // The recorder is attached to the rig's context, so it has to go before the rig does.
        m_flags.reset();
        m_rig.reset();
        // The intervals are set through a static call and would outlive the rig, so the defaults
        // are put back for whatever runs next.
        cvd::base::UpdatesIntervals::set(cvd::base::UpdatesIntervals());
    }

    // The rows cover the ways a sent message can meet its server copy. The two switches are never
    // on together: a kept id means the server's copy has the very key the local message already
    // holds.
    void confirmsASentMessageUnderItsServerKey_data()
    {
        QTest::addColumn<bool>("serverCopyFirst");
        QTest::addColumn<bool>("keepsLocalId");
        QTest::newRow("the local copy is re-keyed") << false << false;
        QTest::newRow("the server's copy came first") << true << false;
        QTest::newRow("the server keeps the local id") << false << true;
    }

    void confirmsASentMessageUnderItsServerKey()
    {
        QFETCH(bool, serverCopyFirst);
        QFETCH(bool, keepsLocalId);
        // The request is answered with a bare void, so the server's id reaches the client only
        // through the update pushed further down.
        m_rig->fixtures()->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        QVERIFY(m_rig->context()->controller()->sendMessage(FriendPeer, QStringLiteral("hello"), {}, {}));
        const QList<SentMessage> sent = model()->sentMessagesOf(FriendPeer);
        QCOMPARE(sent.size(), 1);
        HistoryMessage* local = sent.first().message;
        // The id and the date are copied before the confirmation, because it may re-key this
        // object or leave another one in its place. Afterwards the pointer serves only for an
        // identity comparison.
        const qint32 localId = local->id();
        const qint32 localDate = local->date();
        const qint32 serverId = keepsLocalId ? localId : 40;

        auto confirmed = schemaMessage(serverId, UserStreamRig::SelfId, FriendPeer, QStringLiteral("hello"));
        confirmed->isOutgoing = true;
        if (serverCopyFirst) {
            // Puts the server's copy into the model under id 40 before the confirmation, so the
            // update finds two objects for one message and has to end with one.
            model()->addMessage(confirmed, false);
        }
        // Lets notifications still queued from the send arrive and then drops them. Without this
        // the Messages flag awaited below could come from the send instead of the confirmation.
        QCoreApplication::processEvents();
        m_flags->flags.clear();
        QVERIFY(push({newMessage(confirmed, qint64(sent.first().randomId))}));
        // The chats list hears of it: its row shows the message sent, no longer pending, though
        // the server's date is older than the local one.
        QVERIFY(confirmed->date < localDate);
        QTRY_VERIFY((m_flags->flags.value(Friend) & PeerChange::Messages) != 0);

        History* history = friendHistory();
        // One item must remain whichever copy came first; two would show the user the same message
        // twice.
        QCOMPARE(history->items().size(), 1);
        HistoryMessage* registered = model()->message(MessageKey{FriendPeer, serverId});
        QVERIFY(registered != nullptr);
        QCOMPARE(history->items().first(), registered);
        QCOMPARE(history->lastMessage(), registered);
        QCOMPARE(registered->text(), QStringLiteral("hello"));
        // The pending entry has to be gone from both lookups, by random id and by peer, or the
        // message would go on counting as unsent.
        QVERIFY(model()->sentMessage(sent.first().randomId).isEmpty());
        QVERIFY(model()->sentMessagesOf(FriendPeer).isEmpty());
        // Without an earlier server copy the local object itself is re-keyed, so pointers to it
        // stay good. With one, the object already registered under 40 wins and the local one is
        // given up.
        QCOMPARE(registered == local, !serverCopyFirst);
        QVERIFY(registered->isOut());
        if (!keepsLocalId) {
            // Moving from the local id to 40 must leave nothing under the old key. The row that
            // keeps the local id skips this, since old and new key are the same there.
            QVERIFY(model()->message(MessageKey{FriendPeer, localId}) == nullptr);
            QCOMPARE(history->readUntil(), 40);
        }
    }

    // A message the server refuses shows its failure in the chats list too, where it is the chat's
    // last.
    void aRefusedMessageTellsTheList()
    {
        // The failure is prepared before sending, so the request meets it as soon as it is
        // handled.
        m_rig->fixtures()->fail(tl::messages::TLPSendMessage::TypeId,
                                cvd::errorCodeForTypeId(tl::TL_errorBadRequestMessageTooBig::TypeId));
        QVERIFY(m_rig->context()->controller()->sendMessage(FriendPeer, QStringLiteral("hello"), {}, {}));
        HistoryMessage* local = model()->sentMessagesOf(FriendPeer).first().message;
        QCOMPARE(friendHistory()->lastMessage(), local);
        // The send has only been queued so far and the event loop hasn't run since, so the
        // listener is in place before the refusal is processed.
        FailureHeard heard(m_rig->context(), local);
        // Two separate waits: first for the message to turn failed, then for the chat to be told
        // of it, which may take another turn of the event loop.
        QTRY_VERIFY(local->isFailed());
        QTRY_VERIFY(heard.heard);
    }

    void aConfirmedDocumentTakesTheServersId()
    {
        // Builds the same PDF document each time with only the id changed, so that -5 for the
        // local upload and 900 for the server's copy are the sole difference the confirmation has
        // to reconcile.
        const auto document = [](qint64 id) {
            auto schema = tl::Ptr<tl::TL_document>::create();
            schema->id = id;
            schema->mimeType = QStringLiteral("application/pdf");
            schema->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
            schema->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
            auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
            media->document = schema;
            return media;
        };
        m_rig->fixtures()->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        QVERIFY(m_rig->context()->controller()->sendMessage(FriendPeer, QString(), document(-5), {}));
        const SentMessage sent = model()->sentMessagesOf(FriendPeer).first();
        CVMedia* local = sent.message->media();
        QVERIFY(local != nullptr);

        auto confirmed = schemaMessage(40, UserStreamRig::SelfId, FriendPeer);
        confirmed->isOutgoing = true;
        confirmed->media = document(900);
        QVERIFY(push({newMessage(confirmed, qint64(sent.randomId))}));
        // The message keeps its media object, and the registry now finds that same object under
        // 900 and nothing under -5. Anything already holding the local media therefore goes on
        // working after the confirmation.
        QCOMPARE(sent.message->media(), local);
        QCOMPARE(static_cast<CVMedia*>(model()->document(900)), local);
        QVERIFY(model()->document(-5) == nullptr);
    }

    // A contact card and a location are media of their own, without an object of the registry:
    // the server's copy confirms them as it confirms any other, without an error, and the card
    // or the place stays.
    void aConfirmedCardOrPlaceStays_data()
    {
        QTest::addColumn<bool>("contact");
        QTest::newRow("a contact card") << true;
        QTest::newRow("a location") << false;
    }

    void aConfirmedCardOrPlaceStays()
    {
        // Each branch builds two forms of the same content: the message media that the local copy
        // shows and the input media that goes into the request. Both must carry equal values,
        // since the shown form is reused as the server's copy.
        QFETCH(bool, contact);
        tl::Ptr<tl::TLMessageMedia> shown;
        tl::Ptr<tl::TLInputMedia> input;
        if (contact) {
            auto card = tl::Ptr<tl::TL_messageMediaContact>::create();
            card->phoneNumber = QStringLiteral("+15550101");
            card->firstName = QStringLiteral("Grace");
            card->userId = 6;
            shown = card;
            auto sent = tl::Ptr<tl::TL_inputMediaContact>::create();
            sent->phoneNumber = card->phoneNumber;
            sent->firstName = card->firstName;
            input = sent;
        } else {
            auto point = tl::Ptr<tl::TL_geoPoint>::create();
            point->latitude = 48.85;
            point->longitude = 2.35;
            auto place = tl::Ptr<tl::TL_messageMediaGeo>::create();
            place->geo = point;
            shown = place;
            auto at = tl::Ptr<tl::TL_inputGeoPoint>::create();
            at->latitude = point->latitude;
            at->longitude = point->longitude;
            auto sent = tl::Ptr<tl::TL_inputMediaGeoPoint>::create();
            sent->geoPoint = at;
            input = sent;
        }
        m_rig->fixtures()->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        QVERIFY(m_rig->context()->controller()->sendMessage(FriendPeer, QString(), shown, input));
        const SentMessage sent = model()->sentMessagesOf(FriendPeer).first();
        // Checks both optionals in both rows, so a card that also reported a place, or the
        // reverse, would fail. The same pair is checked again after the confirmation.
        QCOMPARE(sent.message->contact().has_value(), contact);
        QCOMPARE(sent.message->geoPoint().has_value(), !contact);

        // Starts capturing only now, after the send, so the search for errors covers the
        // confirmation alone.
        LogCapture log;
        auto confirmed = schemaMessage(40, UserStreamRig::SelfId, FriendPeer);
        confirmed->isOutgoing = true;
        confirmed->media = shown;
        QVERIFY(push({newMessage(confirmed, qint64(sent.randomId))}));
        // The local message has to take the server's id; without this check, an update that was
        // simply ignored would pass the comparisons that follow.
        QCOMPARE(sent.message->id(), 40);
        // Matches the level as it stands in a formatted log line. On failure the whole captured
        // log is printed, so the reason can be read from the test output.
        QVERIFY2(log.lines().filter(QStringLiteral(" - ERROR ")).isEmpty(),
                 qPrintable(log.lines().join(QString())));
        QCOMPARE(sent.message->contact().has_value(), contact);
        QCOMPARE(sent.message->geoPoint().has_value(), !contact);
    }

    // A receipt is expected when the message is incoming and unread and either notifications are
    // shown or the context is active. With neither, the message is still counted and announced but
    // not confirmed. For message 41 the read mark ends at 40, just below it, unless it is
    // outgoing, which carries the mark to 41 itself.
    void countsAnnouncesAndConfirmsANewMessage_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qint32>("unreadCount");
        QTest::addColumn<qint32>("readUntil");
        QTest::addColumn<QStringList>("notified");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("incoming") << false << true << true << false << 1 << 40 << QStringList{"41 sound"}
                                  << true;
        QTest::newRow("not shown, in the active context")
            << false << true << false << true << 1 << 40 << QStringList{"41 sound"} << true;
        QTest::newRow("not shown, in another context")
            << false << true << false << false << 1 << 40 << QStringList{"41 sound"} << false;
        QTest::newRow("outgoing from another device")
            << true << true << true << false << 0 << 41 << QStringList{} << false;
        QTest::newRow("read elsewhere")
            << false << false << true << false << 0 << 40 << QStringList{} << false;
    }

    void countsAnnouncesAndConfirmsANewMessage()
    {
        QFETCH(bool, outgoing);
        QFETCH(bool, unread);
        QFETCH(bool, shown);
        QFETCH(bool, active);
        QFETCH(qint32, unreadCount);
        QFETCH(qint32, readUntil);
        QFETCH(QStringList, notified);
        QFETCH(bool, confirmed);
        // Visibility and the active context are settled before the push, because the message is
        // announced and confirmed while the update is handled.
        m_rig->host()->showsNotifications = shown;
        if (active) {
            m_rig->manager()->activateContext(UserStreamRig::Organization, PeerId(), false);
        }
        // Also proves the opposite case: a freshly started rig doesn't have its context active, so
        // the rows marked inactive test what they say.
        QCOMPARE(isActiveContext(m_rig->context()), active);
        auto message = incoming(41, unread);
        message->isOutgoing = outgoing;
        QVERIFY(push({newMessage(message)}));

        History* history = friendHistory();
        QCOMPARE(history->unreadCount(), unreadCount);
        // The history's own count and the total of list 0 are kept apart, so both are compared; a
        // change that touches one and forgets the other fails here.
        QCOMPARE(model()->unreadCounter(0), unreadCount);
        QCOMPARE(history->readUntil(), readUntil);
        QCOMPARE(m_rig->host()->notified, notified);
        // Receipts are sent later than the push returns, hence the wait. Each one pairs the peer
        // object with a message id, here 41.
        QTRY_COMPARE(m_rig->context()->receipts.size(), confirmed ? 1 : 0);
        if (confirmed) {
            QCOMPARE(m_rig->context()->receipts.first().first, model()->peer(FriendPeer));
            QCOMPARE(m_rig->context()->receipts.first().second, 41);
        }
    }

    // An incoming message in an already listed chat has no row here. The last two rows differ only
    // in whether the chat was listed, which decides both the flags and whether the user gains a
    // conversation.
    void aMessageListsItsChatAtTheTop_data()
    {
        QTest::addColumn<bool>("listedBefore");
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("a first incoming message") << false << false;
        QTest::newRow("a first message written from another device") << false << true;
        QTest::newRow("a listed chat written to from another device") << true << true;
    }

    void aMessageListsItsChatAtTheTop()
    {
        QFETCH(bool, listedBefore);
        QFETCH(bool, outgoing);
        const PeerId self(PeerId::User, UserStreamRig::SelfId);
        if (listedBefore) {
            // The dates 100, 200 and 300 decide the order: the friend's old message lies below the
            // other friend's, and the new one must lift the chat above it.
            auto old = incoming(30, false);
            old->date = 100;
            QVERIFY(push({newMessage(old)}));
        }
        auto other = schemaMessage(31, qint32(OtherFriendPeer.id), self, QStringLiteral("other"));
        other->date = 200;
        QVERIFY(push({newMessage(other)}));
        // The list model is created before the message under test arrives, so the move to the top
        // is seen as a live change and not as the order of a first load.
        cvd::ModelDialogsProxy chats(m_rig->context(), 0);
        const QList<qint64> before =
            listedBefore ? QList<qint64>{OtherFriendPeer.id, Friend} : QList<qint64>{OtherFriendPeer.id};
        QCOMPARE(listedPeers(chats), before);
        QCOMPARE(friendHistory()->isInDialogs(), listedBefore);
        // Holds even when the friend has already written, so the check at the end observes a real
        // change and not a state left from the setup.
        QVERIFY(!model()->user(Friend)->hasConversation());
        m_flags->flags.clear();

        auto message = outgoing ? schemaMessage(41, UserStreamRig::SelfId, FriendPeer, QStringLiteral("mine"))
                                : incoming(41);
        message->isOutgoing = outgoing;
        message->date = 300;
        QVERIFY(push({newMessage(message)}));
        QVERIFY(friendHistory()->isInDialogs());
        QCOMPARE(friendHistory()->lastActivityTime(), 300);
        // The mask 0x28000 is 0x20000 plus 0x8000. A newly listed chat must raise both, while a
        // chat already in the list must raise 0x20000 and leave 0x8000 unset, which a test for
        // 0x20000 alone wouldn't notice.
        QTRY_COMPARE(m_flags->flags.value(Friend) & 0x28000u, listedBefore ? 0x20000u : 0x28000u);
        QTRY_COMPARE(listedPeers(chats), (QList<qint64>{Friend, OtherFriendPeer.id}));
        // Writing to a user without a chat makes it one the account has a chat with.
        QCOMPARE(model()->user(Friend)->hasConversation(), outgoing && !listedBefore);
    }

    // Two messages from one peer in one push lead to a single receipt that names the higher id,
    // 42, and so covers 41 too. The unread count isn't merged and still rises by two.
    void confirmsReceiptOncePerPeer()
    {
        QVERIFY(push({newMessage(incoming(41)), newMessage(incoming(42))}));
        QTRY_COMPARE(m_rig->context()->receipts.size(), 1);
        QCOMPARE(m_rig->context()->receipts.first().second, 42);
        QCOMPARE(friendHistory()->unreadCount(), 2);
    }

    void announcesSilentlyWhileCatchingUp()
    {
        // The message is recorded on the rig and not pushed, so the client learns of it only
        // through the resync that follows. The same message arriving live is expected as "41
        // sound".
        m_rig->record({newMessage(incoming(41))});
        m_rig->context()->resyncUpdates();
        QVERIFY(m_rig->inStep(5));
        QCOMPARE(m_rig->host()->notified, QStringList{"41 silent"});
    }

    // With a delta of 1 the update moves the inbox mark to 41, leaves one of the two messages
    // unread and withdraws notifications. With 0 it moves only the outbox mark, and count and
    // notifications stay as they were. The value -1 is the mark of the side that wasn't touched.
    // In "3 0:5 41" the middle part is peer kind and id, and the last is the message id read up
    // to.
    void movesTheReadMarks_data()
    {
        QTest::addColumn<qint32>("unreadDelta");
        QTest::addColumn<qint32>("readUntil");
        QTest::addColumn<qint32>("inbox");
        QTest::addColumn<qint32>("outbox");
        QTest::addColumn<qint32>("unreadCount");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("read here or elsewhere") << 1 << 41 << 41 << -1 << 1 << QStringList{"3 0:5 41"};
        QTest::newRow("read by the other side") << 0 << 40 << -1 << 41 << 2 << QStringList{};
    }

    void movesTheReadMarks()
    {
        QFETCH(qint32, unreadDelta);
        QFETCH(qint32, readUntil);
        QFETCH(qint32, inbox);
        QFETCH(qint32, outbox);
        QFETCH(qint32, unreadCount);
        QFETCH(QStringList, removed);
        // Gives the starting point for both rows: two unread messages and the read mark at 40.
        QVERIFY(push({newMessage(incoming(41)), newMessage(incoming(42))}));
        auto read = tl::Ptr<tl::updates::TL_userUpdateReadHistory>::create();
        read->peer = schemaPeer(FriendPeer);
        read->readUntil = 41;
        read->unreadDelta = unreadDelta;
        QVERIFY(push({read}));

        History* history = friendHistory();
        QCOMPARE(history->readUntil(), readUntil);
        QCOMPARE(history->serverReadUntil(true), inbox);
        QCOMPARE(history->serverReadUntil(false), outbox);
        QCOMPARE(history->unreadCount(), unreadCount);
        QCOMPARE(model()->unreadCounter(0), unreadCount);
        QCOMPARE(m_rig->host()->removed, removed);
    }

    void editsAMessageAndItsDialogEntry()
    {
        QVERIFY(push({newMessage(incoming(41))}));
        // The new message raised flags of its own, so they are dropped before the edit for the
        // check at the end to mean anything.
        m_flags->flags.clear();
        auto edit = tl::Ptr<tl::updates::TL_userUpdateEditMessage>::create();
        edit->peer = schemaPeer(FriendPeer);
        edit->messageId = 41;
        edit->newText = schemaText(QStringLiteral("changed"));
        auto photo = tl::Ptr<tl::TL_photo>::create();
        photo->id = 600;
        photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        media->photo = photo;
        edit->newMedia = media;
        QVERIFY(push({edit}));
        HistoryMessage* message = model()->message(MessageKey{FriendPeer, 41});
        QCOMPARE(message->text(), QStringLiteral("changed"));
        QVERIFY(message->hasMedia());
        // The media must be the very object that the model registers under 600, not a private
        // copy, so later changes to the photo reach the message as well.
        QCOMPARE(message->media(), static_cast<CVMedia*>(model()->photo(600)));
        QVERIFY(message->isEdited());
        // Changed items are handed out through takeChangedItems, which is how the edited message
        // gets noticed. The peer flag is a second, separate notice and is awaited on its own.
        QVERIFY(friendHistory()->takeChangedItems().contains(message));
        QTRY_VERIFY((m_flags->flags.value(Friend) & 0x20000) != 0);
    }

    void replacesReactionsOnlyWhenTheyDiffer()
    {
        QVERIFY(push({newMessage(incoming(41))}));
        HistoryMessage* message = model()->message(MessageKey{FriendPeer, 41});
        // Empties the list of changed items left by the new message, so the next take reports only
        // what the reactions changed.
        friendHistory()->takeChangedItems();
        auto update = tl::Ptr<tl::updates::TL_userUpdateMessageReactions>::create();
        update->peer = schemaPeer(FriendPeer);
        update->messageId = 41;
        update->reactions = reactions({{QStringLiteral("\U0001F600"), 2}, {QStringLiteral("\U0001F44D"), 1}});
        QVERIFY(push({update}));
        QCOMPARE(message->reactions().size(), 2);
        // More users first.
        QCOMPARE(message->reactions().first().reaction(), QStringLiteral("\U0001F600"));
        // This take has a second purpose: it leaves the list empty, so the final check sees only
        // the effect of the repeated update.
        QVERIFY(friendHistory()->takeChangedItems().contains(message));

        auto again = tl::Ptr<tl::updates::TL_userUpdateMessageReactions>::create();
        again->peer = update->peer;
        again->messageId = 41;
        // The same counts as before in reverse order, 1 then 2 instead of 2 then 1. Since order on
        // the wire carries no meaning here, the message must not be marked as changed and redrawn.
        again->reactions = reactions({{QStringLiteral("\U0001F44D"), 1}, {QStringLiteral("\U0001F600"), 2}});
        QVERIFY(push({again}));
        QVERIFY(friendHistory()->takeChangedItems().isEmpty());
    }

    // The cloud draft is "old" before each row. A new cloud text leaves the local draft alone. A
    // removal takes the local draft with it only if that still reads "old"; once it says "typed",
    // it is the user's own text and must survive.
    void followsTheCloudDraft_data()
    {
        QTest::addColumn<QString>("cloudText");
        QTest::addColumn<QString>("localText");
        QTest::addColumn<QString>("keptLocal");
        QTest::newRow("a new cloud draft") << "soon"
                                           << "old"
                                           << "old";
        QTest::newRow("removed, the local one unchanged") << ""
                                                          << "old"
                                                          << "";
        QTest::newRow("removed, the local one edited") << ""
                                                       << "typed"
                                                       << "typed";
    }

    void followsTheCloudDraft()
    {
        QFETCH(QString, cloudText);
        QFETCH(QString, localText);
        QFETCH(QString, keptLocal);
        History* history = friendHistory();
        // Sets the earlier cloud draft, the text against which the local draft counts as unchanged
        // or edited when the removal arrives.
        history->setCloudDraft(std::make_unique<Draft>(Draft::Message, QStringLiteral("old"), 1));
        history->setDraft(std::make_unique<Draft>(Draft::Message, localText, 2));
        auto update = tl::Ptr<tl::updates::TL_userUpdateDraftChanged>::create();
        update->peer = schemaPeer(FriendPeer);
        // An empty column value selects the schema's explicit empty draft, which is how a removal
        // is sent, and not a draft with empty text.
        if (cloudText.isEmpty()) {
            update->draft = tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
        } else {
            auto draft = tl::Ptr<tl::messages::TL_messageDraft>::create();
            draft->text = schemaText(cloudText);
            draft->date = 3;
            update->draft = draft;
        }
        QVERIFY(push({update}));
        // A missing draft is read as an empty text, so the empty strings in the rows stand for no
        // draft as well.
        QCOMPARE(history->cloudDraft() != nullptr ? history->cloudDraft()->text() : QString(), cloudText);
        QCOMPARE(history->draft() != nullptr ? history->draft()->text() : QString(), keptLocal);
        // No message is pushed in this case, and the chat is expected in the list in every row,
        // even where both drafts end up empty.
        QVERIFY(history->isInDialogs());
    }

    // A draft saved on another device moves its chat up the chats list.
    void aFreshDraftMovesItsChatUp()
    {
        // The chats list shows the active organization's chats.
        m_rig->manager()->activateContext(UserStreamRig::Organization, PeerId(), false);
        const PeerId self(PeerId::User, UserStreamRig::SelfId);
        auto old = incoming(30, false);
        old->date = 100;
        auto other = schemaMessage(31, qint32(OtherFriendPeer.id), self, QStringLiteral("other"));
        other->date = 200;
        // The setup did this for the friend's history only; the other friend's chat needs it too
        // for its message to be listed.
        model()->history(OtherFriendPeer, true)->setLoadState(1);
        QVERIFY(push({newMessage(old), newMessage(other)}));
        cvd::ModelDialogsProxy chats(m_rig->context(), 0);
        // Fixes the order before the draft, 200 above 100. The draft dated 300 carries no message,
        // so a list sorted by last message alone would stay as it is and fail the final check.
        QCOMPARE(listedPeers(chats), (QList<qint64>{OtherFriendPeer.id, Friend}));

        auto update = tl::Ptr<tl::updates::TL_userUpdateDraftChanged>::create();
        update->peer = schemaPeer(FriendPeer);
        auto draft = tl::Ptr<tl::messages::TL_messageDraft>::create();
        draft->text = schemaText(QStringLiteral("later"));
        draft->date = 300;
        update->draft = draft;
        QVERIFY(push({update}));
        QTRY_COMPARE(listedPeers(chats), (QList<qint64>{Friend, OtherFriendPeer.id}));
    }

    // Clearing up to 42 hides 41 and 42 but keeps them in the history, so all three texts are
    // still found there. The read marks move to 42, one of the three unread messages remains, and
    // the notifications up to 42 are withdrawn.
    void clearsAHistoryUpToAnId()
    {
        QVERIFY(push({newMessage(incoming(41)), newMessage(incoming(42)), newMessage(incoming(43))}));
        History* history = friendHistory();
        history->setLoadState(1);
        auto update = tl::Ptr<tl::updates::TL_userUpdateDeleteHistory>::create();
        update->peer = schemaPeer(FriendPeer);
        update->deletedUntil = 42;
        QVERIFY(push({update}));
        QCOMPARE(texts(history), (QStringList{"text 41", "text 42", "text 43"}));
        QCOMPARE(history->clearedUpToId(), 42);
        QVERIFY(model()->message(MessageKey{FriendPeer, 41})->isHidden());
        QVERIFY(!model()->message(MessageKey{FriendPeer, 43})->isHidden());
        QCOMPARE(history->readUntil(), 42);
        QCOMPARE(history->serverReadUntil(true), 42);
        QCOMPARE(history->unreadCount(), 1);
        QCOMPARE(model()->unreadCounter(0), 1);
        QCOMPARE(m_rig->host()->removed, QStringList{"3 0:5 42"});
    }

    // The forward waits for a click or in a draft while the chat is deleted: nothing reads a freed
    // message.
    void aPendingForwardLosesTheDeletedMessages_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chat deleted while choosing") << false;
        QTest::newRow("chat deleted under the draft") << true;
    }

    void aPendingForwardLosesTheDeletedMessages()
    {
        QFETCH(bool, chosen);
        QVERIFY(push({newMessage(incoming(41)), newMessage(incoming(42)), newMessage(incoming(43))}));
        Context* context = m_rig->context();
        History* target = model()->history(OtherFriendPeer, true);
        // A premise of the case, checked so that a target that can't be written to is reported
        // here and not as a missing draft later.
        QVERIFY(!target->peer()->isReadOnly());
        QList<HistoryMessage*> messages;
        for (qint32 id : {41, 42, 43}) {
            messages.append(model()->message(MessageKey{FriendPeer, id}));
        }
        // The chooser gets plain pointers to messages that the model owns. It must drop them when
        // the messages are destroyed, and so must the draft that takes the list over after a
        // click.
        context->setPeerClickCallback(std::make_unique<ForwardMessagesCallback>(messages, context));
        if (chosen) {
            context->onPeerClicked(OtherFriendPeer);
            QVERIFY(target->draft() != nullptr);
            // Confirms that the draft really held all three pointers, since an empty list at the
            // end would otherwise prove nothing.
            QCOMPARE(target->draft()->forwardMessages(), messages);
        }
        auto deleted = tl::Ptr<tl::updates::TL_userUpdateDeleteConversation>::create();
        deleted->peer = schemaPeer(FriendPeer);
        QVERIFY(push({tl::Ptr<tl::updates::TLUserUpdate>(deleted)}));
        QVERIFY(model()->message(MessageKey{FriendPeer, 41}) == nullptr);
        // In this row the click comes after the deletion, so the chooser runs with a list that has
        // already lost its messages.
        if (!chosen) {
            context->onPeerClicked(OtherFriendPeer);
        }
        // In both rows the click has used up the chooser and opened the target chat, whether or
        // not there was anything left to forward.
        QVERIFY(!context->hasPeerClickCallback());
        QCOMPARE(context->currentPeerId(), OtherFriendPeer);
        // A chooser whose messages are all gone only opens the chat; a draft forwards nothing.
        const Draft* draft = target->draft();
        QCOMPARE(draft != nullptr, chosen);
        if (draft != nullptr) {
            // The draft stays a forward draft with an empty list; losing its messages neither
            // removes it nor turns it into another kind.
            QCOMPARE(draft->kind(), Draft::Forward);
            QVERIFY(draft->forwardMessages().isEmpty());
        }
    }

    void forgetsADeletedConversation_data()
    {
        QTest::addColumn<tl::Ptr<tl::updates::TLUserUpdate>>("update");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<quint32>("flags");
        auto user = tl::Ptr<tl::updates::TL_userUpdateDeleteConversation>::create();
        user->peer = schemaPeer(FriendPeer);
        QTest::newRow("a private chat") << tl::Ptr<tl::updates::TLUserUpdate>(user) << FriendPeer << 0x38000u;
        auto chat = tl::Ptr<tl::updates::TL_userUpdateDeleteConversation>::create();
        chat->peer = schemaPeer(ChatPeer);
        QTest::newRow("a group chat") << tl::Ptr<tl::updates::TLUserUpdate>(chat) << ChatPeer << 0x38000u;
        // A channel has an update of its own that carries a bare channel id instead of a peer. Its
        // expected mask 0x7B81F includes all of 0x38000, so the channel must report what the other
        // two report and more.
        auto channel = tl::Ptr<tl::updates::TL_userUpdateChannelDeleted>::create();
        channel->channelId = qint32(ChannelPeer.id);
        QTest::newRow("a deleted channel")
            << tl::Ptr<tl::updates::TLUserUpdate>(channel) << ChannelPeer << 0x7B81Fu;
    }

    void forgetsADeletedConversation()
    {
        QFETCH(tl::Ptr<tl::updates::TLUserUpdate>, update);
        QFETCH(PeerId, peer);
        QFETCH(quint32, flags);
        const PeerId self(PeerId::User, UserStreamRig::SelfId);
        // A private message is addressed to the account and filed under its sender, while one to a
        // chat or channel is addressed to that peer. The choice puts the message in the chat about
        // to be deleted in each row.
        auto first = schemaMessage(41, Friend, peer == FriendPeer ? self : peer, QStringLiteral("a"));
        first->isUnread = true;
        model()->history(peer, true)->setLoadState(1);
        QVERIFY(push({newMessage(first)}));
        // A user isn't a conversation peer and yields null here. For the others a regular role is
        // set first, so that becoming an outsider is a visible change.
        if (CVConversationPeer* conversation = model()->peer(peer)->asConversation()) {
            conversation->setRole(CVConversationPeer::Regular);
        }
        // Opens the chat, so the deletion has a current peer to close.
        m_rig->context()->setCurrentPeer(peer);
        History* history = model()->history(peer, false);
        QCOMPARE(history->items().size(), 1);
        QVERIFY(history->isInDialogs());
        // The list and its unread counter both depend on the kind of peer, so the index is
        // computed from the peer and not fixed at 0.
        cvd::ModelDialogsProxy chats(m_rig->context(), dialogsListIndex(model()->peer(peer)));
        QCOMPARE(listedPeers(chats), QList<qint64>{peer.id});
        QCOMPARE(model()->unreadCounter(dialogsListIndex(model()->peer(peer))), 1);
        m_flags->flags.clear();
        // Only the removals caused by the deletion may count. Their id 2147483647 is the largest
        // qint32, so they reach every message of the chat.
        m_rig->host()->removed.clear();

        QVERIFY(push({update}));
        // The history object outlives the deletion and is only emptied, which is why the pointer
        // taken earlier can still be read.
        QVERIFY(history->isEmpty());
        QVERIFY(!history->isInDialogs());
        QTRY_VERIFY(listedPeers(chats).isEmpty());
        QVERIFY(model()->message(MessageKey{peer, 41}) == nullptr);
        QCOMPARE(history->unreadCount(), 0);
        QCOMPARE(model()->unreadCounter(dialogsListIndex(model()->peer(peer))), 0);
        QVERIFY(m_rig->context()->currentPeerId().isNone());
        // Once by the update, once more by the cleared history.
        QCOMPARE(m_rig->host()->removed,
                 QStringList(2, QStringLiteral("3 %1:%2 2147483647").arg(peer.kind).arg(peer.id)));
        // How leaving shows depends on the kind: chats and channels keep their peer with an
        // outsider's role, while a user merely stops having a conversation.
        if (const CVConversationPeer* conversation = model()->peer(peer)->asConversation()) {
            QCOMPARE(conversation->role(), qint32(CVConversationPeer::Outsider));
        } else {
            QVERIFY(!model()->user(Friend)->hasConversation());
        }
        // Masking with the expected value asks for all of these bits and tolerates others raised
        // alongside them.
        QTRY_COMPARE(m_flags->flags.value(peer.id) & flags, flags);
    }

    // Each update names something absent at a different level. Message 99 is missing from an
    // existing history, chat 8 is a known peer without a history, and chat or channel 77 isn't
    // known at all. The log lines are compared as written, so rewording one in the handler breaks
    // its row.
    void reportsWhatIsMissing_data()
    {
        QTest::addColumn<tl::Ptr<tl::updates::TLUserUpdate>>("update");
        QTest::addColumn<QString>("line");
        auto edit = tl::Ptr<tl::updates::TL_userUpdateEditMessage>::create();
        edit->peer = schemaPeer(FriendPeer);
        edit->messageId = 99;
        edit->newText = schemaText(QStringLiteral("x"));
        edit->newMedia = tl::Ptr<tl::TL_messageMediaEmpty>::create();
        QTest::newRow("edited message")
            << tl::Ptr<tl::updates::TLUserUpdate>(edit) << "<3> EditMessage: message not found";
        auto read = tl::Ptr<tl::updates::TL_userUpdateReadHistory>::create();
        read->peer = schemaPeer(ChatPeer);
        QTest::newRow("read history")
            << tl::Ptr<tl::updates::TLUserUpdate>(read) << "<3> ReadHistory: history not found";
        auto history = tl::Ptr<tl::updates::TL_userUpdateDeleteHistory>::create();
        history->peer = schemaPeer(ChatPeer);
        QTest::newRow("deleted history")
            << tl::Ptr<tl::updates::TLUserUpdate>(history) << "<3> DeleteHistory: history not found";
        auto peer = tl::Ptr<tl::updates::TL_userUpdateDeleteConversation>::create();
        // Id 77 is never registered, so this stops at the peer. The next deletion uses chat 8,
        // passes that step and fails at the history, which has a line of its own.
        peer->peer = schemaPeer(PeerId(PeerId::Chat, 77));
        QTest::newRow("deleted conversation")
            << tl::Ptr<tl::updates::TLUserUpdate>(peer) << "<3> DeleteConversation: peer not found";
        auto noHistory = tl::Ptr<tl::updates::TL_userUpdateDeleteConversation>::create();
        noHistory->peer = schemaPeer(ChatPeer);
        QTest::newRow("conversation without history") << tl::Ptr<tl::updates::TLUserUpdate>(noHistory)
                                                      << "<3> DeleteConversation: history didn't attached";
        auto channel = tl::Ptr<tl::updates::TL_userUpdateChannelDeleted>::create();
        channel->channelId = 77;
        QTest::newRow("deleted channel")
            << tl::Ptr<tl::updates::TLUserUpdate>(channel) << "<3> ChannelDeleted: channel not found";
    }

    void reportsWhatIsMissing()
    {
        QFETCH(tl::Ptr<tl::updates::TLUserUpdate>, update);
        QFETCH(QString, line);
        // Capturing has to begin before the push, because the line is written while the update is
        // handled.
        LogCapture log;
        // The push itself must still succeed: a missing target is logged and skipped, and doesn't
        // count as a failure of the update stream.
        QVERIFY(push({update}));
        QVERIFY(log.contains("ERROR", "updates::user", line));
    }
};

// Runs on a QCoreApplication without a GUI, which still provides the event loop that the waits
// need. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestMessageUpdates)
#include "tst_messageupdates.moc"
