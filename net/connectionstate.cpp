#include "net/connectionstate.h"

namespace cvd::net {

QString connectionStateName(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Stopped:
        return QStringLiteral("stopped");
    case ConnectionState::Disconnected:
        return QStringLiteral("disconnected");
    case ConnectionState::Error:
        return QStringLiteral("error");
    case ConnectionState::Connecting:
        return QStringLiteral("connecting");
    case ConnectionState::Reconnecting:
        return QStringLiteral("reconnecting");
    case ConnectionState::Authorization:
        return QStringLiteral("authorization");
    case ConnectionState::Initialization:
        return QStringLiteral("initialization");
    case ConnectionState::Connected:
        return QStringLiteral("connected");
    }
    return QStringLiteral("unknown");
}

} // namespace cvd::net
