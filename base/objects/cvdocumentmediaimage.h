#pragma once

#include "base/objects/cvdocumentmedia.h"

namespace cvd::base {

// A picture sent as a file.
class CVDocumentMediaImage final : public CVDocumentMedia
{
public:
    explicit CVDocumentMediaImage(ContextModel* model)
        : CVDocumentMedia(model)
    {}

    int kind() const override { return Image; }
};

} // namespace cvd::base
