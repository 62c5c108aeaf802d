#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace cvd::base {

// What a probe of media found; a null frame and zeros when it could not be read.
struct VideoAttributes
{
    QImage firstFrame;
    qint32 width = 0;
    qint32 height = 0;
    qint64 durationMs = 0;
    // A short silent H.264 video that plays as an animation.
    bool animated = false;
    bool hasAudio = false;
};

// A length read from media bytes in the whole seconds of a document's attribute: truncated, but a
// length of under a second is 1 so that it still plays, and one past 32 bits is clamped; 0 for none.
qint32 wholeSeconds(qint64 durationMs);
// The same rounded to the nearest second.
qint32 nearestSeconds(qint64 durationMs);

// The probes of media bytes and files that the media objects use. Stands in for the player's
// readers (Player::getDuration, Player::getVideoAttributes) until the playback layer installs its
// own with setProbes. Until then video attributes come from the image decoder (GIF, PNG, ...),
// which gives no duration, and durations are unknown (0).
class MediaProbe
{
public:
    struct Probes
    {
        std::function<qint64(const QByteArray&)> duration;
        std::function<VideoAttributes(const QByteArray&)> attributes;
        std::function<qint64(const QString&)> fileDuration;
        std::function<VideoAttributes(const QString&)> fileAttributes;
    };

    // Milliseconds; 0 for empty or unreadable data.
    static qint64 duration(const QByteArray& data);
    static VideoAttributes videoAttributes(const QByteArray& data);
    // The same for a file; 0 and zeros for a file that does not exist.
    static qint64 fileDuration(const QString& path);
    static VideoAttributes fileVideoAttributes(const QString& path);

    // A probe left empty is the built-in one. The file probes are called on the video probe thread
    // too (probeVideoFile): they are installed before any file is probed.
    static void setProbes(Probes probes);
};

} // namespace cvd::base
