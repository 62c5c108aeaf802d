#include "base/objects/cvdocumentmediavideo.h"

#include "base/context/context.h"
#include "base/files/datacache.h"
#include "base/objects/downloadname.h"
#include "base/objects/mediaprobe.h"
#include "base/objects/photolocal.h"
#include "tl/generated/tl.h"

#include <QFileInfo>
#include <QPixmap>

namespace cvd::base {

void CVDocumentMediaVideo::updateFromTL(const tl::TL_document& document)
{
    CVDocumentMedia::updateFromTL(document);
    if (isDownloaded()) {
        readAttributesFromFile();
        return;
    }
    for (const auto& attribute : document.attributes) {
        if (const auto* video = attribute->asDocumentAttributeVideo()) {
            m_duration = video->duration.value;
            m_width = video->w.value;
            m_height = video->h.value;
        }
    }
}

void CVDocumentMediaVideo::readAttributesFromFile()
{
    const DataCache* cache = context() ? context()->dataCache() : nullptr;
    const QString path = cache ? cache->documentPath(id()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    const VideoAttributes attributes = MediaProbe::fileVideoAttributes(path);
    m_width = attributes.width;
    m_height = attributes.height;
    m_duration = qint32(float(attributes.durationMs) / 1000.0f + 0.5f);
    // A file whose frame cannot be read keeps the sender's thumbnail.
    if (attributes.firstFrame.isNull()) {
        return;
    }
    QPixmap frame = QPixmap::fromImage(attributes.firstFrame);
    if (frame.width() > ThumbnailSide || frame.height() > ThumbnailSide) {
        frame = frame.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    setThumbnail(QSharedPointer<PhotoLocal>::create(organizationId(), frame));
}

QString CVDocumentMediaVideo::typeName() const
{
    return fileName().isEmpty() ? tr("Video document") : replaceHiddenCharacters(fileName());
}

} // namespace cvd::base
