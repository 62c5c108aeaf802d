/*
 * Compares the filter lists chosen by a numeric argument, and the InvitationInfo values built from
 * two kinds of server answer, with fixed expectations. Each test builds its schema objects in
 * memory and reads the results through getters, so no server or set-up is needed. The tests share
 * no state and can run in any order.
 */
#include "base/objects/dialogfilters.h"
#include "base/objects/invitationinfo.h"

#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/search.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
namespace conf = tl::calls::conference;

class TestInvitations : public QObject
{
    Q_OBJECT

private slots:
    void dialogFilters();
    void tokenInfo();
    void meetingInfo();
};

void TestInvitations::dialogFilters()
{
    // Order matters as well as content: each position is checked by type id.
    const auto dialogs = conversationsFilters(0);
    QCOMPARE(dialogs.size(), 4);
    QCOMPARE(dialogs.at(0)->typeId(), tl::conversation::TL_conversationsFilterDialogs::TypeId);
    QCOMPARE(dialogs.at(1)->typeId(), tl::conversation::TL_conversationsFilterRegularChats::TypeId);
    QCOMPARE(dialogs.at(2)->typeId(), tl::conversation::TL_conversationsFilterAnonymousChats::TypeId);
    QCOMPARE(dialogs.at(3)->typeId(), tl::conversation::TL_conversationsFilterBots::TypeId);
    QCOMPARE(searchMessagesFilters(0).size(), 3);
    // A number with no filter of its own, here 7, must give as many filters as 0 does.
    QCOMPARE(searchMessagesFilters(7).size(), 3);
    // Argument 1 narrows the list to channels, a type that is not among the four returned for 0.
    QCOMPARE(conversationsFilters(1).size(), 1);
    QCOMPARE(conversationsFilters(1).first()->typeId(),
             tl::conversation::TL_conversationsFilterChannels::TypeId);
    QCOMPARE(searchMessagesFilters(2).first()->typeId(),
             tl::search::TL_searchMessagesFilterAnonymousChats::TypeId);
}

void TestInvitations::tokenInfo()
{
    tl::conversation::TL_conferenceCallInvitationTokenInfo info;
    auto peer = tl::Ptr<conf::TL_conferencePeerAnonymousChat>::create();
    // Needs more than 32 bits: cut to its low half it would be 2, and the comparison with
    // peer().id below would fail.
    peer->anonChatId = 0x100000002LL;
    info.peer = peer;
    info.chatTitle = "room";
    // The empty constructor stands for a room where no call is running. The result must then
    // report call kind 0 with speaking allowed by default, so callType() can be read without
    // checking hasCall() first.
    info.callInfo = tl::Ptr<conf::TL_conferenceCallInfoEmpty>::create();
    const InvitationInfo idle = InvitationInfo::fromTokenInfo("tok", info);
    QCOMPARE(idle.kind(), quint8(InvitationInfo::ConferenceCall));
    QVERIFY(idle.isAnonymousChat());
    QCOMPARE(idle.peer().id, 0x100000002LL);
    QVERIFY(!idle.hasCall());
    QCOMPARE(idle.callType().kind, 0);
    QVERIFY(idle.callType().defaultAllowedToSpeak);

    // Only the call part of the same answer is replaced before it is converted again. A broadcast
    // call must come out as kind 2 with the call id 44.
    auto call = tl::Ptr<conf::TL_conferenceCallInfo>::create();
    call->callId = 44;
    call->type = tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create();
    info.callInfo = call;
    const InvitationInfo running = InvitationInfo::fromTokenInfo("tok", info);
    QCOMPARE(running.callId(), qint64(44));
    QCOMPARE(running.callType().kind, 2);

    // An answer without a peer is accepted and gives the "none" key; the running call is still set
    // in it.
    info.peer.reset();
    QVERIFY(InvitationInfo::fromTokenInfo("tok", info).peer().isNone());
}

void TestInvitations::meetingInfo()
{
    // The meeting answer carries a bare chat id, which must become a key of kind Chat: 3 turns
    // into PeerId(Chat, 3). The start time sits in a nested object and comes out unscaled as
    // 86400.
    tl::calls::scheduled::meeting::TL_invitationInfo info;
    info.meetingId = 9;
    info.title = "weekly";
    info.isJoined = true;
    info.chatId = 3;
    auto start = tl::Ptr<tl::TL_realDateTime>::create();
    start->timestamp = 86400;
    info.startAt = start;
    // The token is not a field set in the answer; it is passed beside it and must be kept with the
    // result.
    const InvitationInfo meeting = InvitationInfo::fromMeetingInfo("m", info);
    QCOMPARE(meeting.kind(), quint8(InvitationInfo::Meeting));
    QVERIFY(meeting.isJoined());
    QCOMPARE(meeting.meetingId(), qint64(9));
    QCOMPARE(meeting.peer(), PeerId(PeerId::Chat, 3));
    QCOMPARE(meeting.startAt(), qint64(86400));
    QCOMPARE(meeting.token(), QStringLiteral("m"));
}

QTEST_GUILESS_MAIN(TestInvitations)
#include "tst_invitations.moc"
