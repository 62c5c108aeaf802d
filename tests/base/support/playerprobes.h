/*
 * Routes MediaProbe's questions about files on disk to the player, converting its attribute type
 * to the one MediaProbe expects.
 */
#pragma once

#include "base/objects/mediaprobe.h"
#include "mmedia/player.h"

// Files' durations and first frames through the player's readers, as the program probes them.
inline void installFileProbesOfThePlayer()
{
    // The probes are told apart by position: the first two slots stay empty, and the last two take
    // a path.
    cvd::base::MediaProbe::setProbes({
        {},
        {},
        [](const QString& path) { return cvd::mmedia::Player::getDuration(path); },
        [](const QString& path) {
            const cvd::mmedia::VideoAttributes found = cvd::mmedia::Player::getVideoAttributes(path);
            cvd::base::VideoAttributes attributes;
            attributes.firstFrame = found.frame;
            attributes.width = found.width;
            attributes.height = found.height;
            attributes.durationMs = found.duration;
            attributes.animated = found.isAnimation;
            attributes.hasAudio = found.hasAudio;
            return attributes;
        },
    });
}
