#pragma once

#include "core/authkey.h"

#include <QtGlobal>

namespace cvd {

class NetworkService;

// The base of the objects that follow the network service; it subscribes on construction and
// unsubscribes on destruction.
class NetworkServiceSubscriber
{
public:
    explicit NetworkServiceSubscriber(NetworkService* service);
    virtual ~NetworkServiceSubscriber();

    NetworkServiceSubscriber(const NetworkServiceSubscriber&) = delete;
    NetworkServiceSubscriber& operator=(const NetworkServiceSubscriber&) = delete;

    virtual void onNetworkStateChanged(qint32 state);
    virtual void onSessionCreated();
    virtual void onSessionsStopped();
    virtual void onAuthKeyUpdated(base::AuthKeyPtr key);

protected:
    NetworkService* networkService() const { return m_service; }

private:
    NetworkService* m_service;
};

} // namespace cvd
