/*
 * Turns the player's static probes into the callbacks the media objects take, converting its
 * attributes to the base type field by field.
 */
#include "mmedia/playerprobes.h"

#include "mmedia/player.h"

namespace cvd::mmedia {

namespace {

base::VideoAttributes toBase(const VideoAttributes& attributes)
{
    base::VideoAttributes result;
    result.firstFrame = attributes.frame;
    result.width = attributes.width;
    result.height = attributes.height;
    result.durationMs = attributes.duration;
    result.animated = attributes.isAnimation;
    result.hasAudio = attributes.hasAudio;
    return result;
}

} // namespace

base::MediaProbe::Probes playerProbes()
{
    // The list binds by position: duration before attributes, first for bytes and then for paths.
    // Swapping the two duration probes or the two attribute probes would mix up their inputs.
    return {
        [](const QByteArray& data) { return Player::getDuration(data); },
        [](const QByteArray& data) { return toBase(Player::getVideoAttributes(data)); },
        [](const QString& path) { return Player::getDuration(path); },
        [](const QString& path) { return toBase(Player::getVideoAttributes(path)); },
    };
}

} // namespace cvd::mmedia
