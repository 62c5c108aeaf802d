#pragma once

#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/devserver.h"
#include "net/connectionimpl.h"
#include "net/iplatformenvironment.h"
#include "net/networkservicesubscriber.h"
#include "net/processclock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>
#include <QTemporaryFile>

// The application's side as the network layer sees it: the process clock and counters of the
// reactions to fatal errors.
class TestPlatform : public cvd::platform::IPlatformEnvironment
{
public:
    cvd::net::IClock* clock() override { return &processClock; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }
    QString deviceModel() override { return QStringLiteral("Test device"); }
    QString applicationName() override { return QStringLiteral("Test client"); }
    QString applicationVersion() override { return QStringLiteral("1.0"); }
    void handleAuthError() override { ++authErrors; }
    void handleUnsupportedLayer() override { ++unsupportedLayers; }
    void handleStreamError() override { ++streamErrors; }
    void emitLanguageChanged() override { ++languageChanges; }

    cvd::net::ProcessClock processClock;
    int authErrors = 0;
    int unsupportedLayers = 0;
    int streamErrors = 0;
    int languageChanges = 0;
};

// Writes down every state the network service reports.
class StateRecorder : public cvd::NetworkServiceSubscriber
{
public:
    using cvd::NetworkServiceSubscriber::NetworkServiceSubscriber;

    void onNetworkStateChanged(qint32 state) override { states.append(state); }
    void onAuthKeyUpdated(cvd::base::AuthKeyPtr key) override { keys.append(key); }

    QList<qint32> states;
    QList<cvd::base::AuthKeyPtr> keys;
};

// A loopback port that refuses connections.
inline qint32 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const qint32 port = probe.serverPort();
    probe.close();
    return port;
}

// Points the client at the server through the deployment override file, as a user would. The
// sources of the endpoint list are loopback ports that refuse at once, so that every update ends
// quickly with the server's own address as the built-in endpoint.
class DeploymentOverride
{
public:
    bool install(const cvd::devserver::DevServer& server, const QList<qint32>& ports = {})
    {
        return install(server.deploymentJson(ports));
    }

    // The override as the server wrote it, with the dead sources of the endpoint list added.
    bool install(const QByteArray& serverJson)
    {
        if (!m_file.open()) {
            return false;
        }
        QJsonObject root = QJsonDocument::fromJson(serverJson).object();
        const qint32 dead = closedPort();
        const QString deadUrl = QStringLiteral("https://127.0.0.1:%1").arg(dead);
        for (const char* backEnd : {"production", "test", "development"}) {
            QJsonObject entry = root.value(QLatin1String(backEnd)).toObject();
            entry.insert(QStringLiteral("apiHost"), QStringLiteral("127.0.0.1"));
            root.insert(QLatin1String(backEnd), entry);
        }
        root.insert(QStringLiteral("endpointListPort"), dead);
        root.insert(QStringLiteral("dnsOverHttpsServers"), QJsonArray{deadUrl});
        root.insert(QStringLiteral("publicDnsServers"), QJsonArray{QStringLiteral("127.0.0.1")});
        root.insert(QStringLiteral("webArchiveUrl"), deadUrl);
        root.insert(QStringLiteral("webArchiveSnapshotUrl"), deadUrl);
        m_file.resize(0);
        m_file.write(QJsonDocument(root).toJson());
        m_file.flush();
        qputenv(cvd::config::DeploymentSettings::EnvironmentVariable, m_file.fileName().toLocal8Bit());
        cvd::config::setDcEndpoints({});
        cvd::config::setCurrentDcEndpoint({});
        return cvd::config::DeploymentSettings::loadFromEnvironment();
    }

    ~DeploymentOverride()
    {
        qunsetenv(cvd::config::DeploymentSettings::EnvironmentVariable);
        cvd::config::DeploymentSettings::setCurrent(cvd::config::DeploymentSettings::builtIn());
    }

private:
    QTemporaryFile m_file;
};

// Short connection timers, so that tests see every time-out within a second or two.
inline cvd::net::ConnectionImpl::Timings shortTimings()
{
    cvd::net::ConnectionImpl::Timings timings;
    timings.connectMs = 1500;
    timings.initMs = 600;
    timings.pingMs = 300;
    timings.reconnectMs = 200;
    timings.nextEndpointReconnectMs = 100;
    timings.ackMs = 100;
    timings.limitPauseMs = 300;
    timings.floodPauseMs = 1200;
    timings.freshBudgetAfterMs = 200;
    return timings;
}

// For rigs whose back end runs on the test's own thread: a test busy building widgets or media,
// on a loaded machine, keeps the server from answering within the transport tests' short ping,
// and the dropped connection would lose the updates the test waits for.
inline cvd::net::ConnectionImpl::Timings rigTimings()
{
    cvd::net::ConnectionImpl::Timings timings = shortTimings();
    timings.pingMs = 5000;
    return timings;
}
