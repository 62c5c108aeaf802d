#pragma once

#include "base/objects/cvdocumentmedia.h"

namespace cvd::base {

// Any file the chat shows as a file row.
class CVDocumentMediaOther final : public CVDocumentMedia
{
public:
    explicit CVDocumentMediaOther(ContextModel* model)
        : CVDocumentMedia(model)
    {}

    int kind() const override { return Other; }
};

} // namespace cvd::base
