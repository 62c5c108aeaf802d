#pragma once

namespace cvd::platform {
class IPlatformEnvironment;
}

namespace cvd::net {

// Binds the network layer to the application's environment and to the network service registered
// in the ServiceLocator; false when it is bound already or the environment is null.
bool initializeNetwork(platform::IPlatformEnvironment* environment);
// Undoes it at quit: forgets the environment and deletes the locator with its services.
void cleanupNetwork();

} // namespace cvd::net
