/*
 * Runs the chat program's real session against an in-process demo back end and checks that both
 * agree on what happened to a message. Each test builds its own demo objects on the shared
 * platform, acts through the controller, the histories manager or the API wrapper, or writes
 * straight into the back end as the other user. It then polls with a time limit until the
 * program's model shows the result, and compares that with the copy the back end holds for the
 * other side. Stream sequence numbers read before and after an action tell whether a user was sent
 * an update, and how many. The network must be started before the first test and is taken down
 * after the last one.
 */
#include "base/api/apiwrapper.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "core/errorregistry.h"
#include "demorig.h"
#include "devserver/dialogs/accountdrafts.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/support/logcapture.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"

#include <functional>

using cvd::devserver::DemoAccount;

// Messages between the demo user and the others: sent, answered, read, changed and cleared.
class TestDemoMessages : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // network.
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // The demo user's dialog with the colleague: its newest message comes with the conversations,
    // the colleague's next one arrives in the user stream, and what the user sends reaches the
    // colleague's side and comes back confirmed.
    void theColleaguesDialogCarriesMessagesBothWays()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        QCOMPARE(clinic->model()->selfId(), qint64(DemoAccount::AccountId));
        clinic->controller()->loadConversations(0);
        const cvd::base::PeerId colleague(cvd::base::PeerId::User, DemoAccount::ColleagueId);
        // Looks the history up afresh on each call and gives null while there is no history or no
        // message in it yet, so the waits below can poll it from the start.
        const auto newest = [&]() -> cvd::base::HistoryMessage* {
            cvd::base::History* history = clinic->model()->history(colleague, false);
            return history != nullptr ? history->lastMessage() : nullptr;
        };
        QVERIFY(QTest::qWaitFor(
            [&] { return newest() != nullptr && newest()->text() == "Are you in the clinic today?"; },
            WaitMs));
        QVERIFY(!newest()->isOut());

        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // The first id is the writer's and the second the receiver's; swapped, the message would
        // count as the user's own and the isOut check below would fail.
        dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId,
                      QStringLiteral("Shall I bring the files?"));
        QVERIFY(QTest::qWaitFor(
            [&] { return newest() != nullptr && newest()->text() == "Shall I bring the files?"; }, WaitMs));
        // Ids count up within the dialog: the greeting came first, this message is 2, and the
        // answer sent below becomes 3.
        QCOMPARE(newest()->id(), 2);
        QVERIFY(!newest()->isOut());

        // The message stands in the history at once as a local one, before the back end has
        // answered, which is why the next line needs no wait.
        QVERIFY(clinic->controller()->sendMessage(colleague, QStringLiteral("Yes, please."), {}, {}));
        QVERIFY(newest()->isLocal());
        // Kept to show later that confirming changes this same message: its id becomes 3 while its
        // serial stays. A second message added beside the local one would have another serial.
        const quint64 sent = newest()->serial();
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The first id says whose copy is read, the second whom the dialog is with. This
                // is the colleague's copy, so the same message that is outgoing for the user is
                // incoming and unread here.
                const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId);
                return seen != nullptr && seen->id == 3;
            },
            WaitMs));
        const auto seen = dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)
                              .dynamicCast<tl::TL_message>();
        QVERIFY(seen && !seen->isOutgoing && seen->isUnread);
        QCOMPARE(seen->message->asRichText()->text.toQString(), QStringLiteral("Yes, please."));
        // The sender's copy carries the random id: the local message becomes message 3.
        QVERIFY(QTest::qWaitFor([&] { return newest()->id() == 3 && !newest()->isLocal(); }, WaitMs));
        QCOMPARE(newest()->serial(), sent);
        QVERIFY(newest()->isOut());
        QCOMPARE(newest()->text(), QStringLiteral("Yes, please."));
    }

    // The program keeps a chat's draft on the demo's back end: a later start finds it with the chat,
    // a reply's with the message it answers, the chat's newest one too, and a message sent there
    // clears it. No draft request is refused.
    void aDraftFollowsTheUser_data()
    {
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("reply");
        // Has a meaning only together with reply. When it is false for a reply, another message is
        // sent first, so that the answered one is no longer the chat's newest.
        QTest::addColumn<bool>("toNewest");
        QTest::newRow("a text to the colleague") << false << false << false;
        QTest::newRow("a reply to the colleague") << false << true << false;
        QTest::newRow("a reply to the colleague's newest message") << false << true << true;
        QTest::newRow("a text in the team chat") << true << false << false;
        QTest::newRow("a reply in the team chat") << true << true << false;
        QTest::newRow("a reply to the team chat's newest message") << true << true << true;
    }

    void aDraftFollowsTheUser()
    {
        QFETCH(bool, team);
        QFETCH(bool, reply);
        QFETCH(bool, toNewest);
        // Starts before the back end and lives to the end of the test, so the check at the end
        // covers the draft requests of both sessions.
        LogCapture log;
        // Outlives both sessions below. The draft can reach the second session only through this
        // object, since the first session is gone by then.
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        const cvd::base::PeerId peer = chatPeer(team);
        tl::Ptr<tl::TLPeer> onServer;
        if (team) {
            auto chat = tl::Ptr<tl::TL_peerChat>::create();
            chat->chatId = DemoAccount::TeamChatId;
            onServer = chat;
        } else {
            auto user = tl::Ptr<tl::TL_peerUser>::create();
            user->userId = DemoAccount::ColleagueId;
            onServer = user;
        }
        // Asks the back end anew on each call, so that the waits see the draft appear and later
        // turn into the empty one.
        const auto kept = [&] {
            return backEnd.demo.dialogs()->drafts()->draftOf(DemoAccount::ClinicId, DemoAccount::AccountId,
                                                             *onServer);
        };
        const QString text = QStringLiteral("Half past four?");
        // Id of the message the draft answers; it stays 0 in the rows without a reply and is not
        // compared there.
        qint32 answered = 0;
        {
            ClinicSession session(backEnd);
            QVERIFY(session.clinic != nullptr);
            cvd::base::History* history = loadedChat(session.clinic, peer);
            QVERIFY(history != nullptr);
            if (reply) {
                cvd::base::HistoryMessage* target = history->lastMessage();
                answered = target->id();
                // Pushes the target down from the newest place: with the target at id 1, "One
                // moment." becomes 2. The wait needs both conditions, since the local message must
                // have its confirmed id before the draft is made.
                if (!toNewest) {
                    QVERIFY(session.clinic->controller()->sendMessage(peer, QStringLiteral("One moment."), {},
                                                                      {}));
                    QVERIFY(QTest::qWaitFor(
                        [&] {
                            return history->lastMessage()->id() > answered &&
                                   !history->lastMessage()->isLocal();
                        },
                        WaitMs));
                }
                // The reply draft is set with an empty text before setDraftText fills it in. The
                // later checks expect one draft that has both the reply kind with its target and
                // the text.
                auto draft = std::make_unique<cvd::base::Draft>(cvd::base::Draft::Reply, QString(), 0);
                draft->setTarget(target);
                history->setDraft(std::move(draft));
            }
            history->setDraftText(text);
            history->syncDraft();
            // Both sides have to hold the draft: the back end something other than the empty
            // draft, the program a cloud draft. Either alone could still be true while the save is
            // under way.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return kept()->typeId() != tl::messages::TL_messageDraftEmpty::TypeId &&
                           history->cloudDraft() != nullptr;
                },
                WaitMs));
            // Answers on the session come in order: once this one is here, so is the save's.
            Asker asker(session.clinic);
            // The contacts themselves are dropped by the empty callback; what counts is that the
            // request was answered, with 0 for no error. Closing the session earlier could cut off
            // the answer to the save, and its refusal would then be missing from the log.
            QCOMPARE(
                asker.ask<tl::contacts::TLContacts>(tl::Ptr<tl::contacts::TLPGetContacts>::create(QString()),
                                                    [](const tl::contacts::TLContacts&) {}),
                0);
        }
        // A second start on the same back end. Its history is loaded anew, so a draft found in it
        // was fetched and not left over from the first session.
        ClinicSession again(backEnd);
        QVERIFY(again.clinic != nullptr);
        cvd::base::History* history = loadedChat(again.clinic, peer);
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return history->cloudDraft() != nullptr; }, WaitMs));
        const cvd::base::Draft* restored = history->cloudDraft();
        QCOMPARE(restored->text(), text);
        QCOMPARE(restored->kind(), reply ? cvd::base::Draft::Reply : cvd::base::Draft::Message);
        if (reply) {
            // The target has to be resolved to a message, not just remembered as an id, also when
            // it is not the newest message and so does not come as the chat's last one.
            QVERIFY(restored->target() != nullptr);
            QCOMPARE(restored->target()->id(), answered);
        }
        // The chat's newest message is listed, whether the reply answers it or not.
        QVERIFY(history->lastMessage() != nullptr);

        QVERIFY(again.clinic->controller()->sendMessage(peer, QStringLiteral("Half past four."), {}, {}));
        // Sending must clear the draft in both places; one left on the back end would come back at
        // the next start.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return kept()->typeId() == tl::messages::TL_messageDraftEmpty::TypeId &&
                       history->cloudDraft() == nullptr;
            },
            WaitMs));
        // A line fails the test only if it has both words, so errors about other things do not
        // count here. The line itself is printed as the reason.
        for (const QString& line : log.lines()) {
            QVERIFY2(!(line.contains(QLatin1String("ERROR")) && line.contains(QLatin1String("Draft"))),
                     qPrintable(line));
        }
    }

    // The other side reading the user's message shows in the user's program as the chat's read mark.
    void theOtherSidesReadMarkArrives_data()
    {
        QTest::addColumn<bool>("team");
        QTest::newRow("the colleague") << false;
        QTest::newRow("a member of the team chat") << true;
    }

    void theOtherSidesReadMarkArrives()
    {
        QFETCH(bool, team);
        DemoChat chat(m_platform, team);
        cvd::base::History* history = chat.history;
        QVERIFY(history != nullptr);
        QVERIFY(
            chat.clinic->controller()->sendMessage(chat.peer, QStringLiteral("See you at four."), {}, {}));
        // The chat starts with one message, so the one just sent is confirmed as 2. The read mark
        // set below names that id, hence the wait for the confirmation.
        QVERIFY(QTest::qWaitFor(
            [&] { return history->lastMessage()->id() == 2 && !history->lastMessage()->isLocal(); }, WaitMs));
        // False asks for the mark of the other side on the user's messages, true for the user's
        // own mark on incoming ones. The mark must be below 2 beforehand, or the wait further down
        // would prove nothing.
        QVERIFY(history->serverReadUntil(false) < 2);

        cvd::devserver::AccountDialogs* dialogs = chat.dialogs();
        // The reader is the second argument for the team chat but the first for a dialog, where
        // the second is the user whose messages are read.
        if (team) {
            dialogs->groupChats()->readIn(DemoAccount::TeamChatId, DemoAccount::NurseId, 2);
        } else {
            dialogs->read(DemoAccount::ColleagueId, DemoAccount::AccountId, 2);
        }
        QVERIFY(QTest::qWaitFor([&] { return history->serverReadUntil(false) == 2; }, WaitMs));
        // The user's own incoming messages stay unread.
        QVERIFY(history->serverReadUntil(true) < 1);
        // A program started again reads the mark from the messages it loads.
        const tl::Ptr<tl::TLMessage> loaded =
            team ? dialogs->groupChats()->newestIn(DemoAccount::TeamChatId, DemoAccount::AccountId)
                 : dialogs->newestFor(DemoAccount::AccountId, DemoAccount::ColleagueId);
        // This is the user's own copy of message 2 as the back end would hand it out. The cast
        // gives null for a message of another type, which the check catches before the fields are
        // used.
        const auto own = loaded.dynamicCast<tl::TL_message>();
        QVERIFY(own && own->isOutgoing);
        QVERIFY(!own->isUnread);
    }

    // A reply is kept with the message it answers: the sender's copy is confirmed, the other side
    // gets the reference and its answer shows the quoted message; a reply to a message the chat
    // does not hold fails and reaches no one.
    void aReplyReachesTheOtherSide_data()
    {
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("held");
        QTest::newRow("to the colleague") << false << true;
        QTest::newRow("in the team chat") << true << true;
        QTest::newRow("to a message the dialog lacks") << false << false;
        QTest::newRow("to a message the team chat lacks") << true << false;
    }

    void aReplyReachesTheOtherSide()
    {
        QFETCH(bool, team);
        QFETCH(bool, held);
        DemoChat chat(m_platform, team);
        cvd::base::History* history = chat.history;
        QVERIFY(history != nullptr);
        cvd::devserver::AccountDialogs* dialogs = chat.dialogs();
        const qint32 other = chat.other;
        // The chat holds only its first messages, so 99 names none of them and the back end has to
        // refuse the reply.
        const qint32 answered = held ? history->lastMessage()->id() : 99;
        // Taken before the reply is sent: in the refused rows neither the other side's stream nor
        // its newest message may move from these values.
        const qint32 seqBefore = dialogs->streams()->seq(other);
        const qint32 newestBefore = chat.newestSeen()->id.value;

        chat.clinic->controller()->sendMessageReply(chat.peer, answered, QStringLiteral("Noted."), {}, {});
        // Taken without a wait, so this is the local message just made. The same pointer is
        // followed through its confirmation or failure.
        cvd::base::HistoryMessage* reply = history->lastMessage();
        QVERIFY(reply->isLocal() && reply->isReply());
        if (!held) {
            // A refused reply stays in the user's history marked as failed, so the user can see it
            // was not sent. The test ends here for these rows, as there is no confirmed reply to
            // answer.
            QVERIFY(QTest::qWaitFor([&] { return reply->isFailed(); }, WaitMs));
            QCOMPARE(dialogs->streams()->seq(other), seqBefore);
            QCOMPARE(chat.newestSeen()->id.value, newestBefore);
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return !reply->isLocal(); }, WaitMs));
        QVERIFY(!reply->isFailed());
        // With the answered message at id 1, the reply becomes 2 and the answer written below
        // becomes 3.
        QCOMPARE(reply->id(), answered + 1);
        QCOMPARE(reply->replyTo(), answered);
        // A reply has a message type of its own. If the back end had dropped the reference and
        // stored a plain message, this cast would give null.
        const auto seen = chat.newestSeen().dynamicCast<tl::TL_messageReply>();
        QVERIFY(seen && !seen->isOutgoing);
        QCOMPARE(seen->replyTo.value, answered);
        QCOMPARE(seen->message->asRichText()->text.toQString(), QStringLiteral("Noted."));

        // The other side answers the reply; the program shows the quoted message.
        if (team) {
            dialogs->groupChats()->post(DemoAccount::TeamChatId, other, QStringLiteral("Thanks."), 0, {},
                                        reply->id());
        } else {
            dialogs->send(other, DemoAccount::AccountId, QStringLiteral("Thanks."), 0, {}, reply->id());
        }
        QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->id() == reply->id() + 1; }, WaitMs));
        cvd::base::HistoryMessage* answer = history->lastMessage();
        QVERIFY(answer->isReply() && !answer->isOut());
        // The answer must lead to the quoted message itself, not only carry its id, since its text
        // is what the program shows.
        QVERIFY(answer->replyMessage() != nullptr);
        QCOMPARE(answer->replyMessage()->text(), QStringLiteral("Noted."));
    }

    // What the user does to a message it sent reaches the other side: an edit, a deletion for
    // everyone, a reaction, a forward into the team chat; hiding changes only the user's view, and
    // the user learns who read it.
    void anEditReachesTheOtherSide_data() { addChatRows(); }

    void anEditReachesTheOtherSide()
    {
        QFETCH(bool, team);
        DemoChat chat(m_platform, team);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        // Makes sure that the other side's newest message is the one about to be changed, because
        // newestSeen is what the checks after the change read.
        QCOMPARE(chat.newestSeen()->id.value, message->id());

        chat.clinic->controller()->editMessage(chat.peer, message->id(), QStringLiteral("Final text."), {});
        // The edit changes the message in place, so the pointer taken before it shows the new
        // text. The other side's copy is then read without a further wait: it must have changed by
        // the time the program shows the edit.
        QVERIFY(QTest::qWaitFor([&] { return message->text() == "Final text."; }, WaitMs));
        const auto seen = chat.newestSeen().dynamicCast<tl::TL_message>();
        QCOMPARE(textOf(seen), QStringLiteral("Final text."));
        QVERIFY(seen->isEdited);
    }

    void aDeletionReachesTheOtherSide_data()
    {
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("forEveryone");
        // Both kinds of chat are covered for a deletion, while hiding is tried in the dialog
        // alone.
        QTest::newRow("a deletion for the colleague") << false << true;
        QTest::newRow("a deletion in the team chat") << true << true;
        QTest::newRow("hiding from the user's own view") << false << false;
    }

    void aDeletionReachesTheOtherSide()
    {
        QFETCH(bool, team);
        QFETCH(bool, forEveryone);
        DemoChat chat(m_platform, team);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        const qint32 id = message->id();
        QCOMPARE(chat.newestSeen()->id.value, id);
        const qint32 seqBefore = chat.dialogs()->streams()->seq(chat.other);

        chat.clinic->historiesManager()->deleteMessages(chat.history, {message}, forEveryone);
        // Hiding marks the message as deleted in the user's program just as a real deletion does,
        // so this wait fits all rows. What differs is the other side, checked next.
        QVERIFY(QTest::qWaitFor([&] { return message->isDeleted(); }, WaitMs));
        // The comparison itself is the expected value. With the draft at id 2, a deletion for
        // everyone leaves the other side with message 1, and 1 < 2 is true; after hiding it still
        // sees 2, and 2 < 2 is false.
        QCOMPARE(chat.newestSeen()->id.value < id, forEveryone);
        // The other side's stream moves on only when something changed for it; hiding must not
        // send it an update.
        QCOMPARE(chat.dialogs()->streams()->seq(chat.other) > seqBefore, forEveryone);
    }

    void aReactionReachesTheOtherSide_data() { addChatRows(); }

    void aReactionReachesTheOtherSide()
    {
        QFETCH(bool, team);
        DemoChat chat(m_platform, team);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        QCOMPARE(chat.newestSeen()->id.value, message->id());
        const qint32 seqBefore = chat.dialogs()->streams()->seq(chat.other);

        chat.clinic->controller()->sendReaction(chat.peer, message->id(), QStringLiteral("\U0001F44D"));
        QVERIFY(QTest::qWaitFor([&] { return message->reactions().size() == 1; }, WaitMs));
        // In the user's program the reaction counts as the user's choice; in the other side's copy
        // below the same reaction has the count 1 but no time of choosing.
        QVERIFY(message->reactions().first().isChosen());
        const auto seen = chat.newestSeen().dynamicCast<tl::TL_message>();
        QCOMPARE(seen->reactions->asMessageReactions()->reactionCounters.size(), 1);
        const auto* counter =
            seen->reactions->asMessageReactions()->reactionCounters.first()->asReactionCounter();
        QCOMPARE(counter->count.value, 1);
        // A time of 0 means the viewer did not choose this reaction. Anything else would show the
        // other user a reaction of their own that they never gave.
        QCOMPARE(counter->chosenAt->asRealDateTime()->timestamp.value, 0);
        QVERIFY(chat.dialogs()->streams()->seq(chat.other) > seqBefore);
    }

    void aForwardReachesTheTeamChat()
    {
        DemoChat chat(m_platform, false);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        QCOMPARE(chat.newestSeen()->id.value, message->id());

        const cvd::base::PeerId teamChat = chatPeer(true);
        // The history exists already and is not tested for null, because draft() loads the team
        // chat whatever chat it writes in.
        cvd::base::History* target = chat.clinic->model()->history(teamChat, false);
        chat.clinic->controller()->forwardMessages(chat.peer, teamChat, {message});
        // The team chat has messages already, so the wait looks for a confirmed, forwarded one
        // with the right text and not just for a newest message.
        QVERIFY(QTest::qWaitFor(
            [&] {
                cvd::base::HistoryMessage* last = target->lastMessage();
                return !last->isLocal() && last->isForwarded() && last->text() == "Draft text.";
            },
            WaitMs));
        // Read as another member of the team chat sees it. The cast to the forwarded type checks
        // that the copy kept its origin, and the last line that this origin is a user.
        const auto copy =
            newestSeenBy(*chat.dialogs(), DemoAccount::NurseId, true).dynamicCast<tl::TL_messageForwarded>();
        QVERIFY(copy);
        QCOMPARE(copy->message->asRichText()->text.toQString(), QStringLiteral("Draft text."));
        QVERIFY(copy->originalFrom->asSenderIdUser() != nullptr);
    }

    // The saved messages are the user's own place on the back end: what is sent or forwarded there
    // is kept, shown in its history and found there again.
    void theSavedMessagesKeepWhatReachesThem_data()
    {
        QTest::addColumn<bool>("forwarded");
        QTest::newRow("a message forwarded from the colleague's chat") << true;
        QTest::newRow("a message written there") << false;
    }

    void theSavedMessagesKeepWhatReachesThem()
    {
        QFETCH(bool, forwarded);
        DemoChat chat(m_platform, false);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);

        const cvd::base::PeerId bookmarks(cvd::base::PeerId::Bookmarks, 1);
        cvd::base::History* target = chat.clinic->model()->history(bookmarks, true);
        QVERIFY(target != nullptr);
        // Read after the draft was confirmed, so that the updates it caused are not counted below.
        const qint32 seqBefore = chat.dialogs()->streams()->seq(DemoAccount::AccountId);
        if (forwarded) {
            chat.clinic->controller()->forwardMessages(chat.peer, bookmarks, {message});
        } else {
            QVERIFY(chat.clinic->controller()->sendMessage(bookmarks, QStringLiteral("Draft text."), {}, {}));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Unlike the other chats, this one may have no message at all yet, so the newest
                // message has to be tested for null first.
                cvd::base::HistoryMessage* last = target->lastMessage();
                return last != nullptr && !last->isLocal() && last->text() == "Draft text.";
            },
            WaitMs));
        QVERIFY(!target->lastMessage()->isFailed());
        QCOMPARE(target->lastMessage()->isForwarded(), forwarded);
        // Once in the user's stream, not once per side.
        QCOMPARE(chat.dialogs()->streams()->seq(DemoAccount::AccountId), seqBefore + 1);
        // The user's id on both sides of the dialog stands for the saved messages.
        const auto kept = chat.dialogs()->newestFor(DemoAccount::AccountId, DemoAccount::AccountId);
        QVERIFY(kept);
        // The stored message must name the saved messages as its destination and not the user as
        // an ordinary peer, or a program loading it would put it into another chat.
        QVERIFY(kept->toId->asPeerBookmarks() != nullptr);
        QCOMPARE(kept->id.value, target->lastMessage()->id());
        // The colleague's dialog is as it was.
        QCOMPARE(chat.newestSeen()->id.value, message->id());
    }

    // What the user changes in the saved messages reaches the user's stream once, not once per side.
    void theSavedMessagesTakeChangesOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an edit") << QStringLiteral("edit");
        QTest::newRow("a reaction") << QStringLiteral("reaction");
        QTest::newRow("a deletion") << QStringLiteral("deletion");
    }

    void theSavedMessagesTakeChangesOnce()
    {
        QFETCH(QString, change);
        DemoChat chat(m_platform, false);
        QVERIFY(chat.history != nullptr);
        const cvd::base::PeerId bookmarks(cvd::base::PeerId::Bookmarks, 1);
        cvd::base::History* saved = chat.clinic->model()->history(bookmarks, true);
        QVERIFY(saved != nullptr);
        QVERIFY(chat.clinic->controller()->sendMessage(bookmarks, QStringLiteral("Kept text."), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                cvd::base::HistoryMessage* last = saved->lastMessage();
                return last != nullptr && !last->isLocal() && last->text() == "Kept text.";
            },
            WaitMs));
        cvd::base::HistoryMessage* message = saved->lastMessage();
        // Reads the user's own stream. The value is taken only after the message was confirmed, so
        // the sending itself is not counted with the change.
        const auto seq = [&chat] { return chat.dialogs()->streams()->seq(DemoAccount::AccountId); };
        const qint32 seqBefore = seq();

        // Each branch starts its change and stores the condition that tells when the program shows
        // it, so that one wait serves all three.
        std::function<bool()> seen;
        if (change == "edit") {
            chat.clinic->controller()->editMessage(bookmarks, message->id(), QStringLiteral("Final text."),
                                                   {});
            seen = [message] { return message->text() == "Final text."; };
        } else if (change == "reaction") {
            chat.clinic->controller()->sendReaction(bookmarks, message->id(), QStringLiteral("\U0001F44D"));
            seen = [message] { return message->reactions().size() == 1; };
        } else {
            chat.clinic->historiesManager()->deleteMessages(saved, {message}, true);
            seen = [message] { return message->isDeleted(); };
        }
        // The program's view and the stream may change at different moments, so both are waited
        // for. The exact count after it catches a change written once for each side, which would
        // give seqBefore + 2.
        QVERIFY(QTest::qWaitFor([&] { return seen() && seq() > seqBefore; }, WaitMs));
        QCOMPARE(seq(), seqBefore + 1);
    }

    // The back end keeps what the service lets a user set on a message: a few reactions of each
    // user, a few different ones on the message; past either the request is refused and the
    // user's choice stays as it was. The user's new choice takes the place of the earlier one.
    void theBackEndKeepsTheReactionsAllowed_data()
    {
        // The columns follow the request: what the other members have chosen, what the user has
        // chosen before, what the user sends, whether it is accepted, and what the user is left
        // with.
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("kept");
        const QStringList none;
        // Five different reactions of others leave room for one more on the message: with "a"
        // there are six, which is accepted, and with "a" and "b" seven, which is refused.
        const QStringList five{"e1", "e2", "e3", "e4", "e5"};
        QTest::newRow("three of the user")
            << none << none << QStringList{"a", "b", "c"} << true << QStringList{"a", "b", "c"};
        // Repeated reactions count once and are stored once.
        QTest::newRow("one twice") << none << none << QStringList{"a", "a"} << true << QStringList{"a"};
        QTest::newRow("four of the user") << none << none << QStringList{"a", "b", "c", "d"} << false << none;
        QTest::newRow("the sixth on the message")
            << five << none << QStringList{"a"} << true << QStringList{"a"};
        QTest::newRow("a seventh on the message") << five << none << QStringList{"a", "b"} << false << none;
        // Reactions already on the message add no new kind: it still has five different ones,
        // although the user sends three.
        QTest::newRow("ones the others chose")
            << five << none << QStringList{"e1", "e2", "e3"} << true << QStringList{"e1", "e2", "e3"};
        // The user's earlier choice is taken off before counting: five and "u" make six, and with
        // "a" in place of "u" there are six again.
        QTest::newRow("the sixth in place of the user's own")
            << five << QStringList{"u"} << QStringList{"a"} << true << QStringList{"a"};
        // Here "u" is sent again together with "a", so five, "u" and "a" make seven. The request
        // is refused as a whole and "u" stays.
        QTest::newRow("a seventh beside the user's own")
            << five << QStringList{"u"} << QStringList{"u", "a"} << false << QStringList{"u"};
    }

    void theBackEndKeepsTheReactionsAllowed()
    {
        QFETCH(QStringList, others);
        QFETCH(QStringList, held);
        QFETCH(QStringList, sent);
        QFETCH(bool, taken);
        QFETCH(QStringList, kept);
        DemoChat chat(m_platform, true);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        auto* group = chat.dialogs()->groupChats()->group(DemoAccount::TeamChatId);
        QVERIFY(group != nullptr);
        // Checked first because the subscript below would add an empty entry for a missing id, and
        // the test would go on with a message that does not exist.
        QVERIFY(group->dialog.messages.contains(message->id()));
        auto& stored = group->dialog.messages[message->id()].reactions;
        // The others' reactions are split three and two, so that no member goes past the three
        // allowed to one user. Without others both members get an empty list.
        stored.insert(DemoAccount::NurseId, others.mid(0, 3));
        stored.insert(DemoAccount::ColleagueId, others.mid(3));
        if (!held.isEmpty()) {
            stored.insert(DemoAccount::AccountId, held);
        }

        tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::reactions::TLReaction>> chosen;
        for (const QString& emoticon : std::as_const(sent)) {
            auto emoji = tl::Ptr<tl::reactions::TL_reactionEmoji>::create();
            emoji->emoticon = emoticon;
            chosen.append(emoji);
        }
        // The request goes out directly on the session, so the test gets the result code itself
        // and sends exactly the listed reactions, repeated ones included.
        Asker asker(chat.clinic);
        const qint32 code =
            asker.ask<tl::CVLVoid>(tl::Ptr<tl::messages::TLPSendReaction>::create(
                                       chat.history->peer()->inputPeer(), message->id(), chosen),
                                   [](const tl::CVLVoid&) {});
        QCOMPARE(code, taken ? 0 : cvd::errorCodeForTypeId(tl::TL_errorBadRequestTooManyReactions::TypeId));
        // Read again from the group after the request, as a copy. A user without an entry gives an
        // empty list, which equals the "none" of the refused rows.
        const auto reactions = group->dialog.messages.value(message->id()).reactions;
        QCOMPARE(reactions.value(DemoAccount::AccountId), kept);
        // The user's request must replace only the user's own reactions and leave those of the
        // other members alone.
        QCOMPARE(reactions.value(DemoAccount::NurseId), others.mid(0, 3));
    }

    // The reactions of every message the chats list shows are told, also in a chat with one of
    // the demo's people, whose history the back end keeps no messages of: opening a chat logs no
    // error.
    void theListedMessagesTellTheirReactions_data()
    {
        QTest::addColumn<qint32>("userId");
        QTest::newRow("the colleague") << DemoAccount::ColleagueId;
        QTest::newRow("one of the demo's people") << 2003;
    }

    void theListedMessagesTellTheirReactions()
    {
        QFETCH(qint32, userId);
        DemoClinic clinic(m_platform);
        QVERIFY(clinic.clinic != nullptr);
        cvd::base::History* history =
            loadedChat(clinic.clinic, cvd::base::PeerId(cvd::base::PeerId::User, userId));
        QVERIFY(history != nullptr);
        // Starts only after the chat is loaded, so that the lines checked below come from the
        // reactions request and what follows it.
        LogCapture log;
        cvd::base::HistoriesManager* histories = clinic.clinic->historiesManager();
        histories->loadReactions(history, {history->lastMessage()});
        // Shows that a request really went out. Without this check a call that did nothing would
        // pass, since the wait below would end at once.
        QVERIFY(histories->isLoadingReactions(history));
        QVERIFY(QTest::qWaitFor([&] { return !histories->isLoadingReactions(history); }, WaitMs));
        // A line that names the request at all fails the test, and the whole log is printed to
        // show what surrounded it.
        QVERIFY2(log.lines().filter(QStringLiteral("TLPGetMessagesReactions")).isEmpty(),
                 qPrintable(log.lines().join(QString())));
    }

    // The members whose read mark passed the message, the writer never among them.
    void theTeamChatTellsWhoReadAMessage()
    {
        DemoChat chat(m_platform, true);
        cvd::base::HistoryMessage* message = draft(chat, true);
        QVERIFY(message != nullptr);
        const qint32 id = message->id();
        QCOMPARE(chat.newestSeen()->id.value, id);

        // Only this member's mark reaches the message; the writer and the remaining members must
        // not be listed.
        chat.dialogs()->groupChats()->readIn(DemoAccount::TeamChatId, chat.other, id);
        // Holds a value no answer gives, so the wait can tell "not answered yet" from an empty
        // list. An empty answer ends the wait and fails the comparison below.
        QList<qint64> readers{-1};
        chat.clinic->apiWrapper()->getMessageReadStatus(chat.history->peer(), id,
                                                        [&](const QList<qint64>& ids) { readers = ids; });
        QVERIFY(QTest::qWaitFor([&] { return readers != QList<qint64>{-1}; }, WaitMs));
        QCOMPARE(readers, QList<qint64>{chat.other});
    }

    // Another's message can be neither edited nor taken back from everyone.
    void anotherUsersMessageIsNotEdited()
    {
        DemoChat chat(m_platform, false);
        RecordingBoxes boxes;
        // Given a pointer to boxes and declared after it, so it is destroyed first and never
        // points to a recorder that is gone.
        const ApiUiInstance shown(&boxes);
        cvd::base::HistoryMessage* message = draft(chat, false);
        QVERIFY(message != nullptr);
        QCOMPARE(chat.newestSeen()->id.value, message->id());

        chat.clinic->controller()->editMessage(chat.peer, message->id(), QStringLiteral("Final text."), {});
        // The refusal reaches the user as a message box, so the first recorded event marks the
        // moment when the back end has answered. Only then does it mean something that both texts
        // are unchanged.
        QVERIFY(QTest::qWaitFor([&] { return !boxes.events.isEmpty(); }, WaitMs));
        QVERIFY(boxes.events.first().contains("wasn't changed due to a limitation"));
        QCOMPARE(textOf(chat.newestSeen()), QStringLiteral("Draft text."));
        QCOMPARE(message->text(), QStringLiteral("Draft text."));
    }

    void anotherUsersMessageIsNotDeleted()
    {
        DemoChat chat(m_platform, true);
        RecordingBoxes boxes;
        const ApiUiInstance shown(&boxes);
        cvd::base::HistoryMessage* message = draft(chat, false);
        QVERIFY(message != nullptr);
        const qint32 id = message->id();
        QCOMPARE(chat.newestSeen()->id.value, id);

        // True asks for a deletion for everyone, the kind refused for another's message. The
        // message must stay in both views.
        chat.clinic->historiesManager()->deleteMessages(chat.history, {message}, true);
        QVERIFY(QTest::qWaitFor([&] { return !boxes.events.isEmpty(); }, WaitMs));
        QVERIFY(boxes.events.first().contains("wasn't deleted due to a limitation"));
        QCOMPARE(chat.newestSeen()->id.value, id);
        QVERIFY(!message->isDeleted());
    }

    void clearingAChatIsTheUsersAlone_data() { addChatRows(); }

    // The user clears a chat up to its newest message: the program's copy empties and counts
    // nothing unread, the other side keeps the messages, and what is written next shows.
    void clearingAChatIsTheUsersAlone()
    {
        QFETCH(bool, team);
        DemoChat chat(m_platform, team);
        cvd::base::History* history = chat.history;
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs));
        // Writes as the other side and tells whether the text became the newest message in time.
        // The null test matters for the second use, when the cleared history has no newest message
        // until the text arrives.
        const auto write = [&](const QString& text) {
            chat.writeFromTheOtherSide(text);
            return QTest::qWaitFor(
                [&] { return history->lastMessage() != nullptr && history->lastMessage()->text() == text; },
                WaitMs);
        };
        // The chat's newest part, as an opened chat loads it.
        chat.clinic->historiesManager()->loadOlder(history);
        QVERIFY(QTest::qWaitFor([&] { return !history->isEmpty(); }, WaitMs));
        QVERIFY(write(QStringLiteral("Unread before.")));
        // There must be something unread before the clearing, or the count of 0 after it would
        // prove nothing.
        QVERIFY(history->unreadCount() > 0);
        // Kept so that the message can be looked at after it has left the history: clearing marks
        // it hidden.
        cvd::base::HistoryMessage* before = history->lastMessage();
        const qint32 top = history->topMessageId();
        // Read after the unread message was written, so a later difference could only come from
        // the clearing.
        const qint32 seqBefore = chat.dialogs()->streams()->seq(chat.other);

        chat.clinic->apiWrapper()->clearPeerHistory(history->peer());
        QVERIFY(QTest::qWaitFor([&] { return history->clearedUpToId() == top; }, WaitMs));
        QVERIFY(history->isEmpty());
        QCOMPARE(history->lastMessage(), nullptr);
        QVERIFY(before->isHidden());
        QCOMPARE(history->unreadCount(), 0);
        // The read mark moves up to the cleared message, so what was cleared does not count again
        // when the next message comes.
        QCOMPARE(history->readUntil(), top);
        // The user's own pages no longer hold the chat's messages.
        const tl::Ptr<tl::TLMessage> ownNewest =
            team ? chat.dialogs()->groupChats()->newestIn(DemoAccount::TeamChatId, DemoAccount::AccountId)
                 : chat.dialogs()->newestFor(DemoAccount::AccountId, chat.other);
        // The user's copies are gone from the back end too, so a program started again would not
        // bring the cleared messages back.
        QVERIFY(ownNewest.isNull());
        QCOMPARE(chat.newestSeen()->id.value, top);
        QCOMPARE(chat.dialogs()->streams()->seq(chat.other), seqBefore);

        QVERIFY(write(QStringLiteral("After.")));
        QVERIFY(!history->lastMessage()->isHidden());
        // Only "After." counts; a 2 here would mean that the message cleared before it is still
        // counted as unread.
        QCOMPARE(history->unreadCount(), 1);
    }

