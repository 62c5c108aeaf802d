#pragma once

#include <QtGlobal>

#include <map>

namespace cvd {

class Service;

// The process-wide registry of long-lived services by kind; it owns and deletes them. Used on the
// GUI thread only.
class ServiceLocator
{
public:
    static constexpr qint32 NetworkServiceKind = 1;

    // Made on first use.
    static ServiceLocator* instance();
    static bool hasInstance();
    // Deletes the instance and the services it holds; the next instance() makes a new one.
    static void destroyInstance();

    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // Takes ownership; false, and nothing taken, when the kind is taken already.
    bool addService(qint32 kind, Service* service);
    Service* service(qint32 kind) const;

private:
    ServiceLocator() = default;

    std::map<qint32, Service*> m_services;
};

} // namespace cvd
