// The business profile, bot and notification settings kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/contextmodel.h"
#include "base/objects/businessschedule.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/business.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users_availability.h"

namespace cvd::base {

// Applies profile, bot, availability and notification updates to the objects held by the context
// model. A handler first finds its target, through findUser, a helper here or the model itself,
// and does nothing further when the target is missing. It then unwraps the TL payload and hands
// the result to a setter. Availability, info and schedule changes of a business profile, and bot
// starts and stops, also queue a peer update with a flag for what changed, while the photo and
// gallery handlers queue none.
CVBusinessProfile* UserUpdatesHandler::loadedProfile(qint32 userId, const char* kind) const
{
    CVUser* user = findUser(userId, kind);
    CVBusinessProfile* profile = user != nullptr ? user->businessProfile().get() : nullptr;
    // Speaks only of a known user without a profile; the missing user is left to findUser, which
    // gets the same kind. Callers that pass a null kind get no log line from here.
    if (user != nullptr && profile == nullptr && kind != nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("%1: profile not found").arg(QLatin1String(kind)));
    }
    return profile;
}

CVPhotoMediaCollection* UserUpdatesHandler::profileGallery(qint32 userId, const char* kind) const
{
    CVUser* user = findUser(userId, kind);
    CVPhotoMediaCollection* gallery = user != nullptr ? user->gallery().get() : nullptr;
    if (user != nullptr && gallery == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("%1: profile not found").arg(QLatin1String(kind)));
    }
    return gallery;
}

void UserUpdatesHandler::setBotStarted(qint32 botId, bool started, const char* notFound)
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(botId)) : nullptr;
    CVBotInfo* info = user != nullptr ? user->botInfo() : nullptr;
    // One test covers a missing registry, an unknown id and a user without bot info, so user is
    // non-null below as well.
    if (info == nullptr) {
        writeLog(LogLevel::Error, 0, QLatin1String(notFound));
        return;
    }
    info->setStarted(started);
    queuePeerUpdate(user, PeerChange::BotState);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAvailabilityStatus& update)
{
    CVUser* user = findUser(update.userId, nullptr);
    const tl::users::availability::TL_availabilityStatus* status =
        user != nullptr && !update.status.isNull() ? update.status->asAvailabilityStatus() : nullptr;
    // Non-null only when the user is known, the payload is present and it is an availability
    // status, so user needs no test of its own.
    if (status != nullptr) {
        user->setAvailabilityStatus(*status);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBotStarted& update)
{
    setBotStarted(update.botId, true, "BotStarted: user not found");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBotStopped& update)
{
    setBotStarted(update.botId, false, "BotStopped: user not found");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessAvailabilityChanged& update)
{
    if (CVBusinessProfile* profile = loadedProfile(update.userId, nullptr)) {
        profile->setAvailability(CVBusinessAvailability::fromAvailability(update.availability));
        // loadedProfile returns only the profile, so the user is looked up again. It was found a
        // moment ago, as the profile was reached through it.
        queuePeerUpdate(findUser(update.userId, nullptr), PeerChange::BusinessProfile);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessInfoChanged& update)
{
    CVBusinessProfile* profile = loadedProfile(update.userId, nullptr);
    const tl::business::TL_businessInfo* info =
        !update.info.isNull() ? update.info->asBusinessInfo() : nullptr;
    // An update without usable info leaves the earlier info in place, unlike a schedule update,
    // which clears.
    if (profile != nullptr && info != nullptr) {
        profile->setInfo(CVBusinessInfo(*info));
        queuePeerUpdate(findUser(update.userId, nullptr), PeerChange::BusinessProfile);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoAdded& update)
{
    CVPhotoMediaCollection* gallery = profileGallery(update.userId, "BusinessProfileGalleryPhotoAdded");
    // Without a gallery the photo is not added to the model either.
    CVPhotoMedia* photo = gallery != nullptr ? model()->addPhoto(update.photo) : nullptr;
    if (photo != nullptr) {
        gallery->append(photo);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved& update)
{
    if (CVPhotoMediaCollection* gallery =
            profileGallery(update.userId, "BusinessProfileGalleryPhotoRemoved")) {
        gallery->removePhoto(update.fileId);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfilePhotoChanged& update)
{
    if (CVBusinessProfile* profile = loadedProfile(update.userId, "BusinessProfilePhotoChanged")) {
        // Whatever addPhoto returns is passed on, null included, whereas the gallery handler skips
        // a null photo.
        profile->setPhoto(model()->addPhoto(update.photo));
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessScheduleChanged& update)
{
    CVBusinessProfile* profile = loadedProfile(update.userId, nullptr);
    const tl::business::TL_businessSchedule* schedule =
        !update.schedule.isNull() ? update.schedule->asBusinessSchedule() : nullptr;
    if (profile != nullptr) {
        // A missing schedule is a value here, not an error: a profile with opening hours that gets
        // an update with a null schedule ends up with an empty list, and the change is still
        // queued.
        profile->setSchedule(schedule != nullptr ? BusinessSchedule::fromTL(*schedule)
                                                 : BusinessSchedule::Items());
        queuePeerUpdate(findUser(update.userId, nullptr), PeerChange::BusinessProfile);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifySettings& update)
{
    ContextModel* registry = model();
    const auto settings = update.notifySettings.dynamicCast<tl::TL_userNotifySettings>();
    // The cast gives null for settings of another class, and those are ignored.
    if (registry != nullptr && !settings.isNull()) {
        registry->setNotifySettings(settings);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateResetNotifySettings&)
{
    if (ContextModel* registry = model()) {
        registry->resetNotifySettings();
    }
}

} // namespace cvd::base
