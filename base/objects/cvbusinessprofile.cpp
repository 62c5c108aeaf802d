/*
 * Keeps a business profile's information, schedule, availability and photo, and tells the owner
 * when a setter changes them. update() takes a whole profile from the server and stores it without
 * notifying, so that is up to its caller.
 */
#include "base/objects/cvbusinessprofile.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvbusinessprofileowner.h"
#include "base/objects/cvphotomedia.h"
#include "tl/generated/business.h"

namespace cvd::base {

void CVBusinessProfile::update(const tl::business::TL_businessProfile& profile)
{
    // Missing information keeps the previous one, while a missing schedule below empties the
    // stored one.
    if (const auto* info = profile.info ? profile.info->asBusinessInfo() : nullptr) {
        m_info = CVBusinessInfo(*info);
    }
    const auto* schedule = profile.schedule ? profile.schedule->asBusinessSchedule() : nullptr;
    m_schedule = schedule ? BusinessSchedule::fromTL(*schedule) : BusinessSchedule::Items();
    m_availability = CVBusinessAvailability::fromAvailability(profile.availability);
    m_photo = model()->addPhoto(profile.photo);
}

QSharedPointer<AbstractPhoto> CVBusinessProfile::photo(int width) const
{
    if (m_photo == nullptr) {
        return {};
    }
    // Width 0 asks for the largest photo; another width leaves the choice to photoForWidth().
    return width == 0 ? m_photo->largestPhoto(false) : m_photo->photoForWidth(width, false);
}

// Notifies at each call, even for an equal value, unlike setInfo() and setPhoto().
void CVBusinessProfile::setAvailability(const CVBusinessAvailability& availability)
{
    m_availability = availability;
    m_owner->notifyChanged();
}

void CVBusinessProfile::setInfo(const CVBusinessInfo& info)
{
    if (info == m_info) {
        return;
    }
    m_info = info;
    m_owner->notifyChanged();
}

void CVBusinessProfile::setPhoto(CVPhotoMedia* photo)
{
    // Compares pointers, not picture contents.
    if (photo == m_photo) {
        return;
    }
    m_photo = photo;
    m_owner->notifyChanged();
}

void CVBusinessProfile::setSchedule(const BusinessSchedule::Items& schedule)
{
    m_schedule = schedule;
    m_owner->notifyChanged();
}

} // namespace cvd::base
