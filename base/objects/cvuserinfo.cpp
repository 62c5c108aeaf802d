/*
 * Carries a user's profile between the schema objects and Qt values. Incoming data goes through
 * genderOf and dateOf into plain members; toTL sends those members back through genderToTL and
 * dateToTL, the inverse pair. A missing gender or date is accepted on the way in and becomes the
 * matching schema constructor on the way out, not a null field.
 */
#include "base/objects/cvuserinfo.h"

#include "tl/generated/tl.h"

#include <QDateTime>

namespace cvd::base {

namespace {

int genderOf(const tl::Ptr<tl::TLGender>& gender)
{
    if (gender && gender->asGenderMale()) {
        return CVUserInfo::Male;
    }
    if (gender && gender->asGenderFemale()) {
        return CVUserInfo::Female;
    }
    return CVUserInfo::NotSpecified;
}

tl::Ptr<tl::TLGender> genderToTL(int gender)
{
    // Numbers outside the enum are stored as they come and are sent as not specified.
    switch (gender) {
    case CVUserInfo::Male:
        return tl::Ptr<tl::TL_genderMale>::create();
    case CVUserInfo::Female:
        return tl::Ptr<tl::TL_genderFemale>::create();
    default:
        return tl::Ptr<tl::TL_genderNotSpecified>::create();
    }
}

QDate dateOf(const tl::Ptr<tl::TLDateTime>& date)
{
    // A null date, or one for which asDateTime gives null, becomes an invalid QDate, which
    // dateToTL turns into dateTimeEmpty.
    if (const auto* d = date ? date->asDateTime() : nullptr) {
        return QDateTime::fromSecsSinceEpoch(d->timestamp.value).toLocalTime().date();
    }
    return {};
}

tl::Ptr<tl::TLDateTime> dateToTL(const QDate& date)
{
    if (!date.isValid()) {
        return tl::Ptr<tl::TL_dateTimeEmpty>::create();
    }
    auto result = tl::Ptr<tl::TL_dateTime>::create();
    // Midnight is taken in local time because dateOf reads the day back in local time; in a zone
    // three hours ahead of UTC, 2 May goes out as 21:00 UTC on 1 May and returns as 2 May.
    result->timestamp = date.startOfDay().toSecsSinceEpoch();
    return result;
}

} // namespace

CVUserInfo::CVUserInfo(const QString& realFirstName, const QString& realLastName, int gender,
                       const QDate& birthday, const QString& country, const QString& organization,
                       const QString& title, const QString& email, const QString& about)
    : m_realFirstName(realFirstName)
    , m_realLastName(realLastName)
    , m_gender(gender)
    , m_birthday(birthday)
    , m_country(country)
    , m_organization(organization)
    , m_title(title)
    , m_email(email)
    , m_about(about)
{}

CVUserInfo::CVUserInfo(const tl::TL_userInfo& info)
    : CVUserInfo(info.realFirstName.toQString(), info.realLastName.toQString(), genderOf(info.gender),
                 dateOf(info.birthday), info.country.toQString(), info.organization.toQString(),
                 info.title.toQString(), info.email.toQString(), info.about.toQString())
{}

tl::Ptr<tl::TL_inputUserInfo> CVUserInfo::toTL() const
{
    auto info = tl::Ptr<tl::TL_inputUserInfo>::create();
    info->realFirstName = m_realFirstName;
    info->realLastName = m_realLastName;
    info->gender = genderToTL(m_gender);
    info->birthday = dateToTL(m_birthday);
    info->country = m_country;
    info->email = m_email;
    info->about = m_about;
    info->title = m_title;
    info->organization = m_organization;
    return info;
}

bool CVUserInfo::operator==(const CVUserInfo& other) const
{
    // The gender is compared as the stored number, so an out-of-range value differs from
    // NotSpecified although toTL sends both alike.
    return m_realFirstName == other.m_realFirstName && m_realLastName == other.m_realLastName &&
           m_gender == other.m_gender && m_birthday == other.m_birthday && m_country == other.m_country &&
           m_organization == other.m_organization && m_title == other.m_title && m_email == other.m_email &&
           m_about == other.m_about;
}

} // namespace cvd::base
