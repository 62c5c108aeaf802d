#pragma once

#include "base/objects/availabilitystatus.h"
#include "base/objects/businessschedule.h"

#include <QSharedPointer>
#include <QStringList>

namespace cvd::base {

class CVBusinessProfileOwner;

// The doctor's profile the server sends as JSON beside the business profile.
class CVBusinessExtendedProfile
{
public:
    // Null, with one log line naming the case, for an empty text, no JSON, or no "data" or "doctor".
    static QSharedPointer<CVBusinessExtendedProfile> fromJson(CVBusinessProfileOwner* owner,
                                                              const QString& json);

    CVBusinessProfileOwner* owner() const { return m_owner; }
    const QString& name() const { return m_name; }
    const QStringList& specializations() const { return m_specializations; }
    float averageRating() const { return m_averageRating; }
    qint32 totalRatings() const { return m_totalRatings; }
    const QString& mobile() const { return m_mobile; }
    const QString& email() const { return m_email; }
    const QString& city() const { return m_city; }
    const QString& streetAddress1() const { return m_streetAddress1; }
    const QString& streetAddress2() const { return m_streetAddress2; }
    const QString& countryCode() const { return m_countryCode; }
    const QString& country() const { return m_country; }
    const AvailabilityStatus& availabilityStatus() const { return m_availabilityStatus; }
    void setAvailabilityStatus(const AvailabilityStatus& status) { m_availabilityStatus = status; }
    const QStringList& socialLinks() const { return m_socialLinks; }
    const BusinessSchedule::Items& workingHours() const { return m_workingHours; }
    const QString& bio() const { return m_bio; }
    const QStringList& qualifications() const { return m_qualifications; }
    const QStringList& languages() const { return m_languages; }
    const QString& healthLicenseNumber() const { return m_healthLicenseNumber; }
    // The non-empty ones of country, city and the two street lines, joined by ", ".
    QString addressText() const;

    // The day number of a short day name of the default locale, -1 when none matches.
    static int dayNumber(const QString& name);
    // The English name of the language of a code ("fr": "French"), empty when no locale has it.
    static QString languageName(const QString& code);

private:
    explicit CVBusinessExtendedProfile(CVBusinessProfileOwner* owner)
        : m_owner(owner)
    {}

    CVBusinessProfileOwner* m_owner;
    QString m_name;
    QStringList m_specializations;
    float m_averageRating = 0;
    qint32 m_totalRatings = 0;
    QString m_mobile;
    QString m_email;
    QString m_city;
    QString m_streetAddress1;
    QString m_streetAddress2;
    QString m_countryCode;
    QString m_country;
    AvailabilityStatus m_availabilityStatus;
    QStringList m_socialLinks;
    BusinessSchedule::Items m_workingHours;
    QString m_bio;
    QStringList m_qualifications;
    QStringList m_languages;
    QString m_healthLicenseNumber;
};

} // namespace cvd::base
