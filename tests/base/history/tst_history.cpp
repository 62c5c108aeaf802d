/*
 * Checks History and the types around it on a local context, with no server involved. Cases that
 * need a history build their own HistoryFixture, so no state passes from one row to the next.
 * Messages enter in three ways: receive() registers them and may list them as a slice, arrive()
 * delivers them as updates do, and sendUnlisted() adds unsent ones. The cases then change the load
 * state, window, read marks or draft and read back the listed ids, the loaded span, the top
 * message and the unread count.
 */
#include "base/context/contextmodel.h"
#include "base/context/sentmessage.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historyinputcommand.h"
#include "base/history/historymessage.h"
#include "base/history/textcut.h"
#include "tl/core/tlptr.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"

#include <QTest>

using namespace cvd::base;

namespace {

// The own user. Messages of the peer are addressed to this id.
constexpr qint32 SelfId = 1;
constexpr qint32 PeerUser = 7;

// A user with a first name; the display name is made from it.
tl::Ptr<tl::TLUser> namedUser(qint32 id, const QString& firstName)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = firstName;
    return user;
}

tl::Ptr<tl::TLChatParticipant> participant(qint32 userId)
{
    auto member = tl::Ptr<tl::TL_chatParticipant>::create();
    member->userId = userId;
    return member;
}

// A context with the own user, one peer and the private history with that peer. The history is
// filed under the peer, although its incoming messages are addressed to the own user.
struct HistoryFixture : ContextFixture
{
    HistoryFixture()
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        // The users come first, so that the history and its messages refer to people the model
        // already knows.
        model()->addUser(self, true);
        model()->addUser(schemaUser(PeerUser), true);
        history = model()->history(PeerId(PeerId::User, PeerUser), true);
    }

    // An incoming message of the peer, listed as a slice of its own or only registered.
    HistoryMessage* receive(qint32 id, bool listed)
    {
        // The last argument true registers the message without listing it, whatever the load
        // state. arrive() passes false and leaves the decision to the history.
        HistoryMessage* message =
            model()->addMessage(schemaMessage(id, PeerUser, PeerId(PeerId::User, SelfId)), true);
        if (listed) {
            // A slice of one message also widens the loaded span, so listing 10 in an empty
            // history makes 10 both its oldest and its newest loaded id.
            history->appendItems({message});
        }
        return message;
    }

    // A new message of the peer as the updates bring it.
    HistoryMessage* arrive(qint32 id)
    {
        return model()->addMessage(schemaMessage(id, PeerUser, PeerId(PeerId::User, SelfId)), false);
    }

    // A message being sent that the list does not show yet.
    HistoryMessage* sendUnlisted(qint32 localId)
    {
        // Messages being sent carry negative local ids, which keeps them apart from ids given by
        // the server, where 0 is valid.
        auto* message = new HistoryMessage(history, localId);
        message->setOut(true);
        model()->registerMessage(message);
        // The first value has to differ between sends. Subtracting the negative id does that: -1
        // gives 0x101 and -3 gives 0x103.
        model()->registerSentMessage({quint64(0x100 - localId), message, nullptr});
        return message;
    }

    QList<qint32> listedIds() const
    {
        QList<qint32> ids;
        for (HistoryItem* item : history->items()) {
            // The cast is unchecked and relies on the list holding nothing but messages.
            ids.append(static_cast<HistoryMessage*>(item)->id());
        }
        return ids;
    }

    History* history = nullptr;
};

} // namespace

