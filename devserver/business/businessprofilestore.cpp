/*
 * Answers the business-profile requests of the development server from memory, with one store
 * object holding the profiles, galleries and chosen availability statuses, each keyed by user id.
 * The constructor registers a handler per request type; short reads are answered inside its
 * lambdas, while changes and searches go to member functions. A change first resolves the caller's
 * account, then checks that the profile is active where that matters, then checks the input, and
 * only after that stores the result and announces it through the hooks. Searches and the
 * practitioner JSON are computed from the stored profiles at the moment of the request, so they
 * reflect the latest change.
 */
#include "devserver/business/businessprofilestore.h"

#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/business.h"
#include "tl/generated/photos.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users_availability.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace cvd::devserver {

namespace {

using namespace tl::business;
using tl::users::availability::TL_availabilityStatus;

// Whole seconds since the epoch, so the stamp does not depend on the machine's time zone. Two
// changes within the same second carry equal stamps.
tl::Ptr<tl::TL_dateTime> now()
{
    auto time = tl::Ptr<tl::TL_dateTime>::create();
    time->timestamp = QDateTime::currentSecsSinceEpoch();
    return time;
}

// Every part is filled with an empty or inactive object instead of null, so the profile can be
// handed out before its owner has entered anything. Scheduled availability with no schedule items
// comes out as unavailable in currentAvailability, and the inactive status keeps the profile out
// of searches until an upgrade.
tl::Ptr<TL_businessProfile> emptyProfile()
{
    auto privacy = tl::Ptr<TL_businessProfilePrivacy>::create();
    auto info = tl::Ptr<TL_businessInfo>::create();
    info->privacy = privacy;
    info->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    auto profile = tl::Ptr<TL_businessProfile>::create();
    profile->info = info;
    profile->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    profile->schedule = tl::Ptr<TL_businessSchedule>::create();
    profile->availability = tl::Ptr<TL_businessAvailabilityScheduled>::create();
    profile->status = tl::Ptr<TL_businessProfileStatusInactive>::create();
    profile->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    return profile;
}

// Numbers follow QDate::dayOfWeek and QLocale::dayName, Monday 1 to Sunday 7, so results can be
// compared with or passed to them directly. Sunday has no case of its own: it is what the default
// returns, as would any other type id.
int dayNumber(quint32 typeId)
{
    switch (typeId) {
    case tl::TL_dayOfWeekMonday::TypeId:
        return 1;
    case tl::TL_dayOfWeekTuesday::TypeId:
        return 2;
    case tl::TL_dayOfWeekWednesday::TypeId:
        return 3;
    case tl::TL_dayOfWeekThursday::TypeId:
        return 4;
    case tl::TL_dayOfWeekFriday::TypeId:
        return 5;
    case tl::TL_dayOfWeekSaturday::TypeId:
        return 6;
    default:
        return 7;
    }
}

// A missing time, or one of another constructor, becomes an invalid QTime, which formats as an
// empty string in the practitioner JSON.
QTime timeOf(const tl::Ptr<tl::TLTime>& time)
{
    const tl::TL_time* t = time ? time->asTime() : nullptr;
    return t != nullptr ? QTime(t->hours.value, t->minutes.value, t->seconds.value) : QTime();
}

// What the profile's availability says of this moment (UTC), the schedule's open range included.
tl::Ptr<TLBusinessCurrentAvailability> currentAvailability(const TL_businessProfile& profile)
{
    // Only the availability and the schedule are read here, not the profile's status, so a
    // switched-off profile still gets an answer. A missing availability counts as kind 0 and ends
    // as unavailable.
    const quint32 kind = profile.availability ? profile.availability->typeId() : 0;
    if (kind == TL_businessAvailabilityAvailable::TypeId) {
        return tl::Ptr<TL_businessCurrentAvailabilityAvailable>::create();
    }
    if (kind == TL_businessAvailabilityBusy::TypeId) {
        return tl::Ptr<TL_businessCurrentAvailabilityBusy>::create();
    }
    // The hours count only in scheduled mode; an explicit available or busy choice has already
    // returned above and overrides them.
    if (kind == TL_businessAvailabilityScheduled::TypeId && profile.schedule) {
        // Date and time are taken from one reading of the clock, so the weekday and the time of
        // day cannot fall on different sides of midnight.
        const QDateTime moment = QDateTime::currentDateTimeUtc();
        const int today = moment.date().dayOfWeek();
        const QTime time = moment.time();
        for (const auto& item : profile.schedule->asBusinessSchedule()->items) {
            const TL_businessScheduleItem* entry = item->asBusinessScheduleItem();
            bool onToday = false;
            // One item may repeat on several days; a single match is enough, and a day listed
            // twice changes nothing.
            for (const auto& day : entry->repeatOn) {
                onToday = onToday || dayNumber(day->typeId()) == today;
            }
            const tl::TL_timeInterval* range = entry->interval->asTimeInterval();
            const QTime from = timeOf(range->from);
            const QTime to = timeOf(range->to);
            // The start is included and the end is not: 09:00 to 17:00 holds at 09:00 but no
            // longer at 17:00. A start later than the end wraps over midnight, so with 22:00 to
            // 02:00 the times 23:30 and 01:00 are inside and 12:00 is not. Equal start and end
            // give an empty range.
            const bool inside = from <= to ? (time >= from && time < to) : (time >= from || time < to);
            if (onToday && inside) {
                // The first matching item in schedule order wins, and its interval goes along so
                // that the client can show the hours. Overlapping later items are not looked at.
                auto open = tl::Ptr<TL_businessCurrentAvailabilityOpen>::create();
                open->interval = entry->interval;
                return open;
            }
        }
    }
    return tl::Ptr<TL_businessCurrentAvailabilityUnavailable>::create();
}

// Both the explicit "available" and an open schedule range count as open; busy and unavailable do
// not. Search uses this for its available-now filter.
bool isOpenNow(const TL_businessProfile& profile)
{
    const quint32 kind = currentAvailability(profile)->typeId();
    return kind == TL_businessCurrentAvailabilityAvailable::TypeId ||
           kind == TL_businessCurrentAvailabilityOpen::TypeId;
}

// Anything other than a plain inputUser, null included, is taken to mean the caller, so the read
// handlers need no separate case for asking about oneself.
qint32 userIdOf(const tl::Ptr<tl::TLInputUser>& user, qint32 self)
{
    if (user && user->typeId() == tl::TL_inputUser::TypeId) {
        return user->asInputUser()->userId.value;
    }
    return self;
}

} // namespace

