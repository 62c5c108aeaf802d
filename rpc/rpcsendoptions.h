#pragma once

#include <QtGlobal>

namespace cvd::rpc {

// How long the session waits for an answer before sending a request again (multiplied by the
// sendings so far), and after how many sendings it fails the request.
struct RpcSendOptions
{
    qint32 timeout = 5000;
    qint32 maxSends = 3;
};

} // namespace cvd::rpc
