/*
 * Holds one process-wide factory and leaves the making of loaders to it; create answers null while
 * the factory is empty, so callers must check the result before use.
 */
#include "base/objects/photoloader.h"

namespace cvd::base {

namespace {

PhotoLoader::Factory& factory()
{
    static PhotoLoader::Factory instance;
    return instance;
}

} // namespace

std::unique_ptr<PhotoLoader> PhotoLoader::create(const FileLocation& location, qint32 expectedSize,
                                                 const QString& path, Finished finished)
{
    if (!factory()) {
        return nullptr;
    }
    return factory()(location, expectedSize, path, std::move(finished));
}

void PhotoLoader::setFactory(Factory f)
{
    factory() = std::move(f);
}

} // namespace cvd::base
