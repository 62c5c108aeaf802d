#include "base/objects/mediaprobe.h"

#include "base/objects/abstractphoto.h"

namespace cvd::base {

namespace {

struct Probes
{
    MediaProbe::DurationProbe duration;
    MediaProbe::AttributesProbe attributes;
};

Probes& probes()
{
    static Probes instance;
    return instance;
}

} // namespace

qint64 MediaProbe::duration(const QByteArray& data)
{
    if (data.isEmpty() || !probes().duration) {
        return 0;
    }
    return probes().duration(data);
}

VideoAttributes MediaProbe::videoAttributes(const QByteArray& data)
{
    if (data.isEmpty()) {
        return {};
    }
    if (probes().attributes) {
        return probes().attributes(data);
    }
    VideoAttributes attributes;
    attributes.firstFrame = AbstractPhoto::decode(data);
    attributes.width = attributes.firstFrame.width();
    attributes.height = attributes.firstFrame.height();
    return attributes;
}

void MediaProbe::setProbes(DurationProbe duration, AttributesProbe attributes)
{
    probes() = {std::move(duration), std::move(attributes)};
}

} // namespace cvd::base
