// The business profile, bot and notification settings kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users_availability.h"

namespace cvd::base {

void UserUpdatesHandler::setBotStarted(qint32 botId, bool started, const char* notFound)
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(botId)) : nullptr;
    CVBotInfo* info = user != nullptr ? user->botInfo() : nullptr;
    if (info == nullptr) {
        writeLog(3, 0, QLatin1String(notFound));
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

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessAvailabilityChanged&)
{
    notApplied("BusinessAvailabilityChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessInfoChanged&)
{
    notApplied("BusinessInfoChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoAdded&)
{
    notApplied("BusinessProfileGalleryPhotoAdded");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved&)
{
    notApplied("BusinessProfileGalleryPhotoRemoved");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfilePhotoChanged&)
{
    notApplied("BusinessProfilePhotoChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessScheduleChanged&)
{
    notApplied("BusinessScheduleChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifySettings& update)
{
    ContextModel* registry = model();
    const auto settings = update.notifySettings.dynamicCast<tl::TL_userNotifySettings>();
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
