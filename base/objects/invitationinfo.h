#pragma once

#include "base/objects/conferencecalltype.h"
#include "base/objects/peerid.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl::conversation {
class TL_conferenceCallInvitationTokenInfo;
}
namespace tl::calls::scheduled::meeting {
class TL_invitationInfo;
}
namespace tl {
class TL_chatPublic;
}
namespace tl::anonymous {
class TL_anonymousChatGroupPublic;
}

namespace cvd::base {

// What an invitation link leads to: a chat's conference call (kind 0) or a scheduled meeting (kind 1).
class InvitationInfo
{
public:
    enum Kind : quint8
    {
        ConferenceCall = 0,
        Meeting = 1
    };

    InvitationInfo() = default;

    static InvitationInfo fromTokenInfo(const QString& token,
                                        const tl::conversation::TL_conferenceCallInvitationTokenInfo& info);
    static InvitationInfo fromMeetingInfo(const QString& token,
                                          const tl::calls::scheduled::meeting::TL_invitationInfo& info);

    const QString& token() const { return m_token; }
    quint8 kind() const { return m_kind; }
    bool isJoined() const { return m_isJoined; }
    const QString& title() const { return m_title; }
    qint64 meetingId() const { return m_meetingId; }
    const PeerId& peer() const { return m_peer; }
    bool isAnonymousChat() const { return m_peer.kind == PeerId::AnonymousChat; }
    qint64 startAt() const { return m_startAt; }
    qint64 callId() const { return m_callId; }
    const ConferenceCallType& callType() const { return m_callType; }
    bool hasCall() const { return m_callId != 0; }

    // The invitation's chat as the client builds it before it knows more: an outsider's view with
    // the title, no photo, no members, writable during the call, the link's token as call token.
    tl::Ptr<tl::TL_chatPublic> localChat() const;
    tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic> localAnonymousChat() const;

private:
    QString m_token;
    quint8 m_kind = ConferenceCall;
    bool m_isJoined = false;
    QString m_title;
    qint64 m_meetingId = 0;
    PeerId m_peer;
    qint64 m_startAt = 0;
    qint64 m_callId = 0;
    ConferenceCallType m_callType;
};

} // namespace cvd::base
