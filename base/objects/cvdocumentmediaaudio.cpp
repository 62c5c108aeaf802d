#include "base/objects/cvdocumentmediaaudio.h"

#include "tl/generated/tl.h"

namespace cvd::base {

void CVDocumentMediaAudio::updateFromTL(const tl::TL_document& document)
{
    CVDocumentMedia::updateFromTL(document);
    for (const auto& attribute : document.attributes) {
        if (const auto* audio = attribute->asDocumentAttributeAudio()) {
            m_duration = audio->duration.value;
        }
    }
}

QString CVDocumentMediaAudio::typeName() const
{
    return fileName().isEmpty() ? tr("Audio document") : fileName();
}

} // namespace cvd::base
