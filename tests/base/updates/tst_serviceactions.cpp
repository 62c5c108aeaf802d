/*
 * Wraps hand-built actions in service messages, pushes them through a UserStreamRig and checks
 * what they change: a chat's title, roles and members, the announced peer flags, the log, and the
 * calls and invitations that are stopped, moved or shown. The _data functions hold finished action
 * objects, and the matching test puts them in messages when it runs. init() builds a new rig for
 * each row with the chat at version 4, so the version an action carries decides whether it
 * applies. The calls recorder outlives the rigs, which is why tests that compare its record empty
 * it just before pushing.
 */
#include "base/history/history.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "peerflags.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/calls_conference.h"
#include "userstreamrig.h"

#include <QtTest>

using namespace cvd::base;

namespace {

// Besides being a chat member, this user is the author of the pushed messages and the other side
// of the user dialog.
constexpr qint32 Member = 5;
// Appears in the expected call events as the 77 after the last slash. The anonymous chat with id
// 77 further down is a separate number.
constexpr qint64 CallId = 77;
// Expected events print a peer as type:id, so this chat reads 1:8 and the member's dialog 0:5.
const PeerId ChatPeer(PeerId::Chat, 8);
const PeerId ChannelPeer(PeerId::Channel, 9);
const PeerId MemberPeer(PeerId::User, Member);

using Action = tl::Ptr<tl::TLMessageAction>;

// Fits any type with a userId field, so it builds plain chat participants, the chat's creator and
// a conference's participant id alike. Other fields keep their defaults.
template <typename T> tl::Ptr<T> participant(qint32 userId)
{
    auto p = tl::Ptr<T>::create();
    p->userId = userId;
    return p;
}

tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLChatParticipant>>
participants(const QList<tl::Ptr<tl::TLChatParticipant>>& list)
{
    // Appending goes through the base pointer, so a creator and a plain participant can share one
    // list.
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLChatParticipant>> result;
    for (const auto& p : list) {
        result.append(p);
    }
    return result;
}

// The service message of the action, written by the member in the peer's conversation.
tl::Ptr<tl::updates::TLUserUpdate> serviceMessage(const Action& action, const PeerId& peer, qint32 id = 50)
{
    auto message = tl::Ptr<tl::TL_messageService>::create();
    // The message is later looked up by this id together with its peer, so two messages to the
    // same peer in one test need different ids.
    message->id = id;
    message->fromId = schemaSender(Member);
    message->toId = schemaPeer(peer);
    message->action = action;
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
    update->message = message;
    return update;
}

// The account is the creator and Member a plain participant. Once applied to the chat, describe()
// shows them as "1:6 5:1". The version is a parameter because it decides whether the action takes
// effect.
Action chatCreate(qint32 version)
{
    auto action = tl::Ptr<tl::TL_messageActionChatCreate>::create();
    action->title = QStringLiteral("Team");
    action->participants = participants({participant<tl::TL_chatParticipantCreator>(UserStreamRig::SelfId),
                                         participant<tl::TL_chatParticipant>(Member)});
    action->version = version;
    return action;
}

// The chat as the tests compare it: title, own role and each member's role.
QString describe(const CVChat* chat)
{
    // The expected strings name user 1 before user 5, so the comparison depends on the order in
    // which members() iterates.
    QStringList members;
    for (auto it = chat->members().cbegin(); it != chat->members().cend(); ++it) {
        members.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()->role()));
    }
    // An empty title leaves a leading space and an empty member list a trailing one, so an
    // untouched chat reads " role 1 members " with both spaces.
    return QStringLiteral("%1 role %2 members %3")
        .arg(chat->title())
        .arg(chat->role())
        .arg(members.join(' '));
}

// Only the creator and the system flag vary, as the invitation depends on them. The call id stays
// the same, so that an action finishing the call can refer to it.
tl::Ptr<tl::TL_messageActionConferenceCallCreated> conferenceCreated(qint32 creator, bool bySystem)
{
    auto action = tl::Ptr<tl::TL_messageActionConferenceCallCreated>::create();
    action->callId = CallId;
    action->createdBy = participant<tl::calls::conference::TL_conferenceParticipantId>(creator);
    action->type = tl::Ptr<tl::calls::conference::TL_conferenceCallTypeBroadcast>::create();
    action->isStartedBySystem = bySystem;
    action->service = tl::Ptr<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
    return action;
}

} // namespace

