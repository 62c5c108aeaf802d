/*
 * Reads a doctor's profile out of the server's JSON into display-ready texts and a working hours
 * schedule. fromJson() goes down through "data" and "doctor" and gives up with null if either is
 * missing or empty; below that level a missing field just leaves an empty text, a zero or an empty
 * list. The file-local helpers keep personal data out of the log and shorten dates, while
 * dayNumber() and languageName() turn the server's names and codes into what the profile stores.
 */
#include "base/objects/cvbusinessextendedprofile.h"

#include "core/applog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace cvd::base {

namespace {

// The profile holds personal data (phone, e-mail, licence, address): the log gets its length only.
void logFailure(const char* what, const QString& json)
{
    log(nullptr, LogLevel::Error, 0, what, QStringLiteral("(%1 characters)").arg(json.size()));
}

// Cuts a timestamp down to its day: "2015-06-01T00:00:00.000" becomes "2015-06-01". A text that
// neither ISO form can read gives an empty string, which lets the caller leave the date out.
QString dateText(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(text, Qt::ISODate);
    }
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

QSharedPointer<CVBusinessExtendedProfile> CVBusinessExtendedProfile::fromJson(CVBusinessProfileOwner* owner,
                                                                              const QString& json)
{
    log(nullptr, LogLevel::Info, 0, "Profile JSON", QStringLiteral("(%1 characters)").arg(json.size()));
    if (json.isEmpty()) {
        logFailure("CVBusinessExtendedProfile::fromJson() json is empty:", json);
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Null means the text could not be parsed. Valid JSON with an array at the top passes this
    // test, but its object() is empty, so it ends at the "data" check.
    if (document.isNull()) {
        logFailure("CVBusinessExtendedProfile::fromJson() json doc is invalid:", json);
        return {};
    }
    const QJsonObject data = document.object().value(QLatin1String("data")).toObject();
    if (data.isEmpty()) {
        logFailure("CVBusinessExtendedProfile::fromJson() data field is empty:", json);
        return {};
    }
    const QJsonObject doctor = data.value(QLatin1String("doctor")).toObject();
    if (doctor.isEmpty()) {
        logFailure("CVBusinessExtendedProfile::fromJson() doctor field is empty:", json);
        return {};
    }
    // The constructor is private, out of reach of QSharedPointer::create(), hence the plain new.
    QSharedPointer<CVBusinessExtendedProfile> profile(new CVBusinessExtendedProfile(owner));
    // A missing key or a value that is no string gives an empty text, and toObject() likewise
    // gives an empty object, so the reads below need no checks of their own.
    const auto text = [](const QJsonObject& object, const char* key) {
        return object.value(QLatin1String(key)).toString();
    };
    for (const QJsonValue& value : doctor.value(QLatin1String("specializations")).toArray()) {
        profile->m_specializations.append(text(value.toObject(), "name"));
    }
    profile->m_averageRating = float(doctor.value(QLatin1String("averageRating")).toDouble());
    profile->m_totalRatings = doctor.value(QLatin1String("totalRatings")).toInt();
    profile->m_mobile = text(doctor, "mobile");
    const QJsonObject user = doctor.value(QLatin1String("user")).toObject();
    QStringList names;
    for (const char* key : {"firstName", "secondName", "thirdName", "lastName"}) {
        const QString part = text(user, key);
        // Empty parts are left out so that no double spaces appear: "Anna", "", "", "Berg" gives
        // "Anna Berg".
        if (!part.isEmpty()) {
            names.append(part);
        }
    }
    profile->m_name = names.join(QLatin1Char(' '));
    profile->m_email = text(user, "email");
    profile->m_healthLicenseNumber = text(user, "healthLicenseNumber");
    const QJsonObject address = doctor.value(QLatin1String("address")).toObject();
    profile->m_city = text(address, "city");
    profile->m_streetAddress1 = text(address, "streetAddress1");
    profile->m_streetAddress2 = text(address, "streetAddress2");
    const QJsonObject country = address.value(QLatin1String("country")).toObject();
    profile->m_countryCode = text(country, "countryCode");
    profile->m_country = text(country, "country");
    for (const QJsonValue& value : doctor.value(QLatin1String("socialLinks")).toArray()) {
        profile->m_socialLinks.append(value.toString());
    }
    for (const QJsonValue& value : doctor.value(QLatin1String("workingHours")).toArray()) {
        const QJsonObject day = value.toObject();
        const int number = dayNumber(text(day, "day"));
        // A day whose name is not recognised is skipped with all its ranges; the other days are
        // still read.
        if (number < 0) {
            continue;
        }
        // Each range is appended separately under the same day number, so a day with a lunch break
        // contributes two intervals.
        for (const QJsonValue& range : day.value(QLatin1String("openTimeRanges")).toArray()) {
            // The format needs the seconds: "09:30:00" is read, while "09:30" gives an invalid
            // time.
            const QTime open =
                QTime::fromString(text(range.toObject(), "openTime"), QStringLiteral("hh:mm:ss"));
            const QTime close =
                QTime::fromString(text(range.toObject(), "closeTime"), QStringLiteral("hh:mm:ss"));
            BusinessSchedule::append(profile->m_workingHours, TimeInterval::make(open, close, false),
                                     {number});
        }
    }
    profile->m_bio = text(doctor, "bio");
    for (const QJsonValue& value : doctor.value(QLatin1String("qualifications")).toArray()) {
        const QJsonObject qualification = value.toObject();
        // Code and issuer take a line each, and the dates share a third. Code "MD", issuer "City
        // College" and the days 2010-09-01 and 2015-06-01 end in the line "2010-09-01 -
        // 2015-06-01"; without an end date that line holds the start alone.
        QString entry = text(qualification, "code") + QLatin1Char('\n') + text(qualification, "issuer");
        const QString from = dateText(text(qualification, "fromDate"));
        if (!from.isEmpty()) {
            entry += QLatin1Char('\n') + from;
        }
        const QString to = dateText(text(qualification, "toDate"));
        if (!to.isEmpty()) {
            entry += QStringLiteral(" - ") + to;
        }
        profile->m_qualifications.append(entry);
    }
    for (const QJsonValue& value : doctor.value(QLatin1String("languages")).toArray()) {
        QString language = languageName(value.toString());
        // A code that no locale knows is dropped instead of leaving a blank entry in the list.
        if (language.isEmpty()) {
            continue;
        }
        if (language.isRightToLeft()) {
            language.prepend(QChar(0x200E));
        }
        profile->m_languages.append(language);
    }
    return profile;
}

QString CVBusinessExtendedProfile::addressText() const
{
    QStringList parts;
    // The order of this list is the order in the text, from the country down to the street. With
    // only the city and the first street line set, the result is "city, street" without stray
    // commas.
    for (const QString* part : {&m_country, &m_city, &m_streetAddress1, &m_streetAddress2}) {
        if (!part->isEmpty()) {
            parts.append(*part);
        }
    }
    return parts.join(QStringLiteral(", "));
}

int CVBusinessExtendedProfile::dayNumber(const QString& name)
{
    const QLocale locale;
    // Qt counts days from 1 for Monday to 7 for Sunday. Both sides are lowercased, so under an
    // English default locale "TUE" matches "Tue" and gives 2.
    for (int day = 1; day <= 7; ++day) {
        if (name.toLower() == locale.dayName(day, QLocale::ShortFormat).toLower()) {
            return day;
        }
    }
    return -1;
}

QString CVBusinessExtendedProfile::languageName(const QString& code)
{
    // Built at the first call and kept, since listing every locale for each language of each
    // profile would repeat the same work.
    static const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : locales) {
        // Locale names look like "fr_FR", and the part before the underscore is compared with the
        // code. The comparison respects case: "fr" is found, "FR" is not.
        if (locale.name().split(QLatin1Char('_')).first() == code) {
            return QLocale::languageToString(locale.language());
        }
    }
    return {};
}

} // namespace cvd::base
