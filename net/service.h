#pragma once

namespace cvd {

// The base of the long-lived services that the ServiceLocator keeps and deletes.
class Service
{
public:
    virtual ~Service() = default;

protected:
    Service() = default;
    Service(const Service&) = default;
    Service& operator=(const Service&) = default;
};

} // namespace cvd
