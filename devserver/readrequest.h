#pragma once

#include "devserver/devserver.h"
#include "tl/generated/server/tlserver.h"

namespace cvd::devserver {

// The request a call carries, read from a copy of its body so that the call's own stream stays
// where it was.
template <typename T> T readRequest(const DevServer::Call& call)
{
    T request;
    tl::core::TLstream body = *call.body;
    tl::server::read(body, request);
    return request;
}

} // namespace cvd::devserver
