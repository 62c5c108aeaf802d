#pragma once

#include "base/objects/callparticipantid.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

#include <memory>

namespace tl::calls::conference {
class TLConferenceCallParticipant;
class TLCallParticipantState;
class TLInputConferenceParticipant;
} // namespace tl::calls::conference

namespace cvd::base {

class CallerUser;
class CallerUserUnknown;
class ConferenceCall;

// One participant of a conference call with its state flags. The call clears the back pointer
// when it is destroyed, so a participant kept elsewhere never reaches a dead call.
class ConferenceCallParticipant
{
public:
    enum StateFlag : quint32
    {
        IsConnected = 1,
        IsVideoPublished = 2,
        IsCameraMuted = 4,
        IsScreenMuted = 8,
        IsSvcEnabled = 16,
        IsAudioMuted = 32,
        IsRequestedToSpeak = 64,
        IsAllowedToSpeak = 128,
        IsSpeaking = 256,
        IsLeaving = 512,
    };

    ConferenceCallParticipant(ConferenceCall* call,
                              const tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>& participant);
    virtual ~ConferenceCallParticipant();

    ConferenceCallParticipant(const ConferenceCallParticipant&) = delete;
    ConferenceCallParticipant& operator=(const ConferenceCallParticipant&) = delete;

    // Null once the call is gone.
    ConferenceCall* call() const { return m_call; }
    const CallParticipantId& id() const { return m_id; }
    quint32 flags() const { return m_flags; }
    bool isConnected() const { return m_flags & IsConnected; }
    bool isVideoPublished() const { return m_flags & IsVideoPublished; }
    bool isCameraMuted() const { return m_flags & IsCameraMuted; }
    bool isScreenMuted() const { return m_flags & IsScreenMuted; }
    bool isAudioMuted() const { return m_flags & IsAudioMuted; }
    bool isRequestedToSpeak() const { return m_flags & IsRequestedToSpeak; }
    bool isAllowedToSpeak() const { return m_flags & IsAllowedToSpeak; }
    bool isSpeaking() const { return m_flags & IsSpeaking; }
    bool hasVisibleVideo() const { return isVideoPublished() && !isAllVideoMuted(); }
    bool isAllVideoMuted() const { return isCameraMuted() && isScreenMuted(); }
    bool isSelf() const;
    bool isCreator() const;
    // 0 once the call is gone.
    qint64 callId() const;
    // The known user or anonymous user, else the placeholder caller.
    CallerUser* callerUser();
    tl::Ptr<tl::calls::conference::TLInputConferenceParticipant> toInputParticipant() const;

    bool setFlag(quint32 flag, bool on, bool notifyChanged = true);
    void setState(quint32 word);
    void setState(const tl::Ptr<tl::calls::conference::TLCallParticipantState>& state);
    static quint32 stateFlagsFromTL(const tl::Ptr<tl::calls::conference::TLCallParticipantState>& state);

private:
    friend class ConferenceCall;

    ConferenceCall* m_call;
    CallerUser* m_callerCache = nullptr;
    std::unique_ptr<CallerUserUnknown> m_unknownCaller;
    CallParticipantId m_id;
    quint32 m_flags = 0;
    bool m_stateApplied = false;
};

} // namespace cvd::base
