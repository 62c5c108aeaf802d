#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

namespace cvd::base {

// What a probe of in-memory media found; a null frame and zeros when it could not be read.
struct VideoAttributes
{
    QImage firstFrame;
    qint32 width = 0;
    qint32 height = 0;
    qint64 durationMs = 0;
};

// The probes of in-memory media that the media objects use. Stands in for the player's readers
// (Player::getDuration, Player::getVideoAttributes) until the playback layer installs its own
// with setProbes. Until then video attributes come from the image decoder (GIF, PNG, ...), which
// gives no duration, and durations are unknown (0).
class MediaProbe
{
public:
    using DurationProbe = std::function<qint64(const QByteArray&)>;
    using AttributesProbe = std::function<VideoAttributes(const QByteArray&)>;

    // Milliseconds; 0 for empty or unreadable data.
    static qint64 duration(const QByteArray& data);
    static VideoAttributes videoAttributes(const QByteArray& data);

    // An empty function puts the built-in probe back.
    static void setProbes(DurationProbe duration, AttributesProbe attributes);
};

} // namespace cvd::base
