#pragma once

#include "tl/core/tlptrvector.h"
#include "tl/core/tltypeboxed.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>

namespace tl {
class TLInputFile;
class TLPhoto;
} // namespace tl

namespace cvd::net {
class FileReader;
}

namespace cvd::base {

// The photos of one gallery message on their way: the message is sent once none waits.
struct GalleryUpload
{
    // The id of the gallery's local message.
    qint32 key = 0;
    // Photos not uploaded yet; one failed with a temporary error stays until its retry.
    QList<QSharedPointer<net::FileReader>> pendingFiles;
    // File ids of the photos that had their one retry after a temporary failure.
    QSet<qint64> retried;
    // What the message shows.
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLPhoto>> photos;
    // In the order the uploads completed.
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLInputFile>> uploadedFiles;
};

} // namespace cvd::base
