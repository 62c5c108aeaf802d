#pragma once

#include "tl/core/tlptr.h"

#include <QSet>
#include <QSharedPointer>
#include <QString>

namespace tl::business {
class TLBusinessProfile;
}
namespace tl::users::availability {
class TL_availabilityStatus;
}

namespace cvd::base {

class ContextModel;
class CVBusinessExtendedProfile;
class CVBusinessProfile;
class CVBusinessProfileSubscriber;
class CVPhotoMediaCollection;

// What a person (a user or an anonymous user) keeps of a business profile: the profile, the
// doctor's extended profile, the gallery and the subscribers that views register.
class CVBusinessProfileOwner
{
public:
    explicit CVBusinessProfileOwner(ContextModel* model);
    virtual ~CVBusinessProfileOwner();

    CVBusinessProfileOwner(const CVBusinessProfileOwner&) = delete;
    CVBusinessProfileOwner& operator=(const CVBusinessProfileOwner&) = delete;

    QSharedPointer<CVBusinessProfile> businessProfile() const { return m_profile; }
    QSharedPointer<CVBusinessExtendedProfile> extendedProfile() const { return m_extendedProfile; }
    QSharedPointer<CVPhotoMediaCollection> gallery() const { return m_gallery; }
    bool hasBusinessProfile() const { return !m_profile.isNull(); }
    bool hasExtendedProfile() const;

    // The same profile object is updated in place once made.
    void updateProfile(const tl::Ptr<tl::business::TLBusinessProfile>& profile);
    // A failed parse drops a previous extended profile.
    void setExtendedProfileJson(const QString& json);
    void setAvailabilityStatus(const tl::users::availability::TL_availabilityStatus& status);
    void notifyChanged();

    void subscribe(CVBusinessProfileSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void unsubscribe(CVBusinessProfileSubscriber* subscriber) { m_subscribers.remove(subscriber); }

private:
    ContextModel* m_model;
    QSharedPointer<CVBusinessProfile> m_profile;
    QSharedPointer<CVBusinessExtendedProfile> m_extendedProfile;
    QSharedPointer<CVPhotoMediaCollection> m_gallery;
    QSet<CVBusinessProfileSubscriber*> m_subscribers;
};

} // namespace cvd::base
