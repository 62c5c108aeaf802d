#pragma once

#include "net/networkservicesubscriber.h"

namespace cvd {

// Stands in for the application manager until it exists: starts the network service when the
// program starts, logs the service's states and stops it when the program quits.
class NetworkStarter : public NetworkServiceSubscriber
{
public:
    explicit NetworkStarter(NetworkService* service);

    void start();
    void stop(quint8 reason);

    void onNetworkStateChanged(qint32 state) override;
};

} // namespace cvd
