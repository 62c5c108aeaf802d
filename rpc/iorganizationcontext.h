#pragma once

#include <QString>

namespace cvd {

// What the send path needs of an organization context: the two values sent with every request
// made inside the organization.
class IOrganizationContext
{
public:
    virtual ~IOrganizationContext() = default;

    virtual qint32 organizationId() const = 0;
    virtual QString organizationToken() const = 0;

protected:
    IOrganizationContext() = default;
    IOrganizationContext(const IOrganizationContext&) = default;
    IOrganizationContext& operator=(const IOrganizationContext&) = default;
};

} // namespace cvd
