#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVPhotoMedia;

// The photo of a service message that changed a conversation's photo; a click previews it.
class PhotoLink : public Link
{
public:
    explicit PhotoLink(CVPhotoMedia* photo)
        : m_photo(photo)
    {}

    LinkKind kind() const override { return LinkKind::Photo; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    CVPhotoMedia* m_photo;
};

} // namespace cvd::base
