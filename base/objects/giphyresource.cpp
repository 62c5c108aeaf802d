/*
 * Turns a schema size record into a GiphyResource, using the type letter to fill the slot index.
 * The bytes in data stay null here, since a conversion loads nothing.
 */
#include "base/objects/giphyresource.h"

#include "tl/generated/tl.h"

namespace cvd::base {

int GiphyResource::indexFromType(const QString& type)
{
    if (type.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        return 0;
    }
    if (type.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0) {
        return 1;
    }
    if (type.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) {
        return 2;
    }
    return -1;
}

GiphyResource GiphyResource::fromTL(const tl::TLGiphyResourceSize& size)
{
    GiphyResource resource;
    resource.type = size.type.toQString();
    resource.index = indexFromType(resource.type);
    resource.url = size.url.toQString();
    resource.gifUrl = size.gifUrl.toQString();
    resource.width = size.width.value;
    resource.height = size.height.value;
    resource.fileSize = qint32(size.fileSize.value);
    // The stored file is optional; without it fileId and accessHash keep their 0 defaults, leaving
    // url and gifUrl as the only sources.
    if (size.file) {
        resource.fileId = size.file->fileId.value;
        resource.accessHash = size.file->accessHash.value;
    }
    return resource;
}

} // namespace cvd::base
