#pragma once

#include <functional>
#include <memory>

namespace cvd::net {

class Session;

// The session's handle of its connection: the worker on a thread of its own that connects,
// encrypts, sends and receives through the session's shared data and reports by queued signals.
class Connection
{
public:
    using Factory = std::function<std::unique_ptr<Connection>(Session* session, int reconnectBudget)>;

    virtual ~Connection() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool connectToServer() = 0;

    // How sessions make their connections; without a factory a session runs without one, and
    // whoever plays the connection side drives its shared data directly.
    static void setFactory(Factory factory);
    static std::unique_ptr<Connection> create(Session* session, int reconnectBudget);

protected:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

} // namespace cvd::net
