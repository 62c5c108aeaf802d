#pragma once

#include "base/objects/cvdocumentmedia.h"

namespace cvd::base {

// A video (or a GIF file) sent as a document.
class CVDocumentMediaVideo final : public CVDocumentMedia
{
    Q_DECLARE_TR_FUNCTIONS(CVDocumentMediaVideo)

public:
    explicit CVDocumentMediaVideo(ContextModel* model)
        : CVDocumentMedia(model)
    {}

    int kind() const override { return Video; }
    // The duration and size of the video attribute; an earlier one stays when there is none.
    void updateFromTL(const tl::TL_document& document) override;
    QString typeName() const override;

    qint32 duration() const { return m_duration; }
    qint32 width() const { return m_width; }
    qint32 height() const { return m_height; }

private:
    qint32 m_duration = 0;
    qint32 m_width = 0;
    qint32 m_height = 0;
};

} // namespace cvd::base
