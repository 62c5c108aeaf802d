/*
 * Translates the call type between the TL objects and the plain struct. Reading accepts a null
 * pointer, and writing builds the input object that matches the kind.
 */
#include "base/objects/conferencecalltype.h"

#include "tl/generated/calls_conference.h"

namespace cvd::base {

ConferenceCallType
ConferenceCallType::fromTL(const tl::Ptr<tl::calls::conference::TLConferenceCallType>& type)
{
    if (const auto* democracy = type ? type->asConferenceCallTypeDemocracy() : nullptr) {
        // This TL type isn't asked for a speaking default: in a democracy everyone may speak,
        // hence the fixed true.
        return {Democracy, democracy->videoAllowed, true};
    }
    if (const auto* moderated = type ? type->asConferenceCallTypeModerated() : nullptr) {
        return {Moderated, moderated->videoAllowed, moderated->defaultAllowedToSpeak};
    }
    // Null and any other type end here, with video allowed and speaking off by default.
    return {Broadcast, true, false};
}

tl::Ptr<tl::calls::conference::TLInputConferenceCallParameters> ConferenceCallType::toInputParameters() const
{
    using namespace tl::calls::conference;
    switch (kind) {
    case Moderated: {
        auto parameters = tl::Ptr<TL_inputConferenceCallParametersModerated>::create();
        parameters->videoAllowed = videoAllowed;
        parameters->defaultAllowedToSpeak = defaultAllowedToSpeak;
        return parameters;
    }
    case Broadcast:
        // Neither default is passed on for a broadcast.
        return tl::Ptr<TL_inputConferenceCallParametersBroadcast>::create();
    // Covers Democracy and also any number outside the enum, since kind is a plain integer.
    default: {
        auto parameters = tl::Ptr<TL_inputConferenceCallParametersDemocracy>::create();
        parameters->videoAllowed = videoAllowed;
        return parameters;
    }
    }
}

} // namespace cvd::base
