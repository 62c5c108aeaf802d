#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace tl {
class TLInputPhoto;
class TLPhoto;
class TLUser;
} // namespace tl
namespace tl::business {
class TL_businessProfile;
class TL_inputBusinessInfo;
} // namespace tl::business
namespace tl::users::availability {
class TL_availabilityStatus;
}
namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

class FixtureTable;

// The business profiles of one organization's people, kept by user id (the accounts' ids): the
// information, working hours, availability, picture and gallery, and whether the profile is
// switched on. The caller's own profile is upgraded, edited (each field checked as the server
// does, a wrong one named in the input error), downgraded and given hours, availability and
// photos; everybody reads anybody's. Each change goes into the owner's user stream, the switch
// into the owner's account stream, through the hooks. Active searchable profiles are found by
// name, category, a part of the address and whether they are open now. A person with a profile
// has a practitioner's profile made from it and an availability of their own choice.
class BusinessProfileStore
{
public:
    using UserUpdateMaker =
        std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 organizationId, qint32 seq)>;
    struct Hooks
    {
        std::function<qint32(const DevServer::Call&)> accountOf;
        // The account's sessions learn that its profile was switched on or off.
        std::function<void(qint32 account, bool active)> statusChanged;
        // The owner's user stream gets the update.
        std::function<void(qint32 account, const UserUpdateMaker& make)> announce;
        // The stored photo of an input photo; null refuses it.
        std::function<tl::Ptr<tl::TLPhoto>(const tl::Ptr<tl::TLInputPhoto>& photo)> photoOf;
        // The user as the asking account sees it, for the cards found.
        std::function<tl::Ptr<tl::TLUser>(qint32 userId, qint32 asker)> userOf;
        // The person as anybody sees them, for the names of the practitioner's profile.
        std::function<tl::Ptr<tl::TLUser>(qint32 userId)> personOf;
        // The name of a category, for the practitioner's specialization.
        std::function<QString(qint64 categoryId)> categoryName;
    };

    BusinessProfileStore(FixtureTable* fixtures, QList<qint64> categoryIds, Hooks hooks);

    // A profile the store starts with, switched on or not by its status.
    void add(qint32 userId, tl::Ptr<tl::business::TL_businessProfile> profile);
    tl::Ptr<tl::business::TL_businessProfile> profile(qint32 userId) const;
    bool isActive(qint32 userId) const;
    QList<tl::Ptr<tl::TLPhoto>> gallery(qint32 userId) const { return m_galleries.value(userId); }
    // The fields of an input that the server refuses, by their names; none when it is taken.
    QStringList wrongFields(const tl::business::TL_inputBusinessInfo& info) const;
    // The practitioner's profile of a person with a business profile, as the server's JSON
    // carries it: the person's names, the category, contacts, address, hours and description.
    QString practitionerJson(qint32 userId) const;
    // The availability the person set, "available" with no expiry before.
    tl::Ptr<tl::users::availability::TL_availabilityStatus> availabilityStatus(qint32 userId) const;

private:
    DevServer::Reply upgrade(const DevServer::Call& call);
    DevServer::Reply edit(const DevServer::Call& call);
    DevServer::Reply downgrade(const DevServer::Call& call);
    DevServer::Reply editSchedule(const DevServer::Call& call);
    DevServer::Reply setAvailability(const DevServer::Call& call);
    DevServer::Reply addPhoto(const DevServer::Call& call);
    DevServer::Reply deletePhoto(const DevServer::Call& call);
    DevServer::Reply editPhoto(const DevServer::Call& call);
    DevServer::Reply setAvailabilityStatus(const DevServer::Call& call);
    DevServer::Reply search(const DevServer::Call& call, const QString& query,
                            const QList<qint64>& categories, const QString& location, bool availableNow,
                            qint32 offset, qint32 limit) const;
    // The caller's profile, made empty and switched off when it has none.
    tl::business::TL_businessProfile& own(const DevServer::Call& call, qint32* account);
    // The caller's switched-on profile; null with the not-upgraded error in *refusal otherwise.
    tl::business::TL_businessProfile* active(const DevServer::Call& call, qint32* account,
                                             DevServer::Reply* refusal);
    void takeInfo(tl::business::TL_businessProfile& profile, const tl::business::TL_inputBusinessInfo& info);
    void announce(qint32 account, const UserUpdateMaker& make) const;
    // Tells the owner's user stream of a change of its profile, now: an update of that kind that
    // set fills in.
    template <typename Update, typename Set> void announceChange(qint32 account, Set set) const;

    QList<qint64> m_categoryIds;
    Hooks m_hooks;
    QMap<qint32, tl::Ptr<tl::business::TL_businessProfile>> m_profiles;
    QMap<qint32, QList<tl::Ptr<tl::TLPhoto>>> m_galleries;
    QMap<qint32, tl::Ptr<tl::users::availability::TL_availabilityStatus>> m_statuses;
};

} // namespace cvd::devserver