// The handlers capture this, so the store has to stay alive at the same address for as long as the
// fixture table may call them. Of the hooks, accountOf is called without a check and must be set;
// the others are tested before use and may be left empty.
BusinessProfileStore::BusinessProfileStore(FixtureTable* fixtures, QList<qint64> categoryIds, Hooks hooks)
    : m_categoryIds(std::move(categoryIds))
    , m_hooks(std::move(hooks))
{
    fixtures->setHandler(TLPUpgradeToBusiness::TypeId,
                         [this](const DevServer::Call& call) { return upgrade(call); });
    fixtures->setHandler(TLPEditBusinessInfo::TypeId,
                         [this](const DevServer::Call& call) { return edit(call); });
    fixtures->setHandler(TLPDowngradeFromBusiness::TypeId,
                         [this](const DevServer::Call& call) { return downgrade(call); });
    fixtures->setHandler(TLPEditBusinessSchedule::TypeId,
                         [this](const DevServer::Call& call) { return editSchedule(call); });
    fixtures->setHandler(TLPSetBusinessAvailability::TypeId,
                         [this](const DevServer::Call& call) { return setAvailability(call); });
    fixtures->setHandler(TLPAddBusinessProfileGalleryPhoto::TypeId,
                         [this](const DevServer::Call& call) { return addPhoto(call); });
    fixtures->setHandler(TLPDelBusinessProfileGalleryPhoto::TypeId,
                         [this](const DevServer::Call& call) { return deletePhoto(call); });
    fixtures->setHandler(TLPEditBusinessProfilePhoto::TypeId,
                         [this](const DevServer::Call& call) { return editPhoto(call); });
    // A caller who has no profile at all gets the inactive status, not an error, because isActive
    // is false for an unknown id.
    fixtures->setHandler(TLPGetBusinessProfileStatus::TypeId, [this](const DevServer::Call& call) {
        const qint32 account = m_hooks.accountOf(call);
        if (isActive(account)) {
            return DevServer::Reply::result(tl::Ptr<TL_businessProfileStatusActive>::create());
        }
        return DevServer::Reply::result(tl::Ptr<TL_businessProfileStatusInactive>::create());
    });
    // Not found means that no profile is stored. A profile that exists but is switched off is
    // still returned, with its status telling the difference.
    fixtures->setHandler(TLPGetBusinessProfile::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPGetBusinessProfile>(call);
        const tl::Ptr<TL_businessProfile> found = profile(userIdOf(request.user, m_hooks.accountOf(call)));
        if (found.isNull()) {
            return fault<TL_businessProfileErrorNotFound>();
        }
        return DevServer::Reply::result(found);
    });
    // Worked out afresh for each request, so the same stored schedule can answer open now and
    // unavailable an hour later.
    fixtures->setHandler(TLPGetBusinessCurrentAvailability::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPGetBusinessCurrentAvailability>(call);
        const tl::Ptr<TL_businessProfile> found = profile(userIdOf(request.user, m_hooks.accountOf(call)));
        if (found.isNull()) {
            return fault<TL_businessProfileErrorNotFound>();
        }
        return DevServer::Reply::result(currentAvailability(*found));
    });
    // There is no refusal here: a user without a gallery, or without a profile, gets an empty
    // photo list.
    fixtures->setHandler(TLPGetBusinessGallery::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPGetBusinessGallery>(call);
        auto answer = tl::Ptr<tl::photos::TL_photos>::create();
        answer->photos.append(gallery(userIdOf(request.user, m_hooks.accountOf(call))));
        return DevServer::Reply::result(answer);
    });
    // The profile is checked first because practitionerJson reports a missing one only as an empty
    // string. The error differs from the business not-found error used by the other reads.
    fixtures->setHandler(TLPGetExtendedUserProfile::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPGetExtendedUserProfile>(call);
        const qint32 userId = userIdOf(request.user, m_hooks.accountOf(call));
        if (profile(userId).isNull()) {
            return fault<tl::TL_errorNotFoundSsoId>();
        }
        auto answer = tl::Ptr<TL_extendedUserProfile>::create();
        answer->json = practitionerJson(userId);
        return DevServer::Reply::result(answer);
    });
    // This request carries a plain user id, so userIdOf plays no part, and no business profile is
    // required of the person asked about.
    fixtures->setHandler(
        tl::users::availability::TLPGetAvailabilityStatus::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::users::availability::TLPGetAvailabilityStatus>(call);
            return DevServer::Reply::result(availabilityStatus(request.userId.value));
        });
    fixtures->setHandler(tl::users::availability::TLPSetAvailabilityStatus::TypeId,
                         [this](const DevServer::Call& call) { return setAvailabilityStatus(call); });
    // The plain search is the advanced one with no categories, no location and no demand to be
    // open now, so both share the same matching and paging.
    fixtures->setHandler(TLPSearchBusinesses::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPSearchBusinesses>(call);
        return search(call, request.query.toQString(), {}, QString(), false, request.offset.value,
                      request.limit.value);
    });
    fixtures->setHandler(TLPSearchBusinessesAdvanced::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<TLPSearchBusinessesAdvanced>(call);
        QList<qint64> categories;
        for (const tl::core::TLlong& id : request.categoryIds) {
            categories.append(id.value);
        }
        return search(call, request.query.toQString(), categories, request.location.toQString(),
                      request.availableNow, request.offset.value, request.limit.value);
    });
}

