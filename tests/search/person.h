/*
 * Turns a few plain fields into a complete schema user, so a test names just the values it cares
 * about.
 */
#pragma once

#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>
#include <QString>

// A person as the schema gives it, for the registry and the back end's directory.
struct Person
{
    qint32 id = 0;
    QString firstName;
    QString lastName;
    QString alias;
    bool contact = false;
    bool publicContact = false;
    bool blocked = false;
    // The online status's expiry; 0 for no status.
    qint32 onlineUntil = 0;

    tl::Ptr<tl::TL_user> object() const
    {
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = id;
        // The same organization for each person.
        user->organizationId = 7;
        user->firstName = firstName;
        user->lastName = lastName;
        user->username = alias;
        // Derived from the id, so it is repeatable: 300 gives 9300. The id is widened first, so
        // the product cannot overflow 32 bits.
        user->accessHash = qint64(id) * 31;
        user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        // The status is always set; without an expiry it is the empty status, not a null pointer.
        if (onlineUntil != 0) {
            auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
            online->expires = onlineUntil;
            user->status = online;
        } else {
            user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        }
        user->blocked = blocked;
        auto link = tl::Ptr<tl::contacts::TL_link>::create();
        link->myContact = contact;
        link->publicContact = publicContact;
        user->link = link;
        user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
        return user;
    }
};
