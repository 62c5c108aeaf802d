#pragma once

#include <QtGlobal>

namespace cvd::base {

// Where a stored file lives: its organization, its id and the hash that requests must carry.
struct FileLocation
{
    qint32 organizationId = 0;
    qint64 fileId = 0;
    qint64 accessHash = 0;
    // The data centre the file is stored in; 0 when the schema object does not say.
    qint32 dcId = 0;
};

} // namespace cvd::base