// Lets Qt Test carry an Action in its data columns. The macro specialises a template of the global
// namespace, so it has to stand outside the anonymous one.
Q_DECLARE_METATYPE(Action)

// Service messages change conversations, members and calls before they join their history.
class TestServiceActions : public QObject
{
    Q_OBJECT

private:
    // Lives across all rows, so its record and the calls set in it are not reset by init().
    // Declared before m_rig, it is also destroyed after it.
    RecordingCallsManager m_calls;
    std::unique_ptr<UserStreamRig> m_rig;

    // Asks the rig on each call, because a pointer kept from one row would dangle after cleanup().
    ContextModel* model() const { return m_rig->model(); }
    CVChat* chat() const { return model()->chat(ChatPeer.id); }

private slots:
    // Qt Test runs this before each data row, so no row sees members, titles or conferences left
    // in the model by another.
    void init()
    {
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        model()->addUser(schemaUser(Member), true);
        model()->peerOrCreate(ChatPeer);
        model()->peerOrCreate(ChannelPeer);
        // The threshold for the rows below: an action of version 5 is newer and applies, while 4
        // or 3 counts as old.
        chat()->setVersion(4);
    }

    // Ends the old rig here because the assignment in init() would construct the new one before
    // destroying its predecessor, leaving two alive at once.
    void cleanup() { m_rig.reset(); }

    void changesTheConversation_data()
    {
        QTest::addColumn<QList<Action>>("actions");
        QTest::addColumn<QString>("chat");
        // The creator's entry gives the account role 6 both as its own role and in the member
        // list, while the plain participant gets role 1.
        QTest::newRow("created") << QList<Action>{chatCreate(5)} << "Team role 6 members 1:6 5:1";
        // Version 4 equals the chat's own, which is not enough: the title stays empty and no
        // member is added.
        QTest::newRow("an old version") << QList<Action>{chatCreate(4)} << " role 1 members ";

        // Both actions carry version 5 and the second still takes effect after the creation.
        // Member rises from role 1 to 2, while the creator keeps 6.
        auto democracy = tl::Ptr<tl::TL_messageActionChatEditDemocracy>::create();
        democracy->democracy = true;
        democracy->version = 5;
        QTest::newRow("democracy") << QList<Action>{chatCreate(5), democracy}
                                   << "Team role 6 members 1:6 5:2";

        // The action lists the account as a plain participant, so its role falls from 6 to 1 in
        // two places that must agree: the chat's own role and the entry in the member list.
        auto admins = tl::Ptr<tl::TL_messageActionConversationDeleteAdmins>::create();
        admins->participants = participants({participant<tl::TL_chatParticipant>(UserStreamRig::SelfId)});
        admins->version = 5;
        QTest::newRow("own role") << QList<Action>{chatCreate(5), admins} << "Team role 1 members 1:1 5:1";

        // Removing the account sets the own role to 0 and drops its entry, but the other member
        // stays listed.
        auto removed = tl::Ptr<tl::TL_messageActionChatDeleteUsers>::create();
        removed->participants = participants({participant<tl::TL_chatParticipant>(UserStreamRig::SelfId)});
        removed->version = 5;
        QTest::newRow("the account removed")
            << QList<Action>{chatCreate(5), removed} << "Team role 0 members 5:1";

        // Sent without a creation before it, so the role and the empty member list are those the
        // chat had from init().
        auto title = tl::Ptr<tl::TL_messageActionConversationEditTitle>::create();
        title->title = QStringLiteral("Renamed");
        title->version = 5;
        QTest::newRow("title") << QList<Action>{title} << "Renamed role 1 members ";
    }

