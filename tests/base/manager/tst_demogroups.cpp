/*
 * Drives a signed-in client and the demo server it talks to from one test process, and compares
 * what each holds after a change. A test builds its own rig, then acts on one end, through the
 * client's wrapper and controller or directly on the server's dialogs as another account, and
 * checks the other end. Client requests are answered later, so the tests run the event loop with
 * qWaitFor until a callback has run or the watched state appears; calls on the server's dialogs
 * give their result at once. Raw requests go through an Asker, whose code is 0 on success.
 */
#include "base/api/apiwrapper.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/historiesmanager.h"
#include "base/history/historymessage.h"
#include "base/history/historyservicemessage.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "core/asyncop.h"
#include "core/errorregistry.h"
#include "demorig.h"
#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/anonymousgroups.h"
#include "devserver/dialogs/groupchatcreation.h"
#include "devserver/dialogs/groupchatroles.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"

using cvd::devserver::DemoAccount;

// Groups, anonymous groups and channels of the demo: made, joined, administered and changed.
class TestDemoGroups : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    // Runs once before all tests. When this check fails, Qt Test runs none of the test functions,
    // so no rig is built on a network that did not start.
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    // Runs after the last test, when the rigs, which are locals of the test functions, are already
    // gone.
    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // A group the user makes reaches every member it names, with the message that made it; a public
    // one takes only a free alias, which the checks tell before.
    void madeGroupsReachTheirMembers()
    {
        // The rig owns the back end and the client. The pointers taken from it below are borrowed
        // and hold only until this function returns.
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // Makes a group with the colleague as the only named member and tells whether it
        // succeeded. The user is not named: the server adds the creator itself, as the member list
        // checked below shows.
        const auto made = [&](const QString& title, const QString& alias) {
            std::optional<bool> outcome;
            const QSet<qint64> members{DemoAccount::ColleagueId};
            const auto done = [&outcome](bool ok) { outcome = ok; };
            // An empty alias chooses a private group, any other a public one under that alias.
            if (alias.isEmpty()) {
                clinic->apiWrapper()->createChat(title, members, done);
            } else {
                clinic->apiWrapper()->createPublicChat(title, members, alias, done);
            }
            // The optional keeps "no answer yet" apart from "refused". The && reads the value only
            // once it is there, so a timeout and a refusal both come out as false.
            return QTest::qWaitFor([&] { return outcome.has_value(); }, WaitMs) && *outcome;
        };
        // Whether the server calls the alias free, as the forms' checks ask it.
        Asker asker(clinic);
        // True only when the request succeeded and the answer says so. The flag starts as false,
        // so a request that ends in an error never counts as a free alias.
        const auto free = [&](const QString& alias) {
            using Answer = tl::alias::TLCheckAliasResponse;
            bool available = false;
            const qint32 code =
                asker.ask<Answer>(tl::Ptr<tl::alias::TLPCheckAlias>::create(
                                      alias, tl::Ptr<tl::alias::TL_aliasTypeChat>::create()),
                                  [&available](const Answer& answer) { available = answer.available; });
            return code == 0 && available;
        };
        // The members are picked among the people the user's chats know.
        clinic->controller()->loadConversations(0);
        // The loading is only started above. The wait lasts until the colleague has reached the
        // model.
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; },
                                WaitMs));
        // Taken before the group is made because the colleague already belongs to other groups,
        // such as the team chat. The check below therefore expects one more, not a fixed number.
        const QList<qint32> before = dialogs->groupChats()->chatsOf(DemoAccount::ColleagueId);

        QVERIFY(made(QStringLiteral("Night shift"), QString()));
        const QList<qint32> after = dialogs->groupChats()->chatsOf(DemoAccount::ColleagueId);
        QCOMPARE(after.size(), before.size() + 1);
        // Relies on chatsOf listing a new group at the end.
        const qint32 night = after.last();
        // The lists are compared in order: the creator comes first, then the named member.
        QCOMPARE(dialogs->groupChats()->membersOf(night),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        const cvd::base::PeerId nightPeer(cvd::base::PeerId::Chat, night);
        cvd::base::History* history = loadedHistory(clinic, nightPeer);
        QVERIFY(history != nullptr);
        QVERIFY(history->isInDialogs());
        QCOMPARE(clinic->model()->chat(night)->title(), QStringLiteral("Night shift"));
        // Read as the colleague, so it shows what another member got, not what the maker's client
        // believes. The cast gives null for anything but a service message, which is why the
        // pointer is tested before its action is read.
        const auto created = dialogs->groupChats()
                                 ->newestIn(night, DemoAccount::ColleagueId)
                                 .dynamicCast<tl::TL_messageService>();
        QVERIFY(created && created->action->asMessageActionChatCreate() != nullptr);
        // Both write in it: the answer after the question has reached the server.
        QVERIFY(clinic->controller()->sendMessage(nightPeer, QStringLiteral("Who takes Monday?"), {}, {}));
        // Polls the server. Until the question arrives, the newest entry is the service message of
        // the creation, for which the cast gives null, so the first test also covers the time
        // before the arrival.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto plain = dialogs->groupChats()
                                       ->newestIn(night, DemoAccount::ColleagueId)
                                       .dynamicCast<tl::TL_message>();
                return plain &&
                       plain->message->asRichText()->text.toQString() == QStringLiteral("Who takes Monday?");
            },
            WaitMs));
        // Written straight on the server in the colleague's name; the client can learn of it only
        // by being told.
        dialogs->groupChats()->post(night, DemoAccount::ColleagueId, QStringLiteral("I do."));
        QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->text() == QStringLiteral("I do."); },
                                WaitMs));

        // These three belong to a group, a bot and another holder before the test makes anything,
        // so the check covers aliases of different kinds. Asking takes nothing: "nightdesk" is
        // found free here and can still be used to make a group below.
        QVERIFY(!free(QString::fromLatin1(DemoAccount::ForumAlias)));
        QVERIFY(!free(QString::fromLatin1(DemoAccount::BotAlias)));
        QVERIFY(!free(QStringLiteral("desk")));
        QVERIFY(free(QStringLiteral("nightdesk")));
        // The server refuses a taken alias on creation too, whether or not the client asked
        // beforehand.
        QVERIFY(!made(QStringLiteral("Forum two"), QString::fromLatin1(DemoAccount::ForumAlias)));
        QVERIFY(made(QStringLiteral("Night desk"), QStringLiteral("nightdesk")));
        // Looks the group up by its alias and expects the one that was added last to its creator's
        // chats.
        QCOMPARE(dialogs->groupChats()->publicChat(QStringLiteral("nightdesk")),
                 dialogs->groupChats()->chatsOf(DemoAccount::AccountId).last());
        // Made as "nightdesk" and asked for as "NightDesk": aliases that differ only in case are
        // the same alias.
        QVERIFY(!free(QStringLiteral("NightDesk")));
    }

    // An anonymous group the user makes is joined by another account through its invitation, which
    // only members learn; a public one, like a channel, takes only a free alias.
    void madeAnonymousGroupsAndChannels()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        Asker asker(clinic);
        // Builds the creation request. An empty alias gives the private form, any other the public
        // form, and both carry the name under which the creator appears in the group.
        const auto group = [](const QString& title, const QString& alias) {
            tl::Ptr<tl::anonymous::TLInputGroupAnonymousChat> chat;
            if (alias.isEmpty()) {
                chat = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(
                    title, QStringLiteral("Dana"));
            } else {
                chat = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPublic>::create(
                    title, alias, QStringLiteral("Dana"));
            }
            return tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(chat, false);
        };
        using Made = tl::anonymous::TLCreateGroupAnonymousChatResponse;
        // Filled by the answer's handler, which has run by the time ask returns, so both can be
        // read right after the check.
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        bool self = false;
        QCOMPARE(asker.ask<Made>(group(QStringLiteral("Night watch"), QString()),
                                 [&](const Made& answer) {
                                     made = answer.anonChat;
                                     self = answer.owner->participantId->asAnonymousParticipantIdSelf() !=
                                            nullptr;
                                 }),
                 0);
        QVERIFY(self);
        // Null for any other kind of anonymous chat, so this also proves that an empty alias led
        // to a private group. The pointer comes out of "made", which must keep its value for as
        // long as "watch" is read.
        const auto* watch = made->asAnonymousChatGroupPrivate();
        QVERIFY(watch != nullptr);
        QVERIFY(watch->role->asRoleCreator() != nullptr);
        const QString token = watch->token.toQString();
        QVERIFY(!token.isEmpty());
        const qint64 id = watch->id.value;
        // The group was made by a raw request, so the test hands the answer to the model itself.
        // The object it gets back is the one that later has to show the newcomer.
        cvd::base::anonymous::CVAnonymousChat* seen = clinic->model()->addAnonymousChat(made);
        QVERIFY(seen != nullptr);

        // The invitation leads to the group, as an outsider sees it: without its invitation.
        using Info = tl::conversation::TLInvitationInfo;
        // Stays 0 when the token leads to another kind of conversation, and then the comparison
        // with the group's id fails.
        qint64 found = 0;
        QCOMPARE(asker.ask<Info>(
                     tl::Ptr<tl::conversation::TLPGetInvitationInfo>::create(token),
                     [&](const Info& answer) {
                         // The type is checked before the static_cast, since an invitation may
                         // lead to something else, which answers with another type.
                         if (answer.typeId() == tl::conversation::TL_invitationInfoAnonymousChat::TypeId) {
                             found =
                                 static_cast<const tl::conversation::TL_invitationInfoAnonymousChat&>(answer)
                                     .anonChat->id.value;
                         }
                     }),
                 0);
        QCOMPARE(found, id);
        // The colleague has not joined yet. Knowing the group's id is enough to see the group, but
        // the token comes back empty, so an outsider cannot pass the invitation on.
        QVERIFY(dialogs->anonymousGroups()
                    ->groupFor(id, DemoAccount::ColleagueId)
                    ->asAnonymousChatGroupPrivate()
                    ->token.toQString()
                    .isEmpty());
        // Joins directly on the server as the colleague, with the token turned into the group's id
        // first. The last argument is the name the newcomer bears in this group.
        QVERIFY(dialogs->anonymousGroups()->join(dialogs->anonymousGroups()->groupOfToken(token),
                                                 DemoAccount::ColleagueId, QStringLiteral("Grace")));
        // In order of joining: the creator, then the colleague.
        QCOMPARE(dialogs->anonymousGroups()->membersOf(id),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        // The creator's program learns of the newcomer.
        QVERIFY(QTest::qWaitFor([&] { return seen->members().size() == 2; }, WaitMs));
        // A token nobody issued is answered with the not-found error. The expected code is derived
        // from the error's type, so the check names the kind of error and not a bare number. No
        // answer is expected, so the handler does nothing.
        QCOMPARE(asker.ask<Info>(
                     tl::Ptr<tl::conversation::TLPGetInvitationInfo>::create(QStringLiteral("no-such")),
                     [](const Info&) {}),
                 cvd::errorCodeForTypeId(tl::TL_errorNotFound::TypeId));

        // The same error is expected for anonymous groups and for channels, as they draw on one
        // set of aliases.
        const qint32 occupied = cvd::errorCodeForTypeId(tl::TL_errorBadRequestAliasOccupied::TypeId);
        // The alias belongs to an ordinary public group, yet it is refused to an anonymous one.
        QCOMPARE(
            asker.ask<Made>(group(QStringLiteral("Open watch"), QString::fromLatin1(DemoAccount::ForumAlias)),
                            [](const Made&) {}),
            occupied);
        // The same title goes through with an alias of its own, so the refusal above was about the
        // alias alone. From here on "openwatch" is taken, which the first channel request below
        // depends on.
        QCOMPARE(asker.ask<Made>(group(QStringLiteral("Open watch"), QStringLiteral("openwatch")),
                                 [](const Made&) {}),
                 0);
        using Channel = tl::conversation::TLCreateChannelResponse;
        const auto newChannel = [](const QString& alias) {
            auto request = tl::Ptr<tl::conversation::TLPCreateChannel>::create();
            request->title = QStringLiteral("News");
            request->restricted = false;
            request->alias = alias;
            return request;
        };
        // Starts at 0, so the check after the granted request shows that its answer brought a real
        // id.
        qint32 channel = 0;
        const auto takeChannel = [&channel](const Channel& answer) { channel = answer.channelId; };
        // Refused because the anonymous group made above holds this alias; the next request
        // differs only in the alias and is granted.
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("openwatch")), takeChannel), occupied);
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("clinicnews")), takeChannel), 0);
        QVERIFY(channel != 0);
        // The new channel holds its alias, whatever the case.
        QCOMPARE(asker.ask<Channel>(newChannel(QStringLiteral("ClinicNews")), takeChannel), occupied);
        // A channel may go without an alias: an empty one is not treated as occupied.
        QCOMPARE(asker.ask<Channel>(newChannel(QString()), takeChannel), 0);
    }

    // An anonymous group holds what its members write, under the names they joined by: pushed to
    // every member, kept in its history and listed among the chats. Its two links go to the
    // console, and its call link leads to the group.
    void anonymousGroupsHoldMessages()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // Collects each link the server tells as "what link". The listener has to be set before
        // the group is made, because both links are told during the creation.
        QStringList told;
        dialogs->tellLinks(
            [&told](const QString& what, const QString& link) { told.append(what + u' ' + link); });
        Asker asker(clinic);
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        QCOMPARE(makeAnonymousGroup(asker, QStringLiteral("Night watch"), QStringLiteral("Dana"), made), 0);
        const auto* watch = made->asAnonymousChatGroupPrivate();
        QVERIFY(watch != nullptr);
        const QString token = watch->token.toQString();
        const QString callToken = watch->callInvitationToken.toQString();
        // The call link has a token of its own, so whoever holds one link cannot derive from
        // equality that it opens the other.
        QVERIFY(!callToken.isEmpty() && callToken != token);
        // Exactly two entries, the invitation first and the call link second, each ending in the
        // matching token from the answer. A swapped pair of tokens would fail here.
        QCOMPARE(told,
                 (QStringList{
                     QStringLiteral("invitation link of \"Night watch\" corvani:///org/3/joinchat/") + token,
                     QStringLiteral("call link of \"Night watch\" corvani:///org/3/calls/") + callToken}));
        // The model gets the group from the answer before its history is loaded by peer.
        clinic->model()->addAnonymousChat(made);
        const cvd::base::PeerId peer(cvd::base::PeerId::AnonymousChat, watch->id.value);
        cvd::base::History* history = loadedHistory(clinic, peer);
        QVERIFY(history != nullptr);

        // Here the colleague comes in by the call token, not by the invitation; both tokens
        // resolve to the same group.
        QVERIFY(dialogs->anonymousGroups()->join(dialogs->anonymousGroups()->groupOfCallToken(callToken),
                                                 DemoAccount::ColleagueId, QStringLiteral("Grace")));
        QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("Who takes the night?"), {}, {}));
        // Taken by the server: its copy came back under the id the server gave it.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The text alone would not do: the client's own copy bears it before the server
                // has taken the message. Ending the wait on that copy could let the colleague's
                // reply, posted next, reach the server first and turn the expected order around.
                const auto* last = history->lastMessage();
                return last != nullptr && last->text() == QStringLiteral("Who takes the night?") &&
                       !last->isLocal();
            },
            WaitMs));
        // post gives the new message's id, or 0 when the account may not write there; the
        // outsider's attempt below gets the 0.
        QVERIFY(dialogs->anonymousGroups()->post(watch->id.value, DemoAccount::ColleagueId,
                                                 QStringLiteral("I do.")) != 0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return history->lastMessage() != nullptr &&
                       history->lastMessage()->text() == QStringLiteral("I do.");
            },
            WaitMs));
        // The name is the one given on joining, not the one of the colleague's account.
        QCOMPARE(history->lastMessage()->sender()->displayName(), QStringLiteral("Grace"));
        // An outsider writes nothing there.
        QCOMPARE(
            dialogs->anonymousGroups()->post(watch->id.value, DemoAccount::NurseId, QStringLiteral("Hello")),
            0);

        // The history as the server keeps it: creation, join and both messages, newest first.
        auto input = tl::Ptr<tl::TL_inputPeerAnonymousChat>::create();
        input->anonChatId = watch->id.value;
        // Collected from one page of the server's history: a line for each message, and the names
        // of the other people it mentions.
        QStringList texts;
        QStringList senders;
        QCOMPARE(asker.ask<tl::messages::TLMessages>(
                     tl::Ptr<tl::messages::TLPGetHistory>::create(input, 0, 20),
                     [&](const tl::messages::TLMessages& answer) {
                         const auto& page = static_cast<const tl::messages::TL_messages&>(answer);
                         for (const auto& message : page.messages) {
                             // Null for a service message, which is entered as "-". That keeps its
                             // place in the list, so the comparison below checks the number and
                             // position of the creation and the join as well as the texts.
                             const auto* written = message->asMessage();
                             texts.append(written != nullptr
                                              ? written->message->asRichText()->text.toQString()
                                              : QStringLiteral("-"));
                         }
                         for (const auto& user : page.mentionedUserEntities->anonUsers) {
                             // Null for an entry of another kind, which is left out. The expected
                             // result has one name, so the user who asks must not turn up here as
                             // one more anonymous participant.
                             if (const auto* other = user->asAnonymousUser()) {
                                 senders.append(other->name.toQString());
                             }
                         }
                     }),
                 0);
        // Newest first: the reply, the question, then two dashes for the join and the creation.
        QCOMPARE(texts, (QStringList{QStringLiteral("I do."), QStringLiteral("Who takes the night?"),
                                     QStringLiteral("-"), QStringLiteral("-")}));
        QCOMPARE(senders, QStringList{QStringLiteral("Grace")});

        // The anonymous chats' list holds it with its newest message; the regular one does not.
        const auto listed = [&](const tl::Ptr<tl::conversation::TLConversationsFilter>& filter) {
            // Asks for the conversations that pass one filter and returns the ids of the anonymous
            // chats among them.
            auto request = tl::Ptr<tl::conversation::TLPGetConversations>::create();
            request->limit = 50;
            request->filters.append(filter);
            QList<qint64> ids;
            asker.ask<tl::conversation::TLConversations>(
                request, [&ids](const tl::conversation::TLConversations& answer) {
                    // Only the anonymous chats the answer mentions are read. The demo's ordinary
                    // chats in a regular list add nothing, so an empty result means that no
                    // anonymous chat got in, not that the list itself is empty.
                    for (const auto& chat : static_cast<const tl::conversation::TL_conversations&>(answer)
                                                .mentionedUserEntities->anonChats) {
                        ids.append(chat->id.value);
                    }
                });
            return ids;
        };
        // The whole list is compared, so the group must appear once and alone.
        QCOMPARE(listed(tl::Ptr<tl::conversation::TL_conversationsFilterAnonymousChats>::create()),
                 QList<qint64>{watch->id.value});
        QVERIFY(listed(tl::Ptr<tl::conversation::TL_conversationsFilterRegularChats>::create()).isEmpty());

        // The call link names the group.
        using CallInfo = tl::conversation::TLConferenceCallInvitationTokenInfo;
        // Stays 0 unless the token's peer is an anonymous chat, so a peer of another kind fails
        // the comparison below.
        qint64 named = 0;
        QCOMPARE(asker.ask<CallInfo>(
                     tl::Ptr<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>::create(callToken),
                     [&named](const CallInfo& answer) {
                         const auto& info =
                             static_cast<const tl::conversation::TL_conferenceCallInvitationTokenInfo&>(
                                 answer);
                         if (const auto* group = info.peer->asConferencePeerAnonymousChat()) {
                             named = group->anonChatId.value;
                         }
                     }),
                 0);
        QCOMPARE(named, watch->id.value);
    }

    // What the demo user changes reaches the others: the team chat's new title, the colleague made
    // an administrator, and while the colleague is blocked its messages stop arriving.
    void profileChangesReachTheOthers()
    {
        DemoChat chat(m_platform, true);
        QVERIFY(chat.history != nullptr);
        DemoBackEnd& backEnd = chat.backEnd;
        cvd::base::Context* clinic = chat.clinic;
        // The direct dialog with the colleague. It receives the messages sent before and after the
        // unblocking at the end of this test.
        cvd::base::History* dialog = loadedHistory(clinic, chatPeer(false));
        QVERIFY(dialog != nullptr);
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        QVERIFY(team != nullptr && colleague != nullptr);
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // Reads the team chat from the server as one account sees it. The role in the result is
        // the viewer's own, which is why the same chat shows an administrator to one account and a
        // regular member to another.
        const auto seenBy = [dialogs](qint32 account) {
            return dialogs->groupChats()
                ->chatFor(DemoAccount::TeamChatId, account)
                .dynamicCast<tl::TL_chatPrivate>();
        };

        // Counts the answers in one number: a success adds 1, a refusal 100. Two successes give 2,
        // while one refusal already makes it at least 100, so a wait for 2 can never pass with a
        // failed request.
        int answered = 0;
        const auto taken = [&answered](bool ok) { answered += ok ? 1 : 100; };
        clinic->apiWrapper()->editConversationTitle(team, QStringLiteral("Clinic crew"), taken);
        // Waits for the title on the client, not for the callback. The callback is covered below,
        // where the count must reach 2 for both requests together.
        QVERIFY(QTest::qWaitFor([&] { return team->displayName() == QLatin1String("Clinic crew"); }, WaitMs));
        QCOMPARE(seenBy(DemoAccount::NurseId)->title.toQString(), QStringLiteral("Clinic crew"));

        // The flag grants the role; the same call with false takes it away.
        clinic->apiWrapper()->editConversationAdmins(team, {DemoAccount::ColleagueId}, true, taken);
        QVERIFY(QTest::qWaitFor([&] { return answered == 2; }, WaitMs));
        QVERIFY(seenBy(DemoAccount::ColleagueId)->role->asRoleAdmin() != nullptr);
        QVERIFY(seenBy(DemoAccount::NurseId)->role->asRoleRegular() != nullptr);

        clinic->apiWrapper()->block(DemoAccount::ColleagueId);
        // The message must not be sent before the block has taken effect, or it would rightly be
        // delivered and the checks below would mean nothing.
        QVERIFY(QTest::qWaitFor([&] { return colleague->isBlocked(); }, WaitMs));
        dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId, QStringLiteral("While blocked"));
        // Not even the chat's history shows it to the one who blocked its writer.
        const auto newest = dialogs->newestFor(DemoAccount::AccountId, DemoAccount::ColleagueId)
                                .dynamicCast<tl::TL_message>();
        // Null means that the newest entry is missing or is not a plain message; either way the
        // blocked text is not shown.
        QVERIFY(!newest || newest->message->asRichText()->text.toQString() != QLatin1String("While blocked"));
        clinic->apiWrapper()->unblock(DemoAccount::ColleagueId);
        QVERIFY(QTest::qWaitFor([&] { return !colleague->isBlocked(); }, WaitMs));
        // Sent only after the unblocking is confirmed. It also marks a point in time: once it has
        // arrived, anything sent earlier that was to be delivered would have come before it.
        dialogs->send(DemoAccount::ColleagueId, DemoAccount::AccountId, QStringLiteral("Unblocked"));
        QVERIFY(QTest::qWaitFor([&] { return dialog->lastMessage()->text() == QLatin1String("Unblocked"); },
                                WaitMs));
        // Goes through the whole dialog, as the blocked message would not be the last one. With
        // "Unblocked" already there, its absence means it was withheld, not that it is still on
        // its way.
        for (const cvd::base::HistoryItem* item : dialog->items()) {
            // Service messages give null and are passed over.
            const auto* message = dynamic_cast<const cvd::base::HistoryMessage*>(item);
            QVERIFY(message == nullptr || message->text() != QLatin1String("While blocked"));
        }
    }

    // A channel the user makes is listed among its chats with the message that made it; what its
    // creator writes there is kept and reaches every member it adds, who finds the channel among
    // its own; a member does not write there.
    void madeChannelsHoldPosts()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        // The colleague is looked up in the model further down, and the model knows that user only
        // after the conversations have loaded.
        clinic->controller()->loadConversations(0);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; },
                                WaitMs));
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        std::optional<bool> created;
        clinic->apiWrapper()->createChannel(QStringLiteral("Clinic news"), QStringLiteral("What is new"),
                                            false, QStringLiteral("clinicnews"),
                                            [&created](bool ok) { created = ok; });
        // Waiting for any answer first and checking its value afterwards keeps a timeout apart
        // from a refusal when the test fails.
        QVERIFY(QTest::qWaitFor([&] { return created.has_value(); }, WaitMs));
        QVERIFY(*created);
        // The wrapper makes the new channel the current peer.
        const cvd::base::PeerId made = clinic->currentPeerId();
        QCOMPARE(made.kind, cvd::base::PeerId::Channel);
        cvd::base::History* history = loadedHistory(clinic, made);
        QVERIFY(history != nullptr);
        QVERIFY(history->isInDialogs());
        cvd::base::CVChannel* channel = clinic->model()->channel(made.id);
        QCOMPARE(channel->title(), QStringLiteral("Clinic news"));
        QVERIFY(channel->isCreator());
        // The server's channel calls take a 32-bit id, so the peer's id is narrowed once here.
        const qint32 id = qint32(made.id);

        QVERIFY(clinic->controller()->sendMessage(channel->peerId(), QStringLiteral("Flu shots on Friday"),
                                                  {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] { return history->lastMessage()->text() == QStringLiteral("Flu shots on Friday"); }, WaitMs));
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        // No callback is passed, so the server's member list is what shows that the request was
        // carried out.
        clinic->apiWrapper()->addConversationUsers(channel, {DemoAccount::ColleagueId});
        QVERIFY(QTest::qWaitFor(
            [&] { return dialogs->channels()->membersOf(id).contains(DemoAccount::ColleagueId); }, WaitMs));
        QVERIFY(colleague != nullptr);
        // Builds the channel part of an account's conversation list on the server, without a
        // client for that account. The entities are created first because the channels are put
        // into them. Each call starts from an empty answer, so a later one shows the state at that
        // moment.
        const auto listedFor = [dialogs](qint32 account) {
            auto answer = tl::Ptr<tl::conversation::TL_conversations>::create();
            answer->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            dialogs->channels()->addConversations(account, answer.get());
            return answer;
        };
        const auto listed = listedFor(DemoAccount::ColleagueId);
        // One conversation and one channel: adding the member lists the channel once, without a
        // duplicate.
        QCOMPARE(listed->conversations.size(), 1);
        QCOMPARE(listed->mentionedUserEntities->channels.size(), 1);
        QVERIFY(listed->mentionedUserEntities->channels.first()->asChannel()->role->asRoleRegular() !=
                nullptr);
        // The nurse was never added, so the channel does not show up in that account's list.
        QVERIFY(listedFor(DemoAccount::NurseId)->conversations.isEmpty());
        // The colleague reads the posts but does not write.
        QVERIFY(dialogs->channels()->post(id, DemoAccount::ColleagueId, QStringLiteral("Me too")) == 0);
        QVERIFY(dialogs->channels()->post(id, DemoAccount::AccountId, QStringLiteral("Bring your card")) !=
                0);
        QVERIFY(QTest::qWaitFor(
            [&] { return history->lastMessage()->text() == QStringLiteral("Bring your card"); }, WaitMs));
        // Listed anew, because the earlier answer was built before this post. The first message in
        // it is the channel's newest.
        const auto newest =
            listedFor(DemoAccount::ColleagueId)->messages.first().dynamicCast<tl::TL_message>();
        QVERIFY(newest &&
                newest->message->asRichText()->text.toQString() == QStringLiteral("Bring your card"));
        // The post is unread for the colleague, although its own writer has it too: the mark
        // belongs to the account the list is built for.
        QVERIFY(newest->isUnread.value);
    }

    // Every member of a private group administers it while it is a democracy: the full info names
    // them administrators and any of them removes a member. Only the creator ends the democracy;
    // then the members are regular until the creator makes one an administrator.
    void aGroupsRightsFollowItsDemocracy()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // The first id is the creator. The colleague therefore owns this group and the user is an
        // ordinary member, the opposite of the team chat, which the user created. The test needs
        // both cases.
        const qint32 night = dialogs->groupCreation()->createGroupChat(
            QStringLiteral("Night desk"),
            {DemoAccount::ColleagueId, DemoAccount::AccountId, DemoAccount::NurseId});
        // Both chats are loaded first, so that the model can give their objects below.
        QVERIFY(loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night)) != nullptr);
        QVERIFY(loadedChat(clinic, chatPeer(true)) != nullptr);
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        QVERIFY(desk != nullptr && team != nullptr);
        // The member's role as the group's full info lists it.
        const auto roleIn = [dialogs](cvd::base::CVChat* chat, qint32 member) {
            for (const auto& participant : dialogs->groupRoles()->participantsOf(qint32(chat->peerId().id))) {
                // A participant comes as one of three types, each with its own user id. The one
                // that is not null gives the id; for any other type it is 0, which matches no
                // member.
                const tl::TL_chatParticipant* regular = participant->asChatParticipant();
                const tl::TL_chatParticipantAdmin* admin = participant->asChatParticipantAdmin();
                const tl::TL_chatParticipantCreator* creator = participant->asChatParticipantCreator();
                const qint32 id = regular != nullptr ? regular->userId.value
                                  : admin != nullptr ? admin->userId.value
                                                     : (creator != nullptr ? creator->userId.value : 0);
                if (id == member) {
                    return cvd::base::CVChat::participantRole(participant);
                }
            }
            // Reached when the member is not listed, so somebody missing is told apart from a
            // regular member.
            return qint32(cvd::base::CVChat::Outsider);
        };

        std::optional<bool> ended;
        // The user did not create this group, so the request has to be answered with a refusal.
        // The democracy allows members to administer, but not to end it.
        clinic->apiWrapper()->editChatDemocracy(desk, false, [&ended](bool ok) { ended = ok; });
        QVERIFY(QTest::qWaitFor([&] { return ended.has_value(); }, WaitMs));
        QVERIFY(!*ended);
        QVERIFY(desk->isDemocracy());
        // Nobody was made an administrator here. The nurse is listed as one only because of the
        // democracy, and the creator keeps the creator's role.
        QCOMPARE(roleIn(desk, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Creator));
        QCOMPARE(roleIn(desk, DemoAccount::NurseId), qint32(cvd::base::CVChat::Admin));
        cvd::base::CVUser* nurse = clinic->model()->user(DemoAccount::NurseId);
        QVERIFY(nurse != nullptr);
        // Done by the user, who is neither creator nor appointed administrator; the democracy
        // alone gives the right. The result is read from the server's member list.
        clinic->apiWrapper()->deleteConversationUsers(desk, nurse);
        QVERIFY(QTest::qWaitFor(
            [&] { return !dialogs->groupChats()->membersOf(night).contains(DemoAccount::NurseId); }, WaitMs));

        // The state before the change: the colleague administers the team chat by its democracy,
        // and must lose that below.
        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Admin));
        // Without the reset, the refusal from the first request would still be there, and the next
        // wait could take it for the new answer.
        ended.reset();
        clinic->apiWrapper()->editChatDemocracy(team, false, [&ended](bool ok) { ended = ok; });
        // Waits for both the callback and the chat's changed state, so it does not matter which of
        // them comes first.
        QVERIFY(QTest::qWaitFor([&] { return ended.has_value() && !team->isDemocracy(); }, WaitMs));
        QVERIFY(*ended);
        // Checked twice: as the server lists the member and, on the next line, as the client's
        // model has it.
        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Regular));
        QCOMPARE(team->memberRole(DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Regular));
        // The change also holds in the chat as a third account, the nurse, gets it from the
        // server.
        QCOMPARE(dialogs->groupChats()
                     ->chatFor(DemoAccount::TeamChatId, DemoAccount::NurseId)
                     .dynamicCast<tl::TL_chatPrivate>()
                     ->democracy.value,
                 false);
        // Counts as above: one success gives 1, a refusal gives 100 and the wait never ends well.
        int made = 0;
        clinic->apiWrapper()->editConversationAdmins(team, {DemoAccount::ColleagueId}, true,
                                                     [&made](bool ok) { made += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return made == 1; }, WaitMs));
        QCOMPARE(roleIn(team, DemoAccount::ColleagueId), qint32(cvd::base::CVChat::Admin));
        // Only the appointed member gains the role. With the democracy over, the nurse stays
        // regular.
        QCOMPARE(roleIn(team, DemoAccount::NurseId), qint32(cvd::base::CVChat::Regular));
    }

    // Somebody added to a group finds it among its chats with the message that adds it, reads what
    // was written there before and writes there as a member.
    void anAddedMemberFindsTheGroupAndItsHistory()
    {
        DemoChat chat(m_platform, true);
        QVERIFY(chat.history != nullptr);
        DemoBackEnd& backEnd = chat.backEnd;
        cvd::base::Context* clinic = chat.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // Made by the colleague without the user, who is an outsider at this point.
        const qint32 night = dialogs->groupCreation()->createGroupChat(
            QStringLiteral("Night desk"), {DemoAccount::ColleagueId, DemoAccount::NurseId});
        // Written before the user joins. Its id is kept to find this very message in the client's
        // history later.
        const qint32 before =
            dialogs->groupChats()->post(night, DemoAccount::NurseId, QStringLiteral("Handover at six"));
        const cvd::base::PeerId peer(cvd::base::PeerId::Chat, night);
        // An outsider cannot add itself; this is the same call as the next one, except for who
        // asks.
        QVERIFY(!dialogs->groupRoles()->addMembers(night, DemoAccount::AccountId, {DemoAccount::AccountId}));

        QVERIFY(dialogs->groupRoles()->addMembers(night, DemoAccount::ColleagueId, {DemoAccount::AccountId}));
        cvd::base::History* history = loadedHistory(clinic, peer);
        QVERIFY(history != nullptr);
        // The group has to appear among the user's chats because of the adding alone; the test
        // does not ask for the conversations again.
        QVERIFY(QTest::qWaitFor([&] { return history->isInDialogs(); }, WaitMs));
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);
        QCOMPARE(desk->title(), QStringLiteral("Night desk"));
        QVERIFY(!desk->isOutsider());
        // The post is older than the message that adds the user, so older history is asked for
        // explicitly. Until it has come, cachedMessage may give null, which the wait allows for.
        clinic->historiesManager()->loadOlder(history);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const cvd::base::HistoryMessage* earlier = history->cachedMessage(before);
                return earlier != nullptr && earlier->text() == QStringLiteral("Handover at six");
            },
            WaitMs));
        QVERIFY(clinic->controller()->sendMessage(peer, QStringLiteral("On my way."), {}, {}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Read as another member, which proves that the new member's message was accepted
                // by the server and not merely shown by the client.
                const auto seen = dialogs->groupChats()
                                      ->newestIn(night, DemoAccount::NurseId)
                                      .dynamicCast<tl::TL_message>();
                return seen && seen->message->asRichText()->text.toQString() == QStringLiteral("On my way.");
            },
            WaitMs));
    }

    // Qt Test runs the test of the same name once for each row. The first three rows each grant a
    // single right and leave the others off, so a failure points at one rule; the last grants none
    // and is the only one refused.
    void onlyThoseWhoMayEditAddMembers_data()
    {
        QTest::addColumn<bool>("ownGroup");
        QTest::addColumn<bool>("democracy");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the creator") << true << false << false << true;
        QTest::newRow("a member of a democracy") << false << true << false << true;
        QTest::newRow("an administrator") << false << false << true << true;
        QTest::newRow("a regular member") << false << false << false << false;
    }

    // The user asks to add the nurse to a group of two: the creator, an administrator and any member
    // of a democracy may; a regular member is refused and nobody is added.
    void onlyThoseWhoMayEditAddMembers()
    {
        QFETCH(bool, ownGroup);
        QFETCH(bool, democracy);
        QFETCH(bool, administrator);
        QFETCH(bool, taken);
        DemoChat chat(m_platform, true);
        QVERIFY(chat.history != nullptr);
        DemoBackEnd& backEnd = chat.backEnd;
        cvd::base::Context* clinic = chat.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // The user is always one of the two members, as creator or as the other one, and the nurse
        // is never among them. Only then can the adding be seen to happen or not.
        const qint32 creator = ownGroup ? DemoAccount::AccountId : DemoAccount::ColleagueId;
        const qint32 other = ownGroup ? DemoAccount::ColleagueId : DemoAccount::AccountId;
        const qint32 night =
            dialogs->groupCreation()->createGroupChat(QStringLiteral("Night desk"), {creator, other});
        QVERIFY(loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night)) != nullptr);
        // Set in the creator's name, whoever that is in this row, since only the creator may
        // change it. A new group starts as a democracy: false ends it, while true leaves it as it
        // is and must still be reported as a success.
        QVERIFY(dialogs->groupRoles()->setDemocracy(night, creator, democracy));
        // Names the user in every row, so it must also succeed when there is nothing to take away,
        // as for "a regular member", or when the user is the creator.
        QVERIFY(dialogs->groupRoles()->setAdmins(night, creator, {DemoAccount::AccountId}, administrator));
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);

        std::optional<bool> added;
        clinic->apiWrapper()->addConversationUsers(desk, {DemoAccount::NurseId},
                                                   [&added](bool ok) { added = ok; });
        QVERIFY(QTest::qWaitFor([&] { return added.has_value(); }, WaitMs));
        // The answer and the member list have to agree. In the last row both are false: the
        // request is refused and the nurse is not in the group either.
        QCOMPARE(*added, taken);
        QCOMPARE(dialogs->groupChats()->membersOf(night).contains(DemoAccount::NurseId), taken);
    }

    // One row for each direction. The test derives the role before and the role after from this
    // single flag.
    void everyMemberLearnsWhoAdministers_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("granted") << true;
        QTest::newRow("revoked") << false;
    }

    // The creator of a group makes the nurse an administrator, or a regular member again: the user, a
    // third member, sees it at once, told by the service message.
    void everyMemberLearnsWhoAdministers()
    {
        QFETCH(bool, admin);
        DemoChat chat(m_platform, true);
        QVERIFY(chat.history != nullptr);
        DemoBackEnd& backEnd = chat.backEnd;
        cvd::base::Context* clinic = chat.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 night = dialogs->groupCreation()->createGroupChat(
            QStringLiteral("Night desk"),
            {DemoAccount::ColleagueId, DemoAccount::AccountId, DemoAccount::NurseId});
        cvd::base::History* history =
            loadedHistory(clinic, cvd::base::PeerId(cvd::base::PeerId::Chat, night));
        QVERIFY(history != nullptr);
        cvd::base::CVChat* desk = clinic->model()->chat(night);
        QVERIFY(desk != nullptr);
        // Needed before any role is compared: in a democracy every member is listed as an
        // administrator, so granting or revoking the role would not be visible.
        QVERIFY(dialogs->groupRoles()->setDemocracy(night, DemoAccount::ColleagueId, false));
        QVERIFY(QTest::qWaitFor([&] { return !desk->isDemocracy(); }, WaitMs));
        // To be revoked, the role has to be held first. For "granted" the nurse is already regular
        // once the democracy is over.
        if (!admin) {
            QVERIFY(dialogs->groupRoles()->setAdmins(night, DemoAccount::ColleagueId, {DemoAccount::NurseId},
                                                     true));
        }
        const qint32 was = admin ? qint32(cvd::base::CVChat::Regular) : qint32(cvd::base::CVChat::Admin);
        // Waits until the client has the starting role. For "revoked", the nurse is regular on the
        // client until the grant above arrives; without this wait the final check for Regular
        // could pass on that earlier state.
        QVERIFY(QTest::qWaitFor([&] { return desk->memberRole(DemoAccount::NurseId) == was; }, WaitMs));

        // The change under test, made by the creator on the server. The user's client takes no
        // part in it and can only be told.
        QVERIFY(
            dialogs->groupRoles()->setAdmins(night, DemoAccount::ColleagueId, {DemoAccount::NurseId}, admin));
        const qint32 now = admin ? qint32(cvd::base::CVChat::Admin) : qint32(cvd::base::CVChat::Regular);
        QVERIFY(QTest::qWaitFor([&] { return desk->memberRole(DemoAccount::NurseId) == now; }, WaitMs));
        // Not waited for: once the role has changed on the client, the service message must
        // already be the last one in the history. The cast gives null when the last entry is of
        // another kind.
        const auto* told = dynamic_cast<cvd::base::HistoryServiceMessage*>(history->lastMessage());
        QVERIFY(told != nullptr && told->action());
        // The two directions are told by different actions, so the message must fit the row and
        // not merely exist.
        QVERIFY(admin ? told->action()->asMessageActionConversationAddAdmins() != nullptr
                      : told->action()->asMessageActionConversationDeleteAdmins() != nullptr);
    }

    // The team chat's creator makes its invitation link; a new one replaces it, and only the
    // newest token joins.
    void invitationTokensJoin()
    {
        DemoChat chat(m_platform, true);
        QVERIFY(chat.history != nullptr);
        cvd::base::Context* clinic = chat.clinic;
        cvd::base::CVChat* team = clinic->model()->chat(DemoAccount::TeamChatId);
        QVERIFY(team != nullptr);
        // The team chat starts without an invitation token; the first renewal makes one instead of
        // replacing one.
        QVERIFY(team->inviteToken().isEmpty());

        // Runs over both renewals: 1 after the first success and 2 after the second. A refusal
        // adds 100, so neither wait can then be met.
        int renewed = 0;
        clinic->apiWrapper()->renewInvitationToken(team, [&renewed](bool ok) { renewed += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return renewed == 1; }, WaitMs));
        // Read from the model once the callback has run, which relies on the token being stored in
        // the chat by then. It is copied, as the next renewal replaces it there.
        const QString first = team->inviteToken();
        QVERIFY(!first.isEmpty());
        clinic->apiWrapper()->renewInvitationToken(team, [&renewed](bool ok) { renewed += ok ? 1 : 100; });
        QVERIFY(QTest::qWaitFor([&] { return renewed == 2; }, WaitMs));
        const QString second = team->inviteToken();
        QVERIFY(!second.isEmpty() && second != first);

        QString outcome;
        const auto join = [&](const QString& token) {
            // Cleared before each attempt. Otherwise the "refused" left by the first token would
            // end the wait for the second one at once.
            outcome.clear();
            return clinic->apiWrapper()->joinConversationByToken(
                token, [&outcome] { outcome = QStringLiteral("joined"); },
                [&outcome](const cvd::Error&) { outcome = QStringLiteral("refused"); });
        };
        cvd::AsyncOp old = join(first);
        QVERIFY(QTest::qWaitFor([&] { return !outcome.isEmpty(); }, WaitMs));
        // This token was valid until the second renewal, so the refusal shows that a new token
        // ends the old one.
        QCOMPARE(outcome, QStringLiteral("refused"));
        cvd::AsyncOp current = join(second);
        QVERIFY(QTest::qWaitFor([&] { return !outcome.isEmpty(); }, WaitMs));
        // The user is already in the team chat, and joining by a valid token still reports
        // success, so the outcome depends on the token alone.
        QCOMPARE(outcome, QStringLiteral("joined"));
    }
};

// Supplies main with an application object but no GUI, which is enough for the event loop that the
// waits need. The moc output is included after it because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoGroups)
#include "tst_demogroups.moc"
