/*
 * Builds https links on the deployment's web host, with the path replaced by the encoded segments.
 */
#include "base/objects/peerlinks.h"

#include "core/deploymentsettings.h"

#include <QUrl>

namespace cvd::base {

namespace {

QString linkOf(const QStringList& segments)
{
    QUrl url(config::DeploymentSettings::current().webBaseUrl);
    url.setScheme(QStringLiteral("https"));
    QString path;
    for (const QString& segment : segments) {
        // Encoding each segment separately keeps a slash inside an alias from splitting the path;
        // organization 7 with alias "a b" gives /7/a%20b.
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(segment));
    }
    // Strict mode takes the path as already encoded; the default mode would turn each % into %25.
    url.setPath(path, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString makePeerLink(quint32 organizationId, const QString& alias)
{
    return linkOf({QString::number(organizationId), alias});
}

QString makeJoinChatLink(quint32 organizationId, const QString& token)
{
    return linkOf({QString::number(organizationId), QStringLiteral("joinchat"), token});
}

} // namespace cvd::base
