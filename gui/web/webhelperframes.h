#pragma once

#include <QByteArray>
#include <QCborMap>

#include <optional>

namespace cvd::gui {

// The frames between the program and its web helper: a 4-byte big-endian length, then a CBOR map
// whose "t" names the message.
class WebHelperFrames
{
public:
    explicit WebHelperFrames(qsizetype maxFrame);

    static QByteArray encode(const QCborMap& message);

    // Takes the bytes read; false from the first frame longer than the limit on, after which the
    // stream is not read any further.
    bool append(const QByteArray& bytes);
    // The next whole frame; a frame that is not a CBOR map comes out as an empty map.
    std::optional<QCborMap> next();
    bool isBroken() const { return m_broken; }

private:
    QByteArray m_buffer;
    qsizetype m_maxFrame;
    bool m_broken = false;
};

} // namespace cvd::gui