    void changesTheConversation()
    {
        QFETCH(QList<Action>, actions);
        QFETCH(QString, chat);
        QList<tl::Ptr<tl::updates::TLUserUpdate>> updates;
        for (const Action& action : actions) {
            // The size is read before the append, so the ids run 50, 51 and so on, in the order of
            // the actions.
            updates.append(serviceMessage(action, ChatPeer, 50 + qint32(updates.size())));
        }
        // The updates go out in one push, so a later action meets the chat as the earlier one left
        // it.
        QVERIFY(m_rig->push(updates));
        // The fetched column is also called chat and hides the method, hence the explicit this.
        QCOMPARE(describe(this->chat()), chat);
        // The messages still join the chat's history, listed once its newest part is loaded.
        for (qint32 i = 0; i < actions.size(); ++i) {
            QVERIFY(model()->message(MessageKey{ChatPeer, 50 + i}) != nullptr);
        }
    }

    void announcesTheWholeConversation_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<quint32>("flags");
        QTest::newRow("chat created") << chatCreate(5) << ChatPeer << PeerChange::FullChat;
        auto democracy = tl::Ptr<tl::TL_messageActionChatEditDemocracy>::create();
        democracy->democracy = true;
        democracy->version = 5;
        // The chat has no members here, so the announcement does not depend on a role having
        // changed.
        QTest::newRow("democracy") << Action(democracy) << ChatPeer << PeerChange::FullChat;
        // This kind of chat is announced with a flag of its own, so the row needs its own peer
        // type as well as its own expected flag.
        auto anonymous = tl::Ptr<tl::TL_messageActionAnonymousChatCreate>::create();
        anonymous->title = QStringLiteral("Guests");
        anonymous->version = 5;
        QTest::newRow("anonymous chat created")
            << Action(anonymous) << PeerId(PeerId::AnonymousChat, 77) << PeerChange::FullAnonymousChat;
    }

    void announcesTheWholeConversation()
    {
        QFETCH(Action, action);
        QFETCH(PeerId, peer);
        QFETCH(quint32, flags);
        // init() creates only the chat and the channel, so the anonymous chat has to be made here.
        // For the other rows the peer exists already.
        model()->peerOrCreate(peer);
        // Has to exist before the push, or the announcement would go by unheard.
        PeerFlags heard(m_rig->context());
        QVERIFY(m_rig->push({serviceMessage(action, peer)}));
        // Masking with the expected flags lets other changes be announced along with them. The
        // check retries because the announcement may come after push() has returned.
        QTRY_COMPARE(heard.flags.value(peer.id) & flags, flags);
    }

    void logsOldVersionsAndMissingConversations_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("line");
        // Version 3 is below the chat's 4. An outdated action is expected in normal running and so
        // logged as INFO, unlike the missing conversations below.
        QTest::newRow("old version") << chatCreate(3) << ChatPeer << "INFO"
                                     << "<3> [messageAction] ChatCreate: old version";
        // No chat 99 was created, and the current version 5 makes sure that the missing chat is
        // what gets reported.
        QTest::newRow("unknown chat") << chatCreate(5) << PeerId(PeerId::Chat, 99) << "ERROR"
                                      << "<3> [messageAction] ChatCreate: chat not found";
        // The same action serves chats and channels. The peer's type picks the lookup, so here the
        // line must speak of a channel.
        auto added = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
        added->version = 1;
        QTest::newRow("unknown channel") << Action(added) << PeerId(PeerId::Channel, 98) << "ERROR"
                                         << "<3> [messageAction] ChatAddUsers: channel not found";
        // Adding handling for this action would make the row fail, since it expects the action to
        // be reported as unknown.
        auto pinned = tl::Ptr<tl::TL_messageActionConversationEditPinnedMessage>::create();
        QTest::newRow("an action of no effect") << Action(pinned) << ChatPeer << "ERROR"
                                                << "<3> [messageAction] unknown action id(0x3002b6a6)";
        // The dialog's user does exist, so the refusal comes from the kind of peer and not from a
        // failed lookup.
        QTest::newRow("conference in a user dialog")
            << Action(conferenceCreated(Member, true)) << MemberPeer << "ERROR"
            << "<3> [messageAction] ConferenceCallCreated, peer don't support conference calls";
    }

    void logsOldVersionsAndMissingConversations()
    {
        QFETCH(Action, action);
        QFETCH(PeerId, peer);
        QFETCH(QString, level);
        QFETCH(QString, line);
        // Capturing starts before the push, so the handler's lines fall inside it.
        LogCapture log(1);
        QVERIFY(m_rig->push({serviceMessage(action, peer)}));
        QVERIFY(log.contains(level.toLatin1(), "updates::user", line));
    }

    // A channel's new members come as the chats' action: nothing to log, no chat to look for.
    void membersAddedToAChannelAreNoError()
    {
        auto added = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
        added->participants = participants({participant<tl::TL_chatParticipant>(Member)});
        added->version = 2;
        LogCapture log(1);
        QVERIFY(m_rig->push({serviceMessage(added, ChannelPeer)}));
        QVERIFY(!log.contains("ERROR", "updates::user",
                              QStringLiteral("<3> [messageAction] ChatAddUsers: chat not found")));
        // Goes further than the check before it: no line of level ERROR may appear, whatever its
        // category or text.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String(" ERROR ")), qPrintable(line));
        }
    }

    void addedAccountLearnsTheRunningCalls_data()
    {
        QTest::addColumn<qint32>("version");
        // The two rows differ in whether the account ends up as a member, but both must lead to a
        // request for the running calls.
        QTest::newRow("newer") << 5;
        QTest::newRow("old version") << 4;
    }

    void addedAccountLearnsTheRunningCalls()
    {
        QFETCH(qint32, version);
        auto added = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
        added->participants = participants({participant<tl::TL_chatParticipant>(UserStreamRig::SelfId)});
        added->version = version;
        // Counts the requests that reached the back end, so the test sees what was really sent and
        // not just an intention in the client.
        const auto loads = [this] {
            return m_rig->fixtures()->receivedTypeIds().count(
                tl::calls::conference::TLPGetConferenceCalls::TypeId);
        };
        // Such requests may have arrived before the push, so only an increase over this count
        // proves anything.
        const qsizetype before = loads();
        QVERIFY(m_rig->push({serviceMessage(added, ChatPeer)}));
        // The request travels on its own after the push is handled, hence the wait of up to 15
        // seconds.
        QVERIFY(QTest::qWaitFor([&] { return loads() > before; }, 15000));
        // Version 5 adds the account to the chat. Version 4 leaves the members alone, although the
        // calls were asked for all the same.
        QCOMPARE(chat()->hasMember(UserStreamRig::SelfId), version == 5);
    }

    // As the back end posts it when a channel's creator adds a member.
    void aChannelTakesItsNewMembers()
    {
        auto added = tl::Ptr<tl::TL_messageActionChatAddUsers>::create();
        added->participants = participants({participant<tl::TL_chatParticipant>(Member)});
        added->version = 1;
        LogCapture log(1);
        QVERIFY(m_rig->push({serviceMessage(added, ChannelPeer)}));
        // Checks the membership itself, which the test of the silent log above does not look at.
        QVERIFY(model()->channel(ChannelPeer.id)->hasMember(Member));
        QVERIFY(!log.contains("ERROR", "updates::user", "<3> [messageAction] ChatAddUsers: chat not found"));
    }

    void stopsTheCallsItEnds_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<QStringList>("events");
        auto create = tl::Ptr<tl::TL_messageActionCallCreate>::create();
        create->callId = CallId;
        // The first three rows send the same action and differ only in state and direction: an
        // incoming call in state 1 is stopped, while an outgoing one, or one in state 3, is left
        // alone.
        QTest::newRow("answered elsewhere")
            << Action(create) << 1 << true << QStringList{"stop 3/0:5/77 target 255:0"};
        QTest::newRow("an outgoing call rings on") << Action(create) << 1 << false << QStringList{};
        QTest::newRow("an active call goes on") << Action(create) << 3 << true << QStringList{};
        // Here the stop names a target, 1:8, built from chatId 8. The stops that lead nowhere else
        // carry 255:0 in its place.
        auto upgraded = tl::Ptr<tl::TL_messageActionCallUpgraded>::create();
        upgraded->callId = CallId;
        upgraded->chatId = 8;
        QTest::newRow("upgraded") << Action(upgraded) << 3 << false
                                  << QStringList{"stop 3/0:5/77 target 1:8"};
        auto finish = tl::Ptr<tl::TL_messageActionCallFinish>::create();
        finish->callId = CallId;
        QTest::newRow("finished") << Action(finish) << 3 << false
                                  << QStringList{"stop 3/0:5/77 target 255:0"};
    }

    void stopsTheCallsItEnds()
    {
        QFETCH(Action, action);
        QFETCH(qint32, state);
        QFETCH(bool, incoming);
        QFETCH(QStringList, events);
        m_calls.setCall(UserStreamRig::Organization, MemberPeer, CallId, cvd::CallStates(state), incoming);
        // Cleared after setCall(), so that only what the push causes is compared.
        m_calls.calls.clear();
        QVERIFY(m_rig->push({serviceMessage(action, MemberPeer)}));
        QCOMPARE(m_calls.calls, events);
    }

    void announcesAConferenceCall_data()
    {
        QTest::addColumn<qint32>("creator");
        QTest::addColumn<bool>("bySystem");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<QStringList>("events");
        // The four rows cover who is told: a conference of another user or of the system brings an
        // invitation, and one the account started itself elsewhere stays silent.
        QTest::newRow("someone else's")
            << Member << false << 0 << QStringList{"showConferenceInvitation 1:8 1"};
        QTest::newRow("the account's, from another device")
            << UserStreamRig::SelfId << false << 0 << QStringList{};
        QTest::newRow("the account's, started by the system")
            << UserStreamRig::SelfId << true << 0 << QStringList{"showConferenceInvitation 1:8 1"};
        // With the chat's own call in state 5 there is no invitation. The call with the same id is
        // moved into the conference instead.
        QTest::newRow("the chat's own call upgrading")
            << Member << false << 5 << QStringList{"move into 1:8/77"};
    }

    void announcesAConferenceCall()
    {
        QFETCH(qint32, creator);
        QFETCH(bool, bySystem);
        QFETCH(qint32, state);
        QFETCH(QStringList, events);
        m_calls.setCall(UserStreamRig::Organization, ChatPeer, CallId, cvd::CallStates(state));
        m_calls.calls.clear();
        m_rig->host()->events.clear();
        QVERIFY(m_rig->push({serviceMessage(conferenceCreated(creator, bySystem), ChatPeer)}));
        // Holds for each row, including the silent one: the conference is registered whether or
        // not anything is shown.
        QVERIFY(model()->conferenceCall(ChatPeer) != nullptr);
        // Joins two records, the calls first and then the host's invitations. Other host events
        // are left out, so a row fails only over a call action or an invitation.
        QStringList shown = m_calls.calls;
        for (const QString& event : std::as_const(m_rig->host()->events)) {
            if (event.startsWith("showConference")) {
                shown.append(event);
            }
        }
        QCOMPARE(shown, events);
    }

    void anEndedConferenceLeavesTheRegistry()
    {
        // A conference has to be registered first, so that there is something for the second
        // message to end.
        QVERIFY(m_rig->push({serviceMessage(conferenceCreated(Member, false), ChatPeer)}));
        auto finished = tl::Ptr<tl::TL_messageActionConferenceCallFinished>::create();
        finished->callId = CallId;
        // Drops the invitation that the creation has just shown, because the host's events are
        // compared as a whole list below.
        m_rig->host()->events.clear();
        m_calls.calls.clear();
        // Id 51, since the creation already took the default 50 in the same chat.
        QVERIFY(m_rig->push({serviceMessage(finished, ChatPeer, 51)}));
        QVERIFY(model()->conferenceCall(ChatPeer) == nullptr);
        // Ending the conference does three things: the registry forgets it, the call is stopped
        // with no target to go on to, and the open invitation is closed.
        QCOMPARE(m_calls.calls, QStringList{"stop 3/1:8/77 target 255:0"});
        QCOMPARE(m_rig->host()->events, QStringList{"closeConferenceInvitation"});
    }
};

// A QCoreApplication is enough: it provides the event loop that the waits above spin, without
// needing a display.
QTEST_GUILESS_MAIN(TestServiceActions)
#include "tst_serviceactions.moc"
