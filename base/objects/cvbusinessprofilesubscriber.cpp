/*
 * Moves a subscriber between owners and keeps both sides of the link in step.
 */
#include "base/objects/cvbusinessprofilesubscriber.h"

#include "base/objects/cvbusinessprofileowner.h"

namespace cvd::base {

CVBusinessProfileSubscriber::~CVBusinessProfileSubscriber()
{
    // Otherwise the owner would keep a dangling pointer.
    setOwner(nullptr);
}

void CVBusinessProfileSubscriber::setOwner(CVBusinessProfileOwner* owner)
{
    // Leaving the old owner first means that no two owners hold this pointer.
    if (m_owner != nullptr) {
        m_owner->unsubscribe(this);
    }
    m_owner = owner;
    if (m_owner != nullptr) {
        m_owner->subscribe(this);
    }
}

} // namespace cvd::base