// QTest columns and QFETCH need these pointer types to be known as metatypes, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(tl::Ptr<tl::TLMessageAction>)
Q_DECLARE_METATYPE(tl::Ptr<tl::TLMessageMedia>)

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void loadStateListsWhatTheRegistryHolds_data()
    {
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<QList<qint32>>("registered");
        QTest::addColumn<QList<qint32>>("arriving");
        QTest::addColumn<QList<qint32>>("sending");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<qint32>("top");
        QTest::addColumn<qint32>("newestLoaded");

        // 12 and 13 follow 11 without a gap. 14 is missing, so 15 is not listed, since messages
        // between may be unknown. 9 is older than the list and is not part of the run either.
        QTest::newRow("registered run after the newest, up to a gap")
            << QList<qint32>{10, 11} << QList<qint32>{12, 13, 15, 9} << QList<qint32>{} << QList<qint32>{}
            << 1 << QList<qint32>{10, 11, 12, 13} << 13 << 13;
        // The ids are registered out of order. The run is built by id and begins at 0, not at 1.
        QTest::newRow("an empty history starts at id 0")
            << QList<qint32>{} << QList<qint32>{1, 0, 2} << QList<qint32>{} << QList<qint32>{} << 1
            << QList<qint32>{0, 1, 2} << 2 << 2;
        QTest::newRow("nothing registered: the top is the newest listed")
            << QList<qint32>{20} << QList<qint32>{} << QList<qint32>{} << QList<qint32>{} << 1
            << QList<qint32>{20} << 20 << 20;
        // Both sends go below the server's messages in ascending order, -3 before -1. They change
        // neither the top id nor the loaded span, which stay at 6.
        QTest::newRow("unconfirmed sends follow, oldest local id first")
            << QList<qint32>{5} << QList<qint32>{6} << QList<qint32>{} << QList<qint32>{-1, -3} << 1
            << QList<qint32>{5, 6, -3, -1} << 6 << 6;
        // An arriving message moves the newest id but neither the list nor the loaded span.
        QTest::newRow("state 0 lists nothing") << QList<qint32>{5} << QList<qint32>{6} << QList<qint32>{7}
                                               << QList<qint32>{-1} << 0 << QList<qint32>{5} << 7 << 5;
        // 6 and 7 arrive while the state is still 0, so they are just registered. Setting state 1
        // lists them.
        QTest::newRow("arrivals are listed once the newest part is loaded")
            << QList<qint32>{5} << QList<qint32>{} << QList<qint32>{6, 7} << QList<qint32>{} << 1
            << QList<qint32>{5, 6, 7} << 7 << 7;
    }

    void loadStateListsWhatTheRegistryHolds()
    {
        QFETCH(QList<qint32>, listed);
        QFETCH(QList<qint32>, registered);
        QFETCH(QList<qint32>, arriving);
        QFETCH(QList<qint32>, sending);
        QFETCH(qint32, state);
        QFETCH(QList<qint32>, items);
        QFETCH(qint32, top);
        QFETCH(qint32, newestLoaded);

        HistoryFixture f;
        for (qint32 id : listed) {
            f.receive(id, true);
        }
        for (qint32 id : registered) {
            f.receive(id, false);
        }
        for (qint32 id : arriving) {
            f.arrive(id);
        }
        for (qint32 id : sending) {
            f.sendUnlisted(id);
        }
        // Has to come after the messages are in place: this call moves the registered run and the
        // unsent messages into the list.
        f.history->setLoadState(state);

        QCOMPARE(f.history->loadState(), state);
        QCOMPARE(f.listedIds(), items);
        QCOMPARE(f.history->topMessageId(), top);
        QCOMPARE(f.history->newestLoadedId(), newestLoaded);
        // A message being sent is always the last one.
        QCOMPARE(f.history->lastMessage(), f.history->cachedMessage(state == 1 ? items.last() : top));
    }

    void aNewWindowForgetsWhatWasLoaded()
    {
        HistoryFixture f;
        f.receive(50, true);
        f.history->setLoadState(1);
        // The state is 1, so 51 is listed at once and the span grows to it.
        f.arrive(51);
        f.history->setOldestLoaded(true);
        QCOMPARE(f.history->newestLoadedId(), 51);

        // Message 10 is not in the list, so the old list cannot be part of the new window. The
        // list, the state, both ends and the span are reset together.
        f.history->setAroundId(10);
        QVERIFY(f.history->isEmpty());
        QCOMPARE(f.history->aroundId(), 10);
        QCOMPARE(f.history->loadState(), 0);
        QVERIFY(!f.history->isOldestLoaded());
        QCOMPARE(f.history->oldestLoadedId(), -1);
        QCOMPARE(f.history->newestLoadedId(), -1);
        // The window's slice alone makes the span; what arrives stays out of it.
        f.receive(10, true);
        f.arrive(52);
        // The state is 0 again, so 52 raises the top id but is not listed: 11 to 51 would be
        // missing between.
        QCOMPARE(f.listedIds(), QList<qint32>{10});
        QCOMPARE(f.history->newestLoadedId(), 10);
        QCOMPARE(f.history->topMessageId(), 52);
        // The same anchor over the list that shows it changes nothing.
        f.history->setAroundId(10);
        QCOMPARE(f.listedIds(), QList<qint32>{10});
    }

    void textCutsKeepSurrogatePairsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("limit");
        QTest::addColumn<qint32>("length");

        // One character of four UTF-8 bytes, which takes two UTF-16 units in a QString. The limits
        // and lengths count units.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("short text") << QStringLiteral("abc") << 5 << 3;
        QTest::newRow("plain cut") << QStringLiteral("abcdef") << 4 << 4;
        // The pair takes units 3 and 4, so a cut at 4 would keep its first half. The whole pair is
        // left out and 3 units remain.
        QTest::newRow("a pair at the cut moves on") << (QStringLiteral("abc") + face) << 4 << 3;
        // The pair takes units 2 and 3 and ends exactly at the limit, so all 4 units stay.
        QTest::newRow("a pair before the cut stays") << (QStringLiteral("ab") + face + "c") << 4 << 4;
        QTest::newRow("nothing") << face << 0 << 0;
    }

    void textCutsKeepSurrogatePairsWhole()
    {
        QFETCH(QString, text);
        QFETCH(qint32, limit);
        QFETCH(qint32, length);
        QCOMPARE(wholeCharsLength(text, limit), length);
    }

    void aLongMessageTextEndsOnAWholeCharacter()
    {
        HistoryFixture f;
        HistoryMessage* message = f.receive(1, false);
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The first pair begins on the last unit that fits, so its second half would be beyond the
        // limit. Both pairs go and the text ends with the letters.
        message->setText(QString(HistoryMessage::MaxTextLength - 1, QLatin1Char('a')) + face + face);
        QCOMPARE(message->text().size(), HistoryMessage::MaxTextLength - 1);
        QVERIFY(!message->text().back().isHighSurrogate());
    }

    // Media that shows nothing of its own says what it was; the text is trimmed.
    void mediaWithoutAPictureSaysWhatItWas_data()
    {
        QTest::addColumn<tl::Ptr<tl::TLMessageMedia>>("media");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        auto emptyPhoto = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        emptyPhoto->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        QTest::newRow("empty photo") << tl::Ptr<tl::TLMessageMedia>(emptyPhoto) << ""
                                     << "Empty photo";
        auto gallery = tl::Ptr<tl::TL_messageMediaPhotoGallery>::create();
        // The gallery is not empty itself: it holds one photo without a picture, which must count
        // as nothing to show.
        gallery->photos.append(tl::Ptr<tl::TL_photoEmpty>::create());
        QTest::newRow("gallery of empty photos") << tl::Ptr<tl::TLMessageMedia>(gallery) << ""
                                                 << "Empty images gallery";
        // The value is converted to the base pointer because QTest requires the type of a value to
        // match its column exactly.
        QTest::newRow("video") << tl::Ptr<tl::TLMessageMedia>(tl::Ptr<tl::TL_messageMediaVideo>::create())
                               << ""
                               << "Video";
        QTest::newRow("text around spaces")
            << tl::Ptr<tl::TLMessageMedia>(tl::Ptr<tl::TL_messageMediaEmpty>::create()) << "  hello \n"
            << "hello";
    }

    void mediaWithoutAPictureSaysWhatItWas()
    {
        QFETCH(tl::Ptr<tl::TLMessageMedia>, media);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        HistoryFixture f;
        auto schema = schemaMessage(1, PeerUser, PeerId(PeerId::User, SelfId), text);
        // Set on the schema message before it is added, since the shown text is made from the
        // media and the text together.
        schema->media = media;
        HistoryMessage* message = f.model()->addMessage(schema, false);
        QCOMPARE(message->text(), shown);
        QCOMPARE(message->previewText(), shown);
    }

    void serviceTexts_data()
    {
        QTest::addColumn<tl::Ptr<tl::TLMessageAction>>("action");
        QTest::addColumn<qint32>("from");
        QTest::addColumn<QString>("text");

        // These helpers return the base pointer, which is the type of the "action" column.
        const auto added = [](const QList<qint32>& ids) {
            auto action = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
            for (qint32 id : ids) {
                action->participants.append(participant(id));
            }
            return tl::Ptr<tl::TLMessageAction>(action);
        };
        const auto removed = [](const QList<qint32>& ids) {
            auto action = tl::Ptr<tl::TL_messageActionChatDeleteUsers>::create();
            for (qint32 id : ids) {
                action->participants.append(participant(id));
            }
            return tl::Ptr<tl::TLMessageAction>(action);
        };
        const auto title = [](const QString& text) {
            auto action = tl::Ptr<tl::TL_messageActionConversationEditTitle>::create();
            action->title = text;
            return tl::Ptr<tl::TLMessageAction>(action);
        };
        const auto call = [](qint32 seconds) {
            auto action = tl::Ptr<tl::TL_messageActionConferenceCallFinished>::create();
            action->duration = seconds;
            return tl::Ptr<tl::TLMessageAction>(action);
        };
        // The sender is the one added member, so this counts as joining.
        QTest::newRow("the sender alone joined") << added({20}) << 20 << "Ann joined group";
        QTest::newRow("the sender added another") << added({21}) << 20 << "Ann added Bob";
        QTest::newRow("the sender left") << removed({20}) << 20 << "Ann left group";
        // The sender is removed together with somebody else. All names are listed, the sender's
        // included, and the leaving is added at the end.
        QTest::newRow("removed others and left")
            << removed({21, 20}) << 20 << "Ann removed Bob, Ann and left group";
        // No user 99 is added to the model, so there is no name to show.
        QTest::newRow("an unknown member") << added({99}) << 20 << "Ann added Unknown";
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hour has no leading zero, while
        // minutes and seconds have two digits.
        QTest::newRow("an hour and more") << call(3725) << 20 << "Conference ended (1:02:05)";
        // 65 seconds are 1 minute and 5 seconds. Below an hour the hour is left out and the
        // minutes take two digits.
        QTest::newRow("a minute") << call(65) << 20 << "Conference ended (01:05)";
        QTest::newRow("an unknown sender")
            << title(QStringLiteral("News")) << 98 << "Unknown changed group name to \"News\"";
        // Names and titles come from other users: their command marks never reach the markup.
        QTest::newRow("a name with a command")
            << added({22}) << 20
            << (QStringLiteral("Ann added ") + QChar(0xFFFD) + "\x08https://x.example" + QChar(0xFFFD));
        // Both 0x10 characters are replaced and the rest of the title is kept. The "%1" must come
        // out as it went in, so the title may not be treated as a pattern for a later argument.
        QTest::newRow("a title with a command")
            << title(QChar(0x10) + QStringLiteral("\x08https://x.example") + QChar(0x10) + "%1") << 20
            << (QStringLiteral("Ann changed group name to \"") + QChar(0xFFFD) + "\x08https://x.example" +
                QChar(0xFFFD) + "%1\"");
        // An action without a text of its own still gives a visible placeholder, not an empty
        // line.
        QTest::newRow("an unknown action")
            << tl::Ptr<tl::TLMessageAction>(tl::Ptr<tl::TL_messageActionEmpty>::create()) << 20 << "---";
    }

    void serviceTexts()
    {
        QFETCH(tl::Ptr<tl::TLMessageAction>, action);
        QFETCH(qint32, from);
        QFETCH(QString, text);

        HistoryFixture f;
        // Ids 98 and 99 are left out on purpose, for the rows with an unknown sender and an
        // unknown member.
        f.model()->addUser(namedUser(20, QStringLiteral("Ann")), true);
        f.model()->addUser(namedUser(21, QStringLiteral("Bob")), true);
        f.model()->addUser(namedUser(22, QChar(0x10) + QStringLiteral("\x08https://x.example") + QChar(0x10)),
                           true);
        const PeerId chat(PeerId::Chat, 30);
        // The chat exists before a message for it is added.
        f.model()->peerOrCreate(chat);
        auto message = tl::Ptr<tl::TL_messageService>::create();
        message->id = 1;
        message->fromId = schemaSender(from);
        message->toId = schemaPeer(chat);
        message->date = 1700000000;
        message->action = action;
        HistoryMessage* item = f.model()->addMessage(message, true);
        QVERIFY(item != nullptr);
        QVERIFY(!item->isMessage());
        QCOMPARE(item->text(), text);
    }

    void draftTexts_data()
    {
        // Holds a Draft::Kind, or -1 for no draft, both for the start and for the result.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("resultKind");
        QTest::addColumn<QString>("resultText");

        QTest::newRow("a text makes a plain draft") << -1 << "hi" << int(Draft::Message) << "hi";
        QTest::newRow("an empty text removes a plain draft") << int(Draft::Message) << "" << -1 << "";
        // A reply still has its target when its text is gone, while a plain draft without text
        // holds nothing worth keeping.
        QTest::newRow("an empty text keeps a reply") << int(Draft::Reply) << "" << int(Draft::Reply) << "";
        QTest::newRow("a new text for an edit") << int(Draft::Edit) << "new" << int(Draft::Edit) << "new";
        QTest::newRow("no draft, no text") << -1 << "" << -1 << "";
    }

    void draftTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, resultKind);
        QFETCH(QString, resultText);

        HistoryFixture f;
        HistoryMessage* target = f.receive(4, true);
        if (kind != -1) {
            // The date 10 is a marker: a changed text must set another date, which the last check
            // looks for.
            auto draft = std::make_unique<Draft>(Draft::Kind(kind), QStringLiteral("old"), 10);
            // A plain draft has no target. A reply or an edit needs one, and it must still be
            // there after the text changes.
            draft->setTarget(kind == Draft::Message ? nullptr : target);
            f.history->setDraft(std::move(draft));
        }
        f.history->setDraftText(text);
        QCOMPARE(f.history->draft() != nullptr ? int(f.history->draft()->kind()) : -1, resultKind);
        if (f.history->draft() != nullptr) {
            QCOMPARE(f.history->draft()->text(), resultText);
            QCOMPARE(f.history->draft()->target(), kind == Draft::Message || kind == -1 ? nullptr : target);
            QVERIFY(f.history->draft()->date() != 10);
        }
    }

    void aFreedTargetLeavesTheDraft_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("reply") << int(Draft::Reply);
        QTest::newRow("edit") << int(Draft::Edit);
    }

    // The registry frees the replied-to or edited message: the draft, its copies and the command
    // it makes no longer reach it.
    void aFreedTargetLeavesTheDraft()
    {
        QFETCH(int, kind);
        HistoryFixture f;
        // Registered but not listed, so the registry is the one place that holds it.
        HistoryMessage* target = f.receive(4, false);
        auto draft = std::make_unique<Draft>(Draft::Kind(kind), QStringLiteral("text"), 10);
        draft->setTarget(target);
        const std::unique_ptr<Draft> copy = draft->clone();
        QCOMPARE(copy->target(), target);
        QVERIFY(copy->equals(draft.get()));
        // Both the draft and its clone must lose the target here. A stored pointer in either would
        // now lead to freed memory.
        f.model()->destroyMessage(target);
        QCOMPARE(draft->target(), nullptr);
        QCOMPARE(copy->target(), nullptr);
        QVERIFY(draft->createCommand() != nullptr);
        // The same message loaded again is the target again.
        HistoryMessage* again = f.receive(4, false);
        // This is a new object with the same id, so the draft must find its target by id and not
        // by the old object.
        QCOMPARE(draft->target(), again);
    }

    void theCloudDraftIsRestoredAsACopy()
    {
        HistoryFixture f;
        f.history->setCloudDraft(std::make_unique<Draft>(Draft::Message, QStringLiteral("saved"), 5));
        f.history->restoreCloudDraft();
        // Two separate objects, so later typing in the draft does not change the saved one.
        QVERIFY(f.history->draft() != f.history->cloudDraft());
        QVERIFY(f.history->draft()->equals(f.history->cloudDraft()));
        QCOMPARE(f.history->draft()->date(), 5);
        QVERIFY(f.history->isDraftSynced());
        // The same text again changes nothing.
        f.history->setDraftText(QStringLiteral("saved"));
        // Setting an equal text keeps the date at 5. In draftTexts() a different text replaces it.
        QCOMPARE(f.history->draft()->date(), 5);
    }

    void clearingUpToAnId_data()
    {
        QTest::addColumn<qint32>("readBefore");
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QList<qint32>>("items");
        QTest::addColumn<QList<qint32>>("shown");
        QTest::addColumn<qint32>("readUntil");
        QTest::addColumn<qint32>("unread");
        QTest::addColumn<qint32>("last");
        QTest::addColumn<QList<qint32>>("media");

        // 3 and 4 become hidden but stay listed. The mark rises from 2 to 4, which leaves 5 and 6
        // unread, and of the photos 3 and 5 just 5 remains.
        QTest::newRow("below the newest")
            << 2 << 4 << QList<qint32>{3, 4, 5, 6} << QList<qint32>{5, 6} << 4 << 2 << 6 << QList<qint32>{5};
        // The mark is already at 5 and must not fall back to 4, so 6 alone is unread.
        QTest::newRow("below the read mark")
            << 5 << 4 << QList<qint32>{3, 4, 5, 6} << QList<qint32>{5, 6} << 5 << 1 << 6 << QList<qint32>{5};
        QTest::newRow("the newest") << 2 << 6 << QList<qint32>{} << QList<qint32>{} << 6 << 0 << -1
                                    << QList<qint32>{};
        // No message 9 exists, but the mark still rises to 9, so the marks follow the given id and
        // not the newest message.
        QTest::newRow("past the newest")
            << 2 << 9 << QList<qint32>{} << QList<qint32>{} << 9 << 0 << -1 << QList<qint32>{};
    }

    // The messages up to the id stay listed but hidden, out of the media slots; the read marks rise
    // to it and the unread count follows. Up to the newest message the list empties.
    void clearingUpToAnId()
    {
        QFETCH(qint32, readBefore);
        QFETCH(qint32, id);
        QFETCH(QList<qint32>, items);
        QFETCH(QList<qint32>, shown);
        QFETCH(qint32, readUntil);
        QFETCH(qint32, unread);
        QFETCH(qint32, last);
        QFETCH(QList<qint32>, media);
        HistoryFixture f;
        // Set before the messages come in, so the history counts as loaded to its newest message
        // from the start.
        f.history->setLoadState(1);
        for (qint32 listed : {3, 4, 5, 6}) {
            f.receive(listed, true)->setUnread(true);
        }
        f.history->markRead(readBefore, true);
        f.history->markRead(1, false);
        // The unread messages are those above the mark: with 2 all four of 3 to 6, with 5 just
        // message 6.
        QCOMPARE(f.history->unreadCount(), 6 - readBefore);
        f.history->addToMediaSlot(SharedMediaType::Photos, 3);
        f.history->addToMediaSlot(SharedMediaType::Photos, 5);
        // A copy taken before the clearing, as a viewer would hold it. It must still have 3 and 5
        // afterwards, although the history's own slot changes.
        const QMap<qint32, qint32> viewerCopy = f.history->mediaSlot(SharedMediaType::Photos);
        f.history->clearUpTo(id);

        QCOMPARE(f.history->clearedUpToId(), id);
        QCOMPARE(f.listedIds(), items);
        QList<qint32> visible;
        for (HistoryItem* item : f.history->items()) {
            if (!static_cast<HistoryMessage*>(item)->isHidden()) {
                visible.append(static_cast<HistoryMessage*>(item)->id());
            }
        }
        QCOMPARE(visible, shown);
        QCOMPARE(f.history->readUntil(), readUntil);
        QCOMPARE(f.history->serverReadUntil(true), readUntil);
        // The mark set with false keeps its value of 1. Clearing raises the one set with true.
        QCOMPARE(f.history->serverReadUntil(false), 1);
        QCOMPARE(f.history->unreadCount(), unread);
        // The fixture has one chat with unread messages, so the model's total must equal the count
        // of this history.
        QCOMPARE(f.model()->unreadCounter(0), unread);
        QCOMPARE(f.history->lastMessage() != nullptr ? f.history->lastMessage()->id() : -1, last);
        QCOMPARE(f.history->mediaSlot(SharedMediaType::Photos).keys(), media);
        QCOMPARE(viewerCopy.keys(), (QList<qint32>{3, 5}));
        // The registry keeps the messages, hidden.
        QVERIFY(f.history->cachedMessage(3)->isHidden());
    }

    // Cleared messages that come again in a slice or an update are not listed; a reset forgets the
    // mark.
    void clearedMessagesStayHidden()
    {
        HistoryFixture f;
        f.receive(5, true);
        f.receive(6, true);
        f.history->setLoadState(1);
        f.history->clearUpTo(4);
        // Slices are given newest first. 4 and 3 are at or below the cleared id, so they are not
        // listed.
        f.history->prependMessages({schemaMessage(4, PeerUser, PeerId(PeerId::User, SelfId)),
                                    schemaMessage(3, PeerUser, PeerId(PeerId::User, SelfId))});
        QCOMPARE(f.listedIds(), (QList<qint32>{5, 6}));
        // The hidden messages still widen the loaded span. Otherwise the history would seem to
        // begin at 5 and the same slice would be wanted again.
        QCOMPARE(f.history->oldestLoadedId(), 3);
        HistoryMessage* own = f.receive(2, false);
        // Made an own message so that the check of canEdit() depends on its being hidden and not
        // on who sent it.
        own->setOut(true);
        QVERIFY(own->isHidden());
        QVERIFY(!own->canEdit());
        f.history->clear();
        QCOMPARE(f.history->clearedUpToId(), -1);
        QVERIFY(!f.arrive(4)->isHidden());
    }

    void settingTheLoadStateAgainListsNothingTwice()
    {
        HistoryFixture f;
        f.receive(3, true);
        f.receive(4, false);
        HistoryMessage* sending = f.sendUnlisted(-1);
        f.history->setLoadState(1);
        // At the second call 4 and the unsent message are already listed, and neither may be added
        // again.
        f.history->setLoadState(1);
        QCOMPARE(f.listedIds(), (QList<qint32>{3, 4, -1}));
        QCOMPARE(f.history->lastMessage(), sending);
        QCOMPARE(f.history->oldestLoadedId(), 3);
        // The unsent message is the last one shown, but its id -1 does not take part in the span.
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
        // The slice overlaps the list in 5 and 6. These keep their places and just 7 is added.
        QTest::newRow("listed items are skipped")
            << QList<qint32>{5, 6} << QList<qint32>{7, 6, 5} << QList<qint32>{} << false
            << QList<qint32>{5, 6, 7} << 5 << 7;
        // Message 1 is hidden, so the list begins at 2 while the oldest loaded id becomes 1.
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
            // Messages already listed are used again, so that the slice holds the same objects as
            // the list and can overlap it.
            HistoryMessage* message = f.history->cachedMessage(id);
            if (message == nullptr) {
                // Registered without being listed, so that the slice call below does the placing.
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
        // The newest loaded message is the last one, even when the slice was put in above it.
        QCOMPARE(f.history->lastMessage(), f.history->cachedMessage(newest));
    }

    void unreadBarLoaded_data()
    {
        QTest::addColumn<bool>("oldestLoaded");
        QTest::addColumn<qint32>("inboxReadMark");
        QTest::addColumn<QList<qint32>>("listed");
        QTest::addColumn<bool>("loaded");

        // The oldest listed message 20 is above the mark 10, yet nothing older can come, so the
        // place of the bar is known.
        QTest::newRow("nothing older exists") << true << 10 << QList<qint32>{20} << true;
        // Without a mark no older messages are needed to place the bar.
        QTest::newRow("no read mark") << false << -1 << QList<qint32>{20} << true;
        QTest::newRow("nothing listed") << false << 10 << QList<qint32>{} << false;
        // Messages 11 to 19 may exist without being loaded, and the first unread one could be
        // among them.
        QTest::newRow("oldest listed above the mark") << false << 10 << QList<qint32>{20} << false;
        // The mark itself is enough: with 10 listed, the first message after it is known.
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
        // -1 stands for a history that was never marked as read, so markRead() is not called at
        // all.
        if (inboxReadMark != -1) {
            f.history->markRead(inboxReadMark, true);
        }
        QCOMPARE(f.history->isUnreadBarLoaded(), loaded);
    }

    void clearingItemsKeepsTheMessages()
    {
        HistoryFixture f;
        HistoryMessage* message = f.receive(3, true);
        // Empties the list alone: the message stays registered and the loaded span stays at 3.
        // clear() in the next case resets the span too.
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
        // Set for one media type, so that the check after the clear shows this flag being reset as
        // well.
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
