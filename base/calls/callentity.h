#pragma once

#include "base/calls/callstates.h"
#include "base/calls/orgcallid.h"

namespace cvd::calls {

// The current call as the domain layer reads it: state, direction, key and flags. The calls
// manager owns it and changes it.
class CallEntity
{
public:
    static constexpr quint32 RemoteVideoDisabled = 16;
    static constexpr quint32 RemoteScreenDisabled = 32;
    // A one-to-one call that is being moved into its chat's conference.
    static constexpr quint32 ConferenceUpgrade = 0x8000;

    CallStates state() const { return m_state; }
    // False while there is no call, and while it upgrades, failed or disconnects.
    bool isActive() const;
    bool isUpgrading() const { return m_state == CallStates::UPGRADING; }
    bool isIncoming() const { return m_incoming; }
    const OrgCallId& participantId() const { return m_id; }
    qint64 organizationId() const { return m_id.peer.organizationId; }
    qint64 callId() const { return m_id.callId; }
    bool hasFlag(quint32 flag) const { return (m_flags & flag) == flag; }
    quint32 flags() const { return m_flags; }

    void setIncoming(bool incoming) { m_incoming = incoming; }
    void setParticipantId(const OrgCallId& id) { m_id = id; }
    // True when the flag changed.
    bool setFlag(quint32 flag, bool on);

private:
    friend class CallsManager;

    CallStates m_state = CallStates::INACTIVE;
    bool m_incoming = false;
    OrgCallId m_id;
    quint32 m_flags = 0;
};

} // namespace cvd::calls
