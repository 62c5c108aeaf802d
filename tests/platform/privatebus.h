#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

// A D-Bus daemon of the test's own, so desktop services can be played by the test without a
// session of the machine. Each connection gets its own name and is closed with the bus.
class PrivateBus
{
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    ~PrivateBus()
    {
        disconnectAll();
        if (m_daemon.state() != QProcess::NotRunning) {
            // Ended by a signal it handles, the daemon removes its socket from the temporary folder.
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000)) {
                m_daemon.kill();
                m_daemon.waitForFinished();
            }
        }
    }

    // CI sets CVD_REQUIRE_DBUS, as the daemon is installed there: a bus that does not start fails
    // the test instead of skipping its bus cases.
    static bool required() { return qEnvironmentVariableIsSet("CVD_REQUIRE_DBUS"); }

    // False when the daemon cannot be run here.
    bool start(const QString& daemonPath)
    {
        if (daemonPath.isEmpty()) {
            return false;
        }
        m_daemon.start(daemonPath, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                    QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted()) {
            return false;
        }
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead()) {
                return false;
            }
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        return !m_address.isEmpty();
    }

    QDBusConnection connect(const QString& role)
    {
        m_names.append(QStringLiteral("%1-%2").arg(role).arg(m_names.size() + 1));
        return QDBusConnection::connectToBus(m_address, m_names.last());
    }

    void disconnectAll()
    {
        for (const QString& name : std::as_const(m_names)) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_names.clear();
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
