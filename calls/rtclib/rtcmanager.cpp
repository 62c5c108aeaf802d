#include "calls/rtclib/rtcmanager.h"

#include "calls/rtclib/devicemanager.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/rtcconnection.h"
#include "calls/rtclib/taskthread.h"

#include <malloc.h>

namespace cvd::rtclib::detail {

RtcManager::RtcManager(DeviceManager& devices)
    : m_devices(devices)
    , m_tasks(std::make_unique<TaskThread>())
{}

RtcManager::~RtcManager()
{
    releaseAll();
}

IRtcConnection* RtcManager::createConnection(IRtcConnectionEvents* events, const ConnectionOptions& options)
{
    if (!events) {
        logError("rtclib: a connection needs an events sink");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_callMemory) {
        m_callMemory.emplace();
    }
    auto* connection = new RtcConnection(events, options, m_devices, *m_tasks);
    m_connections.insert(connection);
    return connection;
}

void RtcManager::releaseConnection(IRtcConnection* connection)
{
    auto* own = static_cast<RtcConnection*>(connection);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_connections.erase(own) == 0) {
            logError("rtclib: release of an unknown connection");
            return;
        }
    }
    delete own;
    // What its threads freed stays resident in their arenas until trimmed.
    malloc_trim(0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connections.empty()) {
        m_callMemory.reset();
    }
}

void RtcManager::setCallActive(bool active)
{
    m_devices.setCallActive(active);
}

void RtcManager::releaseAll()
{
    std::set<RtcConnection*> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    for (RtcConnection* connection : connections) {
        delete connection;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callMemory.reset();
}

} // namespace cvd::rtclib::detail
