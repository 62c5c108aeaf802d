#pragma once

#include "calls/rtclib/callmemory.h"
#include "calls/rtclib/irtcmanager.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace cvd::rtclib::detail {

class DeviceManager;
class RtcConnection;
class TaskThread;

class RtcManager : public IRtcManager
{
public:
    explicit RtcManager(DeviceManager& devices);
    ~RtcManager() override;

    IRtcConnection* createConnection(IRtcConnectionEvents* events, const ConnectionOptions& options) override;
    void releaseConnection(IRtcConnection* connection) override;
    void setCallActive(bool active) override;

    // Releases every connection left.
    void releaseAll();

private:
    DeviceManager& m_devices;
    std::unique_ptr<TaskThread> m_tasks;
    std::mutex m_mutex;
    std::set<RtcConnection*> m_connections;
    // Engaged while there are connections.
    std::optional<CallMemory> m_callMemory;
};

} // namespace cvd::rtclib::detail
