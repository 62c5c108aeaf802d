#pragma once

#include <QtGlobal>

namespace cvd::platform {
class IPlatformEnvironment;
}

namespace cvd::net {

// The application's environment as the network layer reaches it; stored by the layer's set-up on
// the GUI thread before any session exists, cleared at its tear-down.
platform::IPlatformEnvironment* platformEnvironment();
void setPlatformEnvironment(platform::IPlatformEnvironment* environment);

// The environment's clock; the process clock while no environment is set.
qint64 networkElapsedMs();
qint32 networkServerNow();

} // namespace cvd::net
