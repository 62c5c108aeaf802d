#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "base/objects/conferencecallsubscriber.h"
#include "core/asyncop.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace cvd {
class Error;
}

namespace cvd::base {

class InvitationInfo;

// A guest's way into a meeting or a conference call from a link: looks the link up, checks the
// guest's permissions, waits in the waiting room until the call starts, asks for a name, builds the
// meeting's chat and its call, and follows the call afterwards. One per temporary context.
class TempMeetingManager : public ContextMember, public calls::CallWatcher, public ConferenceCallSubscriber
{
    Q_DECLARE_TR_FUNCTIONS(TempMeetingManager)

public:
    static constexpr int RetryMs = 5000;

    TempMeetingManager(bool isMeetingLink, const QString& token, Context* context);
    ~TempMeetingManager() override;

    void start();
    void requestInvitationInfo();
    // The guest's answer to the name dialog.
    void join(const QString& name);

    void onCallStateChanged(CallStates state) override;
    void onConferenceCallDestroyed() override;

    bool isMeetingLink() const { return m_isMeetingLink; }
    const InvitationInfo* invitation() const { return m_invitation.get(); }
    // Runs while the guest waits for the call to start.
    QTimer& retryTimer() { return m_retryTimer; }
    // Runs while the guest holds the conference it joined, out of its call: the link is asked
    // whether it still runs.
    QTimer& heldCallTimer() { return m_heldCallTimer; }

private:
    void onInvitationInfo(const InvitationInfo& info);
    void onInvitationInfoFailed(const Error& error);
    // A guest hears of no end of its conference: the link tells whether it still runs.
    void checkHeldCall();
    void onHeldCallInfo(qint64 callId, const InvitationInfo& info);
    bool isPermitted() const;
    void showMessage(const QString& text);

    bool m_isMeetingLink;
    QString m_token;
    std::unique_ptr<InvitationInfo> m_invitation;
    QTimer m_retryTimer;
    QTimer m_heldCallTimer;
    // Look-ups still running; cancelled with the manager so that no answer reaches it.
    QList<AsyncOp> m_lookups;
    // Expires with the manager, for answers that come by other roads than a request.
    std::shared_ptr<int> m_alive;
};

} // namespace cvd::base
