#pragma once

#include "tl/generated/tl.h"

#include <QSharedPointer>

// A plain user of the schema with only its id set.
inline QSharedPointer<tl::TLUser> schemaUser(qint32 id)
{
    auto u = QSharedPointer<tl::TL_user>::create();
    u->id = id;
    return u;
}
