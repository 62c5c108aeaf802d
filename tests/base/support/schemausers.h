#pragma once

#include "tl/generated/tl.h"

#include <QSharedPointer>

// A plain user of the schema with only its id set.
inline tl::Ptr<tl::TLUser> schemaUser(qint32 id)
{
    auto u = tl::Ptr<tl::TL_user>::create();
    u->id = id;
    return u;
}

// The signed-in user of an organization, without a photo.
inline tl::Ptr<tl::TL_userSelf> schemaSelfUser(qint32 id, const char* organizationToken)
{
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = id;
    self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    self->organizationToken = organizationToken;
    return self;
}
