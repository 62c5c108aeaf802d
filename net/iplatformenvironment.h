#pragma once

#include <QString>

class QNetworkAccessManager;

namespace cvd {
class IOrganizationContext;
}

namespace cvd::net {
class IClock;
}

namespace cvd::platform {

// What the network layer asks of the application: its clock, its active
// context, the texts that describe the client to the server and the reactions
// to fatal network errors. An environment without a user interface keeps the
// defaults of the rest: no access manager, empty texts, no reaction.
class IPlatformEnvironment
{
public:
    virtual ~IPlatformEnvironment() = default;

    virtual net::IClock* clock() = 0;
    // May be null: no organization is active.
    virtual IOrganizationContext* activeContext() = 0;

    virtual QNetworkAccessManager* networkAccessManager() { return nullptr; }
    virtual QString deviceModel() { return {}; }
    virtual QString applicationName() { return {}; }
    virtual QString applicationVersion() { return {}; }
    virtual void handleAuthError() {}
    virtual void handleUnsupportedLayer() {}
    virtual void handleStreamError() {}
    virtual void emitLanguageChanged() {}

protected:
    IPlatformEnvironment() = default;
    IPlatformEnvironment(const IPlatformEnvironment&) = default;
    IPlatformEnvironment& operator=(const IPlatformEnvironment&) = default;
};

} // namespace cvd::platform
