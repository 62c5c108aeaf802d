#pragma once

namespace cvd {
class IOrganizationContext;
}

namespace cvd::net {
class IClock;
}

namespace cvd::platform {

// What the network layer asks of the application: here, its clock and its active context.
class IPlatformEnvironment
{
public:
    virtual ~IPlatformEnvironment() = default;

    virtual net::IClock* clock() = 0;
    // May be null: no organization is active.
    virtual IOrganizationContext* activeContext() = 0;

protected:
    IPlatformEnvironment() = default;
    IPlatformEnvironment(const IPlatformEnvironment&) = default;
    IPlatformEnvironment& operator=(const IPlatformEnvironment&) = default;
};

} // namespace cvd::platform
