#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

// The key of a message in the chat histories: its peer and its id.
struct MessageKey
{
    PeerId peer;
    qint32 id = 0;

    friend bool operator==(const MessageKey&, const MessageKey&) = default;
};

} // namespace cvd::base
