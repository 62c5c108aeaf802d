/*
 * Keeps one person's business data current and tells the registered subscribers once a change is
 * applied. The update methods turn schema objects or JSON into held objects and then call
 * notifyChanged(), which calls the subscribers back. Owner and subscribers point at each other, so
 * the destructor has to undo the link from this side too.
 */
#include "base/objects/cvbusinessprofileowner.h"

#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvbusinessprofilesubscriber.h"
#include "base/objects/cvphotomediacollection.h"
#include "tl/generated/business.h"
#include "tl/generated/users_availability.h"

namespace cvd::base {

CVBusinessProfileOwner::CVBusinessProfileOwner(ContextModel* model)
    : m_model(model)
    , m_gallery(QSharedPointer<CVPhotoMediaCollection>::create())
{}

CVBusinessProfileOwner::~CVBusinessProfileOwner()
{
    // setOwner(nullptr) calls back into unsubscribe() and shrinks m_subscribers, so the loop walks
    // a copy.
    const QList<CVBusinessProfileSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (CVBusinessProfileSubscriber* subscriber : snapshot) {
        subscriber->setOwner(nullptr);
    }
}

bool CVBusinessProfileOwner::hasExtendedProfile() const
{
    // A parsed profile with an empty name counts as none.
    return m_extendedProfile && !m_extendedProfile->name().isEmpty();
}

void CVBusinessProfileOwner::updateProfile(const tl::Ptr<tl::business::TLBusinessProfile>& profile)
{
    const auto* object = profile ? profile->asBusinessProfile() : nullptr;
    if (object == nullptr) {
        return;
    }
    if (m_profile.isNull()) {
        m_profile = QSharedPointer<CVBusinessProfile>::create(m_model, this);
    }
    m_profile->update(*object);
    notifyChanged();
}

void CVBusinessProfileOwner::setExtendedProfileJson(const QString& json)
{
    m_extendedProfile = CVBusinessExtendedProfile::fromJson(this, json);
    notifyChanged();
}

void CVBusinessProfileOwner::setAvailabilityStatus(
    const tl::users::availability::TL_availabilityStatus& status)
{
    // Without a named extended profile there is nothing to hold the status, so it is dropped and
    // nobody is notified.
    if (!hasExtendedProfile()) {
        return;
    }
    m_extendedProfile->setAvailabilityStatus(AvailabilityStatus::fromTL(status));
    notifyChanged();
}

void CVBusinessProfileOwner::notifyChanged()
{
    const QList<CVBusinessProfileSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (CVBusinessProfileSubscriber* subscriber : snapshot) {
        // A callback may unsubscribe or destroy another subscriber; the copied pointer is looked
        // up before it is used, so such a one is skipped.
        if (m_subscribers.contains(subscriber)) {
            subscriber->onBusinessProfileChanged();
        }
    }
}

} // namespace cvd::base
