#include "net/servicelocator.h"

#include "net/service.h"

namespace cvd {

namespace {

ServiceLocator* g_instance = nullptr;

} // namespace

ServiceLocator* ServiceLocator::instance()
{
    if (g_instance == nullptr) {
        g_instance = new ServiceLocator();
    }
    return g_instance;
}

bool ServiceLocator::hasInstance()
{
    return g_instance != nullptr;
}

void ServiceLocator::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

ServiceLocator::~ServiceLocator()
{
    for (const auto& [kind, service] : m_services) {
        delete service;
    }
}

bool ServiceLocator::addService(qint32 kind, Service* service)
{
    return m_services.try_emplace(kind, service).second;
}

Service* ServiceLocator::service(qint32 kind) const
{
    const auto it = m_services.find(kind);
    return it != m_services.end() ? it->second : nullptr;
}

} // namespace cvd
