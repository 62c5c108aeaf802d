#pragma once

#include "devserver/userdirectory.h"
#include "tests/base/api/apirig.h"
#include "tests/search/person.h"

#include <memory>

// The API rig with the back end's people search.
struct SearchRig
{
    bool start()
    {
        if (!rig.start()) {
            return false;
        }
        directory = std::make_unique<cvd::devserver::UserDirectory>(rig.fixtures.get());
        return true;
    }

    void stop()
    {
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
};