private:
    // Gives an empty string for null and for a message that is not a TL_message, so a comparison
    // with an expected text fails instead of reading through a null pointer.
    static QString textOf(const tl::Ptr<tl::TLMessage>& message)
    {
        const auto plain = message.dynamicCast<tl::TL_message>();
        return plain ? plain->message->asRichText()->text.toQString() : QString();
    }

    // "Draft text." written in the loaded chat, by the demo user or by the other side, once the
    // program holds it confirmed; null when it does not come.
    static cvd::base::HistoryMessage* draft(DemoChat& chat, bool own)
    {
        cvd::base::History* history = chat.history;
        // The chat has to be listed before anything is written in it. The team chat is loaded in
        // each case, also when the draft goes to the colleague, because a message may be forwarded
        // there afterwards.
        if (history == nullptr || !QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs) ||
            loadedHistory(chat.clinic, chatPeer(true)) == nullptr) {
            return nullptr;
        }
        if (own) {
            if (!chat.clinic->controller()->sendMessage(chat.peer, QStringLiteral("Draft text."), {}, {})) {
                return nullptr;
            }
        } else {
            chat.writeFromTheOtherSide(QStringLiteral("Draft text."));
        }
        // Recognises the message by its text, so it is meant to be called once for a chat: a
        // second call for the other side could find the earlier "Draft text." and return it before
        // the new one arrives. The pointer returned belongs to the history.
        const bool confirmed = QTest::qWaitFor(
            [&] {
                return !history->lastMessage()->isLocal() && history->lastMessage()->text() == "Draft text.";
            },
            WaitMs);
        return confirmed ? history->lastMessage() : nullptr;
    }
};

// The tests need an event loop for their waits but no windows, so the program runs without a GUI
// application. The moc file is included below because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoMessages)
#include "tst_demomessages.moc"