// Replaces a profile already stored under the id, without checking its fields or calling a hook.
// The pointer must not be null, since search dereferences each stored entry.
void BusinessProfileStore::add(qint32 userId, tl::Ptr<TL_businessProfile> profile)
{
    m_profiles.insert(userId, std::move(profile));
}

// Null when nothing is stored. The lookup uses value(), so asking about an unknown user does not
// create an entry, unlike own().
tl::Ptr<TL_businessProfile> BusinessProfileStore::profile(qint32 userId) const
{
    return m_profiles.value(userId);
}

// The gate for the owner's edits and for being found in a search. No profile, no status and an
// inactive status all count as switched off.
bool BusinessProfileStore::isActive(qint32 userId) const
{
    const tl::Ptr<TL_businessProfile> found = profile(userId);
    return found && found->status && found->status->typeId() == TL_businessProfileStatusActive::TypeId;
}

QStringList BusinessProfileStore::wrongFields(const TL_inputBusinessInfo& info) const
{
    static const QRegularExpression email(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    static const QRegularExpression site(QStringLiteral(R"(^(https?://)?[^\s/@]+\.[^\s/@]+(/\S*)?$)"));
    // For required texts: blank after trimming is refused, while the length is counted untrimmed
    // in UTF-16 units. With a limit of 20, a text of 20 passes and one of 21 fails, surrounding
    // spaces included.
    const auto outside = [](const QString& text, int most) {
        return text.trimmed().isEmpty() || text.size() > most;
    };
    QStringList wrong;
    if (outside(info.name.toQString(), 20)) {
        wrong.append(QStringLiteral("name"));
    }
    if (outside(info.description.toQString(), 160)) {
        wrong.append(QStringLiteral("description"));
    }
    if (outside(info.address.toQString(), 100)) {
        wrong.append(QStringLiteral("address"));
    }
    const QString mail = info.email.toQString();
    // Email, contact info and site are optional, so an empty value passes and only the length and,
    // for email and site, the form of a given value are checked.
    if (!mail.isEmpty() && (mail.size() > 50 || !email.match(mail).hasMatch())) {
        wrong.append(QStringLiteral("email"));
    }
    if (info.contactInfo.toQString().size() > 300) {
        wrong.append(QStringLiteral("contactInfo"));
    }
    // Only the categories handed to the constructor are accepted; with an empty list every input
    // would be refused for its category.
    if (!m_categoryIds.contains(info.categoryId.value)) {
        wrong.append(QStringLiteral("categoryId"));
    }
    // Between 1 and 20 tags, each not blank and at most 20 long. However many tags fail, the field
    // is named once, as the error lists fields and not single values.
    bool tagsWrong = info.tags.isEmpty() || info.tags.size() > 20;
    for (const tl::core::TLstring& tag : info.tags) {
        tagsWrong = tagsWrong || outside(tag.toQString(), 20);
    }
    if (tagsWrong) {
        wrong.append(QStringLiteral("tags"));
    }
    const QString address = info.site.toQString();
    if (!address.isEmpty() && (address.size() > 50 || !site.match(address).hasMatch())) {
        wrong.append(QStringLiteral("site"));
    }
    return wrong;
}

// Builds the document from the business information, the person's names from the hooks and the
// schedule. Without a profile or its information the result is an empty string, not an empty JSON
// object.
QString BusinessProfileStore::practitionerJson(qint32 userId) const
{
    const tl::Ptr<TL_businessProfile> found = profile(userId);
    const TL_businessInfo* info = found && found->info ? found->info->asBusinessInfo() : nullptr;
    if (info == nullptr) {
        return QString();
    }
    QJsonObject user{{"email", info->email.toQString()}};
    const tl::Ptr<tl::TLUser> person = m_hooks.personOf ? m_hooks.personOf(userId) : tl::Ptr<tl::TLUser>();
    // The cast fails for a null or empty user as well as when the hook is unset; the business name
    // then serves as the first name and no last name is written.
    if (const auto* named = dynamic_cast<const tl::TLNonEmptyUser*>(person.data())) {
        user.insert("firstName", named->getFirstName().toQString());
        user.insert("lastName", named->getLastName().toQString());
    } else {
        user.insert("firstName", info->name.toQString());
    }
    QJsonArray specializations;
    const QString category = m_hooks.categoryName ? m_hooks.categoryName(info->categoryId.value) : QString();
    // An unknown category leaves the array empty instead of adding an entry with an empty name.
    if (!category.isEmpty()) {
        specializations.append(QJsonObject{{"name", category}});
    }
    // The hours a day at a time, in the order of the week.
    QJsonArray hours;
    const auto* schedule = found->schedule ? found->schedule->asBusinessSchedule() : nullptr;
    // Days are the outer loop, so an item is listed under each day it repeats on: 09:00 to 17:00
    // on Monday and Wednesday yields a "Mon" and a "Wed" entry with the same range. Within a day
    // the ranges keep the order of the schedule and are not sorted by time.
    for (int day = 1; schedule != nullptr && day <= 7; ++day) {
        QJsonArray ranges;
        for (const auto& item : schedule->items) {
            const TL_businessScheduleItem* entry = item->asBusinessScheduleItem();
            bool onDay = false;
            for (const auto& repeat : entry->repeatOn) {
                onDay = onDay || dayNumber(repeat->typeId()) == day;
            }
            const tl::TL_timeInterval* range = entry->interval ? entry->interval->asTimeInterval() : nullptr;
            if (onDay && range != nullptr) {
                ranges.append(
                    QJsonObject{{"openTime", timeOf(range->from).toString(QStringLiteral("hh:mm:ss"))},
                                {"closeTime", timeOf(range->to).toString(QStringLiteral("hh:mm:ss"))}});
            }
        }
        // Days without hours are left out, so the array may hold fewer than seven entries. The C
        // locale keeps the day names English whatever the machine's language.
        if (!ranges.isEmpty()) {
            hours.append(QJsonObject{{"day", QLocale::c().dayName(day, QLocale::ShortFormat)},
                                     {"openTimeRanges", ranges}});
        }
    }
    const QJsonObject doctor{{"specializations", specializations},
                             {"averageRating", 0},
                             {"totalRatings", 0},
                             {"mobile", info->contactInfo.toQString()},
                             {"user", user},
                             {"address", QJsonObject{{"streetAddress1", info->address.toQString()}}},
                             {"workingHours", hours},
                             {"bio", info->description.toQString()}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"data", QJsonObject{{"doctor", doctor}}}}).toJson(QJsonDocument::Compact));
}

