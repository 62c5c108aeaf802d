#pragma once

#include <QMetaType>
#include <QString>

namespace cvd::net {

// The state of a connection as the session sees and logs it.
enum class ConnectionState : qint32
{
    Stopped = 0,
    Disconnected = 1,
    Error = 2,
    Connecting = 3,
    Reconnecting = 4,
    Authorization = 5,
    Initialization = 6,
    Connected = 7,
};

QString connectionStateName(ConnectionState state);

} // namespace cvd::net

Q_DECLARE_METATYPE(cvd::net::ConnectionState)
