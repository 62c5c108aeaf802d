#pragma once

#include <QtGlobal>

namespace cvd {

namespace net {
class Session;
}

// The service that owns the sessions, as the send path uses it.
class NetworkService
{
public:
    enum State
    {
        Stopped = 0,
        Disconnected = 1,
        Connecting = 2,
        Connected = 3,
    };

    virtual ~NetworkService() = default;

    virtual qint32 state() const = 0;
    // The session of the number, created on first use; never null.
    virtual net::Session* session(qint32 id) = 0;

protected:
    NetworkService() = default;
    NetworkService(const NetworkService&) = default;
    NetworkService& operator=(const NetworkService&) = default;
};

} // namespace cvd