// The default is built for each call and not stored, so m_statuses holds only what people chose
// themselves. The largest qint32 as expiry stands for a status that does not run out.
tl::Ptr<TL_availabilityStatus> BusinessProfileStore::availabilityStatus(qint32 userId) const
{
    if (const tl::Ptr<TL_availabilityStatus> chosen = m_statuses.value(userId)) {
        return chosen;
    }
    auto type = tl::Ptr<tl::users::availability::TL_availabilityStatusTypeAvailable>::create();
    auto status = tl::Ptr<TL_availabilityStatus>::create();
    status->type = type;
    status->expiresAt = std::numeric_limits<qint32>::max();
    return status;
}

// Unlike the profile changes, this does not ask for an active business profile: any account may
// set its status. A status without a type is refused before anything is stored.
DevServer::Reply BusinessProfileStore::setAvailabilityStatus(const DevServer::Call& call)
{
    const auto request = readRequest<tl::users::availability::TLPSetAvailabilityStatus>(call);
    const TL_availabilityStatus* given = request.status ? request.status->asAvailabilityStatus() : nullptr;
    if (given == nullptr || given->type.isNull()) {
        return fault<TL_businessProfileErrorForbiddenWrongInput>();
    }
    const qint32 account = m_hooks.accountOf(call);
    // A separate status object, made from the request's, is both stored and announced, so later
    // reads and the update show the same values.
    auto status = tl::Ptr<TL_availabilityStatus>::create(*given);
    m_statuses.insert(account, status);
    announce(account, [account, status](qint32 organizationId, qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateAvailabilityStatus>::create();
        update->organizationId = organizationId;
        update->seq = seq;
        update->userId = account;
        update->status = status;
        return update;
    });
    return done();
}

