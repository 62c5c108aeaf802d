#pragma once

#include "base/objects/businessschedule.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvmodelobject.h"

namespace tl::business {
class TL_businessProfile;
}

namespace cvd::base {

class AbstractPhoto;
class CVBusinessProfileOwner;
class CVPhotoMedia;

// A person's business profile: information, working hours, availability and picture.
class CVBusinessProfile : public CVModelObject
{
public:
    CVBusinessProfile(ContextModel* model, CVBusinessProfileOwner* owner)
        : CVModelObject(model)
        , m_owner(owner)
    {}
    virtual ~CVBusinessProfile() = default;

    // Takes the profile's fields; tells nobody.
    void update(const tl::business::TL_businessProfile& profile);

    const CVBusinessInfo& info() const { return m_info; }
    const BusinessSchedule::Items& schedule() const { return m_schedule; }
    const CVBusinessAvailability& availability() const { return m_availability; }
    CVPhotoMedia* photoMedia() const { return m_photo; }
    // The largest picture for width 0, else the one for the width; null without a picture.
    QSharedPointer<AbstractPhoto> photo(int width) const;

    // Each tells the owner's subscribers; info and photo only when they changed.
    void setAvailability(const CVBusinessAvailability& availability);
    void setInfo(const CVBusinessInfo& info);
    void setPhoto(CVPhotoMedia* photo);
    void setSchedule(const BusinessSchedule::Items& schedule);

private:
    CVBusinessProfileOwner* m_owner;
    CVBusinessInfo m_info;
    BusinessSchedule::Items m_schedule;
    CVBusinessAvailability m_availability;
    CVPhotoMedia* m_photo = nullptr;
};

} // namespace cvd::base
