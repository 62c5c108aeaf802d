/*
 * Joins the configured collector address and a request path, and hands the result back only as a
 * valid HTTPS URL with a host; callers test for the empty URL before posting.
 */
#include "app/crash/collectoraddress.h"

#include "core/applog.h"
#include "core/deploymentsettings.h"

namespace cvd::crashdumps {

QUrl collectorUrl(const char* category, const QString& path)
{
    const QUrl url(config::DeploymentSettings::current().logCollectorUrl + path, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        log(category, LogLevel::Error, 0, "collector address refused, not HTTPS:", url.toDisplayString());
        return {};
    }
    return url;
}

} // namespace cvd::crashdumps
