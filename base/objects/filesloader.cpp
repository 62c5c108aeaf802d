/*
 * Keeps one process-wide factory that create uses to build loaders, giving null while none is set.
 */
#include "base/objects/filesloader.h"

namespace cvd::base {

namespace {

FilesLoader::Factory& factory()
{
    // Built on first use, so setFactory works even during static initialization.
    static FilesLoader::Factory instance;
    return instance;
}

} // namespace

std::unique_ptr<FilesLoader> FilesLoader::create(const FileLocation& location, qint32 expectedSize,
                                                 const QString& path, int cacheKind, Finished finished)
{
    if (!factory()) {
        return nullptr;
    }
    return factory()(location, expectedSize, path, cacheKind, std::move(finished));
}

void FilesLoader::setFactory(Factory f)
{
    factory() = std::move(f);
}

} // namespace cvd::base
