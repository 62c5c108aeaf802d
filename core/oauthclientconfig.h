#pragma once

#include <QString>

namespace cvd::config {

// One single-sign-on client. The provider is kept as the constructor id of its schema type
// (0 for none), so this record does not depend on the schema classes.
struct OAuthClientConfig
{
    static constexpr quint32 TypeAzure = 0xf6e28d0a;
    static constexpr quint32 TypeQuarlen = 0xbe0f1bfe;

    QString authorizationUrl;
    QString scope;
    QString clientId;
    quint32 type = 0;

    friend bool operator==(const OAuthClientConfig&, const OAuthClientConfig&) = default;
};

} // namespace cvd::config