// Only upgrade uses this, since it is the one change allowed without an active profile. operator[]
// inserts the entry, which stays stored even when the upgrade is then refused. The returned
// reference is to the profile object that the map's pointer holds.
TL_businessProfile& BusinessProfileStore::own(const DevServer::Call& call, qint32* account)
{
    *account = m_hooks.accountOf(call);
    tl::Ptr<TL_businessProfile>& found = m_profiles[*account];
    if (found.isNull()) {
        found = emptyProfile();
    }
    return *found;
}

// The common first step of the edits. *account is set in either case, *refusal only when null is
// returned, so callers must test the pointer and return the refusal before touching the profile.
// The raw pointer stays good while the map holds the profile, so it is for use within the one
// request.
TL_businessProfile* BusinessProfileStore::active(const DevServer::Call& call, qint32* account,
                                                 DevServer::Reply* refusal)
{
    *account = m_hooks.accountOf(call);
    if (!isActive(*account)) {
        *refusal = fault<TL_businessProfileErrorForbiddenNotUpgraded>();
        return nullptr;
    }
    return m_profiles.value(*account).data();
}

// Expects input that wrongFields has accepted; nothing is checked here. A new information object
// replaces the old one instead of being changed in place, so an update that still holds the
// earlier object keeps its contents. Photo, schedule, availability and status are left as they
// are.
void BusinessProfileStore::takeInfo(TL_businessProfile& profile, const TL_inputBusinessInfo& input)
{
    auto info = tl::Ptr<TL_businessInfo>::create();
    info->name = input.name;
    info->description = input.description;
    info->address = input.address;
    info->email = input.email;
    info->contactInfo = input.contactInfo;
    info->categoryId = input.categoryId;
    info->tags = input.tags;
    info->site = input.site;
    info->privacy = input.privacy;
    info->updatedAt = now();
    profile.info = info;
    profile.updatedAt = now();
}

