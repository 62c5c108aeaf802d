/*
 * Keeps a subscriber registered with the call it points to, leaving the old call before joining
 * the new one.
 */
#include "base/objects/conferencecallsubscriber.h"

#include "base/objects/conferencecall.h"

namespace cvd::base {

ConferenceCallSubscriber::~ConferenceCallSubscriber()
{
    if (m_conferenceCall != nullptr) {
        m_conferenceCall->unsubscribe(this);
    }
}

void ConferenceCallSubscriber::setConferenceCall(ConferenceCall* call)
{
    // Avoids a change notification when nothing changes.
    if (call == m_conferenceCall) {
        return;
    }
    if (m_conferenceCall != nullptr) {
        m_conferenceCall->unsubscribe(this);
    }
    m_conferenceCall = call;
    if (m_conferenceCall != nullptr) {
        m_conferenceCall->subscribe(this);
    }
    // Comes last so that overrides already see the new call.
    onConferenceCallChanged();
}

} // namespace cvd::base
