#pragma once

namespace cvd {
class NetworkService;
}

namespace cvd::rpc {

// The network service through which the send path reaches the sessions; set when the network
// layer is set up and cleared at its tear-down, on the GUI thread.
void setRpcService(NetworkService* service);
NetworkService* rpcService();

} // namespace cvd::rpc
