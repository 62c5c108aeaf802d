#pragma once

#include "devserver/accounts/userdirectory.h"
#include "devserver/business/businessdirectory.h"
#include "devserver/business/organizationdirectory.h"
#include "devserver/dialogs/messageindex.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "tests/base/api/apirig.h"
#include "tests/search/person.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <memory>

// A started bot of the rig's active organization, as the back end's directory lists it.
inline tl::Ptr<tl::TL_userBot> schemaBot(qint32 id, const QString& name)
{
    auto object = tl::Ptr<tl::TL_userBot>::create();
    object->id = id;
    object->organizationId = ApiRig::ActiveId;
    object->alias = name;
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->info = tl::Ptr<tl::bot::TL_botInfo>::create();
    object->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
    return object;
}

// The API rig with the back end's searches: people and bots, organizations, messages,
// businesses and places, and the meetings store, which sees the rig's user as its asker.
struct SearchRig
{
    static constexpr qint32 Asker = 310;

    bool start()
    {
        if (!rig.start()) {
            return false;
        }
        directory = std::make_unique<cvd::devserver::UserDirectory>(rig.fixtures.get());
        organizations = std::make_unique<cvd::devserver::OrganizationDirectory>(rig.fixtures.get());
        messages = std::make_unique<cvd::devserver::MessageIndex>(rig.fixtures.get());
        businesses = std::make_unique<cvd::devserver::BusinessDirectory>(rig.fixtures.get());
        meetings = std::make_unique<cvd::devserver::ScheduledMeetingStore>(rig.fixtures.get());
        meetings->setAccounts(ApiRig::ActiveId, [](const cvd::devserver::DevServer::Call&) { return Asker; },
                              {});
        return true;
    }

    void stop()
    {
        meetings.reset();
        businesses.reset();
        messages.reset();
        organizations.reset();
        directory.reset();
        rig.stop();
    }

    void add(const Person& person)
    {
        directory->add(QStringList{person.firstName, person.lastName, person.alias}.join(' '),
                       person.object());
    }

    // The directory's requests after the ones already answered have been handled.
    QStringList events()
    {
        rig.fence();
        return directory->events();
    }

    ApiRig rig;
    std::unique_ptr<cvd::devserver::UserDirectory> directory;
    std::unique_ptr<cvd::devserver::OrganizationDirectory> organizations;
    std::unique_ptr<cvd::devserver::MessageIndex> messages;
    std::unique_ptr<cvd::devserver::BusinessDirectory> businesses;
    std::unique_ptr<cvd::devserver::ScheduledMeetingStore> meetings;
};