// The hook receives a maker and not a finished update, because the organization id and the
// sequence number are known only on its side. Without the hook the change is stored silently.
void BusinessProfileStore::announce(qint32 account, const UserUpdateMaker& make) const
{
    if (m_hooks.announce) {
        m_hooks.announce(account, make);
    }
}

// Fills the fields that the profile updates share and leaves the one that differs to set. Account
// and set are captured by value, so the maker does not depend on the caller's locals. The time is
// read when the maker runs. The template is defined here, so it can be instantiated only in this
// source file.
template <typename Update, typename Set>
void BusinessProfileStore::announceChange(qint32 account, Set set) const
{
    announce(account, [account, set](qint32 organizationId, qint32 seq) {
        auto update = tl::Ptr<Update>::create();
        update->organizationId = organizationId;
        update->seq = seq;
        update->userId = account;
        update->updatedAt = now();
        set(*update);
        return update;
    });
}

// An active profile is refused before the input is looked at, so a second upgrade gets the
// already-upgraded error even with wrong fields. The information is stored before the status turns
// active, and sessions are told last, when a read already shows the new state.
DevServer::Reply BusinessProfileStore::upgrade(const DevServer::Call& call)
{
    const auto request = readRequest<TLPUpgradeToBusiness>(call);
    const TL_inputBusinessInfo* input = request.info ? request.info->asInputBusinessInfo() : nullptr;
    qint32 account = 0;
    TL_businessProfile& profile = own(call, &account);
    if (isActive(account)) {
        return fault<TL_businessProfileErrorAlreadyUpgraded>();
    }
    // A missing or unreadable information object is reported as the single wrong field "info",
    // which also guarantees that input is not null past the check below.
    const QStringList wrong = input != nullptr ? wrongFields(*input) : QStringList{QStringLiteral("info")};
    if (!wrong.isEmpty()) {
        auto error = tl::Ptr<TL_businessProfileErrorInputDataIsWrong>::create();
        for (const QString& field : wrong) {
            error->errors.append(field);
        }
        return DevServer::Reply::error(error);
    }
    takeInfo(profile, *input);
    profile.status = tl::Ptr<TL_businessProfileStatusActive>::create();
    if (m_hooks.statusChanged) {
        m_hooks.statusChanged(account, true);
    }
    return done();
}

// The input replaces the whole information, not just the fields that differ, so a client has to
// send the unchanged ones too. One wrong field refuses the entire edit and the stored information
// stays as it was.
DevServer::Reply BusinessProfileStore::edit(const DevServer::Call& call)
{
    const auto request = readRequest<TLPEditBusinessInfo>(call);
    const TL_inputBusinessInfo* input = request.info ? request.info->asInputBusinessInfo() : nullptr;
    qint32 account = 0;
    DevServer::Reply refusal;
    TL_businessProfile* profile = active(call, &account, &refusal);
    if (profile == nullptr) {
        return refusal;
    }
    const QStringList wrong = input != nullptr ? wrongFields(*input) : QStringList{QStringLiteral("info")};
    if (!wrong.isEmpty()) {
        auto error = tl::Ptr<TL_businessProfileErrorInputDataIsWrong>::create();
        for (const QString& field : wrong) {
            error->errors.append(field);
        }
        return DevServer::Reply::error(error);
    }
    takeInfo(*profile, *input);
    // Taken after takeInfo, so the update carries the new information with its fresh time.
    const tl::Ptr<TLBusinessInfo> info = profile->info;
    announceChange<tl::updates::TL_userUpdateBusinessInfoChanged>(
        account, [info](auto& update) { update.info = info; });
    return done();
}

