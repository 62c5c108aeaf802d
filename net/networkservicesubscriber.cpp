/*
 * Keeps an object registered with the network service for its lifetime, with empty handlers so
 * that a derived class overrides just those it needs.
 */
#include "net/networkservicesubscriber.h"

#include "net/networkservice.h"

namespace cvd {

NetworkServiceSubscriber::NetworkServiceSubscriber(NetworkService* service)
    : m_service(service)
{
    // A null service is allowed and means no notifications.
    if (m_service != nullptr) {
        m_service->subscribe(this);
    }
}

NetworkServiceSubscriber::~NetworkServiceSubscriber()
{
    if (m_service != nullptr) {
        m_service->unsubscribe(this);
    }
}

void NetworkServiceSubscriber::onNetworkStateChanged(qint32) {}

void NetworkServiceSubscriber::onSessionCreated() {}

void NetworkServiceSubscriber::onSessionsStopped() {}

void NetworkServiceSubscriber::onAuthKeyUpdated(base::AuthKeyPtr) {}

} // namespace cvd
