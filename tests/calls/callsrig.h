#pragma once

#include "base/calls/callentity.h"
#include "base/context/contextmodel.h"
#include "base/objects/scheduledmeeting.h"
#include "calls/callsengine.h"
#include "calls/callsrpcsender.h"
#include "devserver/calls/callrelay.h"
#include "rpc/rpccallbackex.h"
#include "tests/base/updates/streamsrig.h"
#include "tests/support/logcapture.h"
#include "tl/generated/bot.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/updates.h"

#include <QtTest>

// The calls engine of a client signed in as user 1 in organization 3, whose peers are user 42,
// user 43 and chat 5, on a loopback back end that relays the one-to-one signaling; users 42 and 43
// have no session of their own and are played by the test through the relay.
class CallsRig : public StreamsRig
{
public:
    static constexpr qint32 SelfId = 1;
    static constexpr qint32 PeerUser = 42;
    static constexpr qint32 ChatId = 5;
    // A third account the user knows, in no call of the user's.
    static constexpr qint32 ThirdUser = 43;
    // A user the registry does not know.
    static constexpr qint32 StrangerId = 77;

    std::unique_ptr<cvd::devserver::CallRelay> relay;

    bool start()
    {
        if (!startNetwork() || !setUpRig()) {
            return false;
        }
        relay = std::make_unique<cvd::devserver::CallRelay>(m_server.get(), m_fixtures.get(), Organization);
        m_fixtures->answer(tl::bot::TLPStopBot::TypeId, tl::Ptr<tl::CVL_void>::create());
        if (!signIn() || !QTest::qWaitFor([&] { return !context()->transient()->isPaused(); }, WaitMs)) {
            return false;
        }
        for (auto it = m_server->sessions().cbegin(); it != m_server->sessions().cend(); ++it) {
            relay->bindSession(it.key(), SelfId);
        }
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        registry()->addUser(self, true);
        auto other = tl::Ptr<tl::TL_user>::create();
        other->id = PeerUser;
        other->firstName = QStringLiteral("Ann");
        registry()->addUser(other, true);
        auto third = tl::Ptr<tl::TL_user>::create();
        third->id = ThirdUser;
        third->firstName = QStringLiteral("Bea");
        registry()->addUser(third, true);
        registry()->peerOrCreate(cvd::base::PeerId(cvd::base::PeerId::Chat, ChatId));
        cvd::calls::CallsEngine::instance();
        return true;
    }

    void stop()
    {
        engine()->deactivate();
        relay.reset();
        tearDownRig();
        cvd::net::cleanupNetwork();
    }

    cvd::base::ContextModel* registry() const { return context()->model(); }
    cvd::calls::CallsEngine* engine() const { return cvd::calls::CallsEngine::instance(); }
    cvd::calls::CallEntity& call() const { return engine()->call(); }
    cvd::calls::CallsRpcSender* sender() const { return cvd::calls::CallsRpcSender::instance(); }
    cvd::devserver::FixtureTable& fixtures() const { return *m_fixtures; }
    cvd::devserver::DevServer* server() const { return m_server.get(); }

    // The current call, made by hand: its key, kind and state.
    void setCall(qint32 organization, const cvd::base::PeerId& peer, qint64 callId, cvd::CallStates state,
                 quint32 flags = 0, bool multiparty = false)
    {
        call().reset();
        call().setKey(cvd::calls::CallKey(organization, peer, callId));
        call().setCallType(cvd::CallTypes::Video);
        call().setMediaRole(2);
        call().setMultiparty(multiparty);
        call().setFlag(flags, true);
        call().setState(state);
    }

    // The scheduled meeting "Weekly" of the chat, starting now; the back end answers its end for everybody.
    bool addWeeklyMeeting(qint64 meetingId, qint32 chatId)
    {
        registry()->peerOrCreate(cvd::base::PeerId(cvd::base::PeerId::Chat, chatId));
        tl::calls::scheduled::meeting::TL_scheduledMeeting meeting;
        meeting.id = meetingId;
        meeting.chatId = chatId;
        meeting.title = QStringLiteral("Weekly");
        meeting.startAt = tl::Ptr<tl::TL_realDateTime>::create();
        if (registry()->addScheduledMeeting(meeting, false) == nullptr) {
            return false;
        }
        m_fixtures->answer(tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId,
                           tl::Ptr<tl::CVL_void>::create());
        return true;
    }

    // How many requests of the type arrived since the mark.
    int received(quint32 typeId, int mark = 0) const
    {
        int count = 0;
        const auto& all = m_fixtures->received();
        for (int i = mark; i < all.size(); ++i) {
            count += all[i].typeId == typeId ? 1 : 0;
        }
        return count;
    }
    int mark() const { return int(m_fixtures->received().size()); }

    // Waits until the back end answered everything sent so far.
    bool settle()
    {
        bool answered = false;
        m_fence.send(tl::Ptr<tl::bot::TLPStopBot>::create(0xfe),
                     cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
                         [&answered](const tl::CVLVoid&) { answered = true; }),
                     {5000, 3}, 0, context());
        return QTest::qWaitFor([&answered] { return answered; }, WaitMs);
    }

    // Everything pushed to the user before has been handled: transient containers are applied in
    // order, and the log tells of the empty one pushed last.
    bool handled(LogCapture& log)
    {
        const QString applied = QStringLiteral("<3> Empty update.");
        const int before = log.count("INFO", "updates::t", applied);
        auto empty = tl::Ptr<tl::updates::TL_transientUpdateEmpty>::create();
        empty->organizationId = Organization;
        relay->deliver(SelfId, empty);
        return QTest::qWaitFor([&] { return log.count("INFO", "updates::t", applied) > before; }, WaitMs);
    }

    QTimer* timer(const char* name) const { return engine()->findChild<QTimer*>(QLatin1String(name)); }

private:
    cvd::rpc::RpcSender m_fence;
};