// Only the status changes: information, schedule, photo and gallery stay stored and readable, and
// a later upgrade replaces just the information. An account that never had a profile gets the
// already-downgraded error too.
DevServer::Reply BusinessProfileStore::downgrade(const DevServer::Call& call)
{
    qint32 account = m_hooks.accountOf(call);
    if (!isActive(account)) {
        return fault<TL_businessProfileErrorAlreadyDowngraded>();
    }
    // value() returns a copy of the pointer, not of the profile, so the assignment reaches the
    // stored object.
    m_profiles.value(account)->status = tl::Ptr<TL_businessProfileStatusInactive>::create();
    if (m_hooks.statusChanged) {
        m_hooks.statusChanged(account, false);
    }
    return done();
}

// The given items replace the whole schedule, and an empty list clears it. The availability mode
// is not switched, so new hours affect the current availability only while the mode is scheduled.
DevServer::Reply BusinessProfileStore::editSchedule(const DevServer::Call& call)
{
    const auto request = readRequest<TLPEditBusinessSchedule>(call);
    qint32 account = 0;
    DevServer::Reply refusal;
    TL_businessProfile* profile = active(call, &account, &refusal);
    if (profile == nullptr) {
        return refusal;
    }
    auto schedule = tl::Ptr<TL_businessSchedule>::create();
    schedule->items = request.schedule;
    profile->schedule = schedule;
    announceChange<tl::updates::TL_userUpdateBusinessScheduleChanged>(
        account, [schedule](auto& update) { update.schedule = schedule; });
    return done();
}

DevServer::Reply BusinessProfileStore::setAvailability(const DevServer::Call& call)
{
    const auto request = readRequest<TLPSetBusinessAvailability>(call);
    qint32 account = 0;
    DevServer::Reply refusal;
    TL_businessProfile* profile = active(call, &account, &refusal);
    if (profile == nullptr) {
        return refusal;
    }
    // Checked after the active test, so an account that is not upgraded hears about that first,
    // even if its input is missing as well.
    if (request.availability.isNull()) {
        return fault<TL_businessProfileErrorForbiddenWrongInput>();
    }
    profile->availability = request.availability;
    const tl::Ptr<TLBusinessAvailability> availability = request.availability;
    announceChange<tl::updates::TL_userUpdateBusinessAvailabilityChanged>(
        account, [availability](auto& update) { update.availability = availability; });
    return done();
}

// The photo goes to the end of the gallery, which keeps the order of adding. The same photo added
// twice is held twice.
DevServer::Reply BusinessProfileStore::addPhoto(const DevServer::Call& call)
{
    const auto request = readRequest<TLPAddBusinessProfileGalleryPhoto>(call);
    qint32 account = 0;
    DevServer::Reply refusal;
    if (active(call, &account, &refusal) == nullptr) {
        return refusal;
    }
    const tl::Ptr<tl::TLPhoto> photo =
        m_hooks.photoOf ? m_hooks.photoOf(request.photo) : tl::Ptr<tl::TLPhoto>();
    // Null means that the hook found no photo for the input or is not set; nothing is stored or
    // announced then.
    if (photo.isNull()) {
        return fault<TL_businessProfileErrorForbiddenWrongInput>();
    }
    m_galleries[account].append(photo);
    announceChange<tl::updates::TL_userUpdateBusinessProfileGalleryPhotoAdded>(
        account, [photo](auto& update) { update.photo = photo; });
    return done();
}

// Removes the first photo with the id; a duplicate added later stays and needs its own request. An
// id that is not in the gallery is answered with not found and announces nothing.
DevServer::Reply BusinessProfileStore::deletePhoto(const DevServer::Call& call)
{
    const auto request = readRequest<TLPDelBusinessProfileGalleryPhoto>(call);
    qint32 account = 0;
    DevServer::Reply refusal;
    if (active(call, &account, &refusal) == nullptr) {
        return refusal;
    }
    // A reference, so that the erase below acts on the stored list and not on a copy.
    QList<tl::Ptr<tl::TLPhoto>>& photos = m_galleries[account];
    const qint64 id = request.photoId.value;
    const auto removed = std::find_if(photos.begin(), photos.end(), [id](const tl::Ptr<tl::TLPhoto>& photo) {
        // The type is tested before asPhoto is used, so an empty photo in the list is passed over.
        return photo->typeId() == tl::TL_photo::TypeId && photo->asPhoto()->id.value == id;
    });
    if (removed == photos.end()) {
        return fault<TL_businessProfileErrorNotFound>();
    }
    photos.erase(removed);
    announceChange<tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved>(
        account, [id](auto& update) { update.fileId = id; });
    return done();
}

