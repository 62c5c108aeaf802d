#pragma once

#include "mmedia/callrecord/callrecordtypes.h"

namespace cvd::calls {

// One item queued for a recorder's worker: its kind and a copy of its payload, whose data point
// into the recorder's buffer queues.
struct CallRecord
{
    enum Kind : qint32
    {
        RawVideo = 0,
        EncodedVideo = 1,
        Audio = 2,
        // A block that could not be queued; its data are null, its length keeps time.
        AudioLost = 3,
        // Frames of the track were lost: the worker waits for its next key frame.
        VideoBreak = 4,
    };

    union Payload {
        RawVideoFrame raw;
        EncodedVideoFrame encoded;
        AudioData audio;
        qint32 trackType;
    };

    qint32 kind = VideoBreak;
    Payload payload{.raw = {}};
};

static_assert(sizeof(CallRecord::Payload) == 64);

} // namespace cvd::calls
