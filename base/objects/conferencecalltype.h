/*
 * Describes what kind of conference call it is and what its participants may do by default, as
 * small value types that can be copied freely. fromTL and toInputParameters convert to and from
 * the TL side.
 */
#pragma once

#include "tl/core/tlptr.h"

#include <QMetaType>
#include <QSharedPointer>

namespace tl::calls::conference {
class TLConferenceCallType;
class TLInputConferenceCallParameters;
} // namespace tl::calls::conference

namespace cvd::base {

// The kind of a conference call with its two defaults.
struct ConferenceCallType
{
    enum Kind
    {
        Democracy = 0,
        Moderated = 1,
        Broadcast = 2
    };

    // Stored as an integer, so a switch over it needs a default branch.
    qint32 kind = Democracy;
    bool videoAllowed = false;
    bool defaultAllowedToSpeak = true;

    constexpr ConferenceCallType() = default;
    // Lets fromTL return a braced list such as {Broadcast, true, false}.
    constexpr ConferenceCallType(qint32 kind, bool videoAllowed, bool defaultAllowedToSpeak)
        : kind(kind)
        , videoAllowed(videoAllowed)
        , defaultAllowedToSpeak(defaultAllowedToSpeak)
    {}

    static ConferenceCallType fromTL(const tl::Ptr<tl::calls::conference::TLConferenceCallType>& type);
    tl::Ptr<tl::calls::conference::TLInputConferenceCallParameters> toInputParameters() const;

    bool isVideoAllowed() const { return videoAllowed; }
    bool isDefaultAllowedToSpeak() const { return defaultAllowedToSpeak; }
};

// What the user chooses when starting a call.
struct ConferenceCallParams
{
    ConferenceCallType type;
    bool cameraEnabled = false;

    bool isCameraEnabled() const { return cameraEnabled; }
};

} // namespace cvd::base

// Lets the parameters travel in a QVariant. The macro has to stand outside the namespaces and
// after the full type.
Q_DECLARE_METATYPE(cvd::base::ConferenceCallParams)
