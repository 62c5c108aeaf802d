#pragma once

#include <QString>

namespace cvd::base {

// The public web link of an alias: the service's web address, the organization id, the alias.
QString makePeerLink(quint32 organizationId, const QString& alias);
// The invitation link of a token: the web address, the organization id, "joinchat", the token.
QString makeJoinChatLink(quint32 organizationId, const QString& token);

} // namespace cvd::base
