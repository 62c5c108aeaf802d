#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace tl {
class TLInputMedia;
class TLMessageMedia;
} // namespace tl

namespace cvd::base {

// A media object a message carries, as it can describe itself again in schema form.
class CVMedia
{
public:
    virtual ~CVMedia() = default;

    virtual tl::Ptr<tl::TLInputMedia> toTLInputMedia() const { return {}; }
    virtual tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const;
    virtual bool isMediaData() const { return false; }

protected:
    CVMedia() = default;
    CVMedia(const CVMedia&) = default;
    CVMedia& operator=(const CVMedia&) = default;
};

} // namespace cvd::base
