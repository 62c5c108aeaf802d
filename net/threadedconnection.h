#pragma once

#include "net/connection.h"

class QThread;

namespace cvd::net {

class ConnectionImpl;

// The session's connection with its worker on a thread of its own. The worker deletes itself on
// that thread as the thread finishes; the thread is deleted only once it has finished.
class ThreadedConnection : public Connection
{
public:
    static constexpr unsigned long StopWaitMs = 4000;

    ThreadedConnection(Session* session, int reconnectBudget);
    ~ThreadedConnection() override;

    void start() override;
    void stop() override;
    bool connectToServer() override;

    // Makes sessions create connections of this kind.
    static void install();

private:
    ConnectionImpl* m_impl;
    ConnectionImpl* m_worker;
    QThread* m_thread;
    bool m_started = false;
};

} // namespace cvd::net
