#pragma once

#include <QString>

namespace cvd::base {

// The parameters of a channel request, kept with its callback to complete the answer.
struct ChannelReqParams
{
    QString title;
    QString about;
    QString alias;
    bool restricted = false;
    // 0 while the channel does not exist yet.
    qint32 channelId = 0;
};

} // namespace cvd::base
