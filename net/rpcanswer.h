#pragma once

#include "tl/core/tlstream.h"

#include <QSharedPointer>

namespace cvd::net {

// The body of an answer or of an unsolicited message, as the connection hands it to the session.
struct RpcAnswer
{
    QSharedPointer<tl::core::TLstream> data;
    bool isError = false;
};

} // namespace cvd::net
