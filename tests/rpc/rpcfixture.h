#pragma once

#include "net/networkservice.h"
#include "net/session.h"
#include "rpc/iorganizationcontext.h"
#include "rpc/rpcservice.h"
#include "tests/net/connectionside.h"

#include <QMap>
#include <QObject>

#include <memory>

// The network service as the send path sees it: real sessions made on first use, a state the
// test sets. It registers itself as the RPC layer's service while it lives.
class TestNetworkService : public QObject, public cvd::NetworkService
{
public:
    TestNetworkService() { cvd::rpc::setRpcService(this); }
    ~TestNetworkService() override
    {
        cvd::rpc::setRpcService(nullptr);
        qDeleteAll(m_sessions);
    }

    qint32 state() const override { return currentState; }

    cvd::net::Session* session(qint32 id) override
    {
        cvd::net::Session*& session = m_sessions[id];
        if (session == nullptr) {
            session = new cvd::net::Session(id, 9010, nullptr);
        }
        return session;
    }

    // The rest of the service does not take part in the send path.
    void start() override {}
    void stop(bool) override {}
    void reconnect() override {}
    void setGlobalCallback(QSharedPointer<cvd::net::RequestCallback>) override {}
    qint32 reconnectDelay() const override { return 0; }
    qint32 reconnectSecondsLeft() const override { return 0; }
    void setAuthKey(cvd::base::AuthKeyPtr) override {}
    cvd::base::AuthKeyPtr authKey() override { return {}; }
    void subscribe(cvd::NetworkServiceSubscriber*) override {}
    void unsubscribe(cvd::NetworkServiceSubscriber*) override {}
    cvd::config::ServerAddress currentEndpoint() const override { return {}; }

    qint32 currentState = Connected;

private:
    QMap<qint32, cvd::net::Session*> m_sessions;
};

// An organization of a fixed id and token, as the send path sees it.
class FixedOrganization : public cvd::IOrganizationContext
{
public:
    FixedOrganization(qint32 id, QString token)
        : m_id(id)
        , m_token(std::move(token))
    {}

    qint32 organizationId() const override { return m_id; }
    QString organizationToken() const override { return m_token; }

private:
    qint32 m_id;
    QString m_token;
};

// The requests waiting in the session's queue, oldest first.
inline QList<QSharedPointer<cvd::net::Request>> queuedRequests(cvd::net::Session* session)
{
    return session->data().queuedRequests.values();
}
