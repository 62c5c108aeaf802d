/*
 * Describes a video document first by what the sender states and later by what its file holds. An
 * update or a finished download starts a background probe of the local file, and
 * applyFileAttributes() then takes over size, duration, sound and thumbnail. From that moment
 * m_readFromFile shuts out the sender's values, and kind() may change.
 */
#include "base/objects/cvdocumentmediavideo.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/downloadname.h"
#include "base/objects/photolocal.h"
#include "base/objects/videofileprobe.h"
#include "tl/generated/tl.h"

#include <QFileInfo>
#include <QPixmap>

namespace cvd::base {

CVDocumentMediaVideo::CVDocumentMediaVideo(ContextModel* model)
    : CVDocumentMedia(model)
{}

CVDocumentMediaVideo::~CVDocumentMediaVideo() = default;

int CVDocumentMediaVideo::kind() const
{
    // Before the probe is in, the answer is Video. Afterwards a file with sound but no readable
    // frame gives Audio, and one with neither gives Other.
    if (!m_readFromFile || m_hasPicture) {
        return Video;
    }
    return m_hasAudio ? Audio : Other;
}

void CVDocumentMediaVideo::updateFromTL(const tl::TL_document& document)
{
    CVDocumentMedia::updateFromTL(document);
    // Values read from the file outrank the sender's, so a later document must not overwrite them.
    if (!m_readFromFile) {
        for (const auto& attribute : document.attributes) {
            if (const auto* video = attribute->asDocumentAttributeVideo()) {
                m_duration = video->duration.value;
                m_width = video->w.value;
                m_height = video->h.value;
            }
        }
    }
    if (isDownloaded()) {
        readAttributesFromFile();
    }
}

void CVDocumentMediaVideo::readAttributesFromFile()
{
    const DataCache* cache = context() ? context()->dataCache() : nullptr;
    const QString path = cache ? cache->documentPath(id()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    if (!m_probe) {
        m_probe = std::make_unique<QFutureWatcher<VideoAttributes>>();
        // Connected before setFuture(), so that a probe that ends at once is not missed. The
        // watcher is made once and reused by later probes.
        QObject::connect(m_probe.get(), &QFutureWatcherBase::finished, m_probe.get(), [this] {
            // A future can finish without a result, and result() may not be asked for one then.
            if (m_probe->future().resultCount() > 0) {
                applyFileAttributes(m_probe->result());
            }
        });
    }
    m_probe->setFuture(probeVideoFile(path, ThumbnailSide));
}

void CVDocumentMediaVideo::applyFileAttributes(const VideoAttributes& attributes)
{
    m_readFromFile = true;
    m_playsAsAnimation = attributes.animated;
    m_hasAudio = attributes.hasAudio;
    // The frame decides whether a picture plays; kind() relies on this flag, not on width and
    // height.
    m_hasPicture = !attributes.firstFrame.isNull();
    m_width = attributes.width;
    m_height = attributes.height;
    m_duration = nearestSeconds(attributes.durationMs);
    // A file whose frame cannot be read keeps the sender's thumbnail.
    if (!attributes.firstFrame.isNull()) {
        setThumbnail(
            QSharedPointer<PhotoLocal>::create(organizationId(), QPixmap::fromImage(attributes.firstFrame)));
    }
    // Comes last, so the messages are refreshed with the new kind, size and thumbnail in place.
    model()->updateMessagesOf(this, true);
}

QString CVDocumentMediaVideo::typeName() const
{
    return fileName().isEmpty() ? tr("Video document") : replaceHiddenCharacters(fileName());
}

} // namespace cvd::base
