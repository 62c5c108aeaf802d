#include "rpc/rpcservice.h"

namespace cvd::rpc {

namespace {

NetworkService* g_service = nullptr;

} // namespace

void setRpcService(NetworkService* service)
{
    g_service = service;
}

NetworkService* rpcService()
{
    return g_service;
}

} // namespace cvd::rpc
