/*
 * Passes each load to the installed factory through one lazily created manager. Without a factory
 * the result is null and neither callback is kept or run.
 */
#include "base/objects/httploader.h"

namespace cvd::base {

HttpLoadManager* HttpLoadManager::instance()
{
    static HttpLoadManager manager;
    return &manager;
}

QSharedPointer<HttpLoader> HttpLoadManager::load(const QString& url, Progress progress, Completion completion,
                                                 int timeoutMs)
{
    if (!m_factory) {
        return {};
    }
    return m_factory(url, std::move(progress), std::move(completion), timeoutMs);
}

} // namespace cvd::base
