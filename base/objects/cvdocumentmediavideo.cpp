#include "base/objects/cvdocumentmediavideo.h"

#include "tl/generated/tl.h"

namespace cvd::base {

void CVDocumentMediaVideo::updateFromTL(const tl::TL_document& document)
{
    CVDocumentMedia::updateFromTL(document);
    for (const auto& attribute : document.attributes) {
        if (const auto* video = attribute->asDocumentAttributeVideo()) {
            m_duration = video->duration.value;
            m_width = video->w.value;
            m_height = video->h.value;
        }
    }
}

QString CVDocumentMediaVideo::typeName() const
{
    return fileName().isEmpty() ? tr("Video document") : fileName();
}

} // namespace cvd::base