// Sets the one profile picture, which is separate from the gallery: the former picture is not
// moved there, and the new one is not added to it.
DevServer::Reply BusinessProfileStore::editPhoto(const DevServer::Call& call)
{
    const auto request = readRequest<TLPEditBusinessProfilePhoto>(call);
    qint32 account = 0;
    DevServer::Reply refusal;
    TL_businessProfile* profile = active(call, &account, &refusal);
    if (profile == nullptr) {
        return refusal;
    }
    const tl::Ptr<tl::TLPhoto> photo =
        m_hooks.photoOf ? m_hooks.photoOf(request.photo) : tl::Ptr<tl::TLPhoto>();
    if (photo.isNull()) {
        return fault<TL_businessProfileErrorForbiddenWrongInput>();
    }
    profile->photo = photo;
    announceChange<tl::updates::TL_userUpdateBusinessProfilePhotoChanged>(
        account, [photo](auto& update) { update.photo = photo; });
    return done();
}

// Matches are collected over all profiles first and paged afterwards, because moreAvailable needs
// the full count. The map is walked in ascending user id, which keeps the order stable from one
// page to the next while the profiles do not change.
DevServer::Reply BusinessProfileStore::search(const DevServer::Call& call, const QString& query,
                                              const QList<qint64>& categories, const QString& location,
                                              bool availableNow, qint32 offset, qint32 limit) const
{
    QList<qint32> found;
    for (auto it = m_profiles.cbegin(); it != m_profiles.cend(); ++it) {
        const TL_businessInfo* info = (*it)->info ? (*it)->info->asBusinessInfo() : nullptr;
        // Being found takes an active profile and a privacy setting that allows it; missing
        // information or privacy counts as not searchable. These tests come first, so the matching
        // below can read the information without checking again.
        if (!isActive(it.key()) || info == nullptr || !info->privacy ||
            !info->privacy->asBusinessProfilePrivacy()->searchable) {
            continue;
        }
        // All conditions must hold. Name and address match on any part, ignoring case, and several
        // categories are alternatives. The schedule is examined last and only on request.
        if (info->name.toQString().contains(query, Qt::CaseInsensitive) &&
            (categories.isEmpty() || categories.contains(info->categoryId.value)) &&
            info->address.toQString().contains(location, Qt::CaseInsensitive) &&
            (!availableNow || isOpenNow(**it))) {
            found.append(it.key());
        }
    }
    // The asker does not influence which cards are found, only how userOf presents the people
    // behind them.
    const qint32 asker = m_hooks.accountOf(call);
    auto answer = tl::Ptr<TL_searchBusinessesResponse>::create();
    // The guard is needed because mid() treats a negative length as "to the end"; a negative
    // offset or a limit of zero or less gives no cards instead.
    const QList<qint32> page = offset >= 0 && limit > 0 ? found.mid(offset, limit) : QList<qint32>();
    for (const qint32 userId : page) {
        const TL_businessProfile& profile = *m_profiles.value(userId);
        const TL_businessInfo* info = profile.info->asBusinessInfo();
        auto card = tl::Ptr<TL_businessCard>::create();
        card->name = info->name;
        card->photo = profile.photo;
        card->categoryId = info->categoryId;
        card->availability = currentAvailability(profile);
        card->address = info->address;
        card->userId = userId;
        answer->cards.append(card);
        if (m_hooks.userOf) {
            // A user the hook cannot supply is left out while the card stays, so cards and users
            // may differ in number and have to be paired by user id, not by position.
            if (const tl::Ptr<tl::TLUser> user = m_hooks.userOf(userId, asker)) {
                answer->users.append(user);
            }
        }
    }
    // With 12 matches, offset 5 and limit 5 give 10 < 12, so more follow; offset 10 and limit 5
    // give 15, so the two cards of that page are the last.
    answer->moreAvailable = offset + limit < found.size();
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
