/*
 * Lets the player handle a history item or a giphy as one track. The constructors decide the kind
 * from the media; for a video document with unread file attributes a probe in the background may
 * correct it later. State and data queries go through mediaData, which prefers the item over the
 * giphy. After detachMedia both are null, and the queries answer with false, zero or empty values.
 */
#include "gui/history/items/mediatrack.h"

#include "base/context/context.h"
#include "base/files/datacache.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/videofileprobe.h"
#include "core/applog.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymessageview.h"
#include "mmedia/mediatrackowner.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <atomic>

namespace cvd::mmedia {

namespace {

constexpr const char* Category = "mediatrack";

// The counter is raised before it is returned, so ids start at 1, and isValid can treat 0 as no
// track. Being atomic, it gives distinct ids across threads.
qint64 nextTrackId()
{
    static std::atomic<qint64> counter{0};
    return ++counter;
}

} // namespace

MediaTrack::MediaTrack(gui::HistoryMedia* item, qint32 durationSeconds, const QString& name)
    : MediaTrackBase(nextTrackId(), durationSeconds, name)
    , m_item(item)
{
    if (item == nullptr) {
        // A track that returns early here gets no kind, sound or video flag from this constructor.
        log(Category, LogLevel::Error, 0, "MediaTrack() historyMedia is null");
        return;
    }
    if (item->media() == nullptr) {
        log(Category, LogLevel::Error, 0, "MediaTrack() historyMedia data is null");
        return;
    }
    switch (item->type()) {
    case gui::MediaAudio:
        setKind(Audio);
        setHasAudio(true);
        break;
    case gui::MediaDocument: {
        const auto* document = static_cast<gui::HistoryDocument*>(item)->document();
        if (document == nullptr) {
            return;
        }
        // By what the document plays as, which its file's probe decides once it is in: a video
        // document whose file plays only its sound is a song.
        const QString mime = document->mimeType();
        if (document->kind() == base::CVDocumentMedia::Audio) {
            setKind(Audio);
            setHasAudio(true);
        } else if (document->kind() != base::CVDocumentMedia::Video) {
            break;
        } else if (mime == QLatin1String("image/gif")) {
            setIsVideo(true);
            setKind(Gif);
        } else {
            // What the document's file holds is read off the GUI thread; until then it is a video
            // without sound.
            setIsVideo(true);
            const bool mp4 = mime.endsWith(QLatin1String("mp4"), Qt::CaseInsensitive);
            // The cast relies on a document of kind Video being a CVDocumentMediaVideo.
            const auto* file = static_cast<const base::CVDocumentMediaVideo*>(document);
            if (file->hasFileAttributes()) {
                // An animation is assumed for mp4 files alone; a file of another type that plays
                // as one stays a plain video.
                setVideoKind(mp4 && file->playsAsAnimation(), file->hasAudio());
            } else {
                setVideoKind(false, false);
                probeFile(*document, mp4);
            }
        }
        break;
    }
    case gui::MediaGiphy: {
        base::CVMediaData* gif = item->media();
        // The kind is read from the bytes themselves, so the data has to be there already. Content
        // of a type not listed below leaves the kind unset.
        if (!gif->isDownloaded()) {
            log(Category, LogLevel::Error, 0, "MediaTrack() giphy historyMedia data is not loaded");
            break;
        }
        setIsVideo(true);
        const QString mime = QMimeDatabase().mimeTypeForData(gif->localData()).name();
        if (mime == QLatin1String("image/gif")) {
            setKind(Gif);
        } else if (mime == QLatin1String("video/mp4") || mime == QLatin1String("video/quicktime")) {
            setKind(GifLikeVideo);
        }
        break;
    }
    default:
        log(Category, LogLevel::Error, 0, "MediaTrack() invalid type =", item->type());
        break;
    }
}

// There is no duration to pass, so the track has 0 seconds and isValid goes by isAnimation alone.
MediaTrack::MediaTrack(base::CVGiphyMedia* giphy)
    : MediaTrackBase(nextTrackId(), 0, QString())
    , m_giphy(giphy)
{
    if (giphy != nullptr) {
        setIsVideo(true);
        setKind(giphy->playsAsAnimation() ? GifLikeVideo : Gif);
    }
}

MediaTrack::~MediaTrack() = default;

// An animation is always set as silent: with both arguments true the kind is GifLikeVideo and the
// sound is off.
void MediaTrack::setVideoKind(bool animation, bool sound)
{
    setKind(animation ? GifLikeVideo : Video);
    setHasAudio(!animation && sound);
}

// Needs the document's file in the cache. Without it no probe starts, and the track keeps the kind
// given before the call.
void MediaTrack::probeFile(const base::CVDocumentMedia& document, bool mp4)
{
    const base::DataCache* cache = document.context() ? document.context()->dataCache() : nullptr;
    const QString path = cache ? cache->documentPath(document.id()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    m_probe = std::make_unique<QFutureWatcher<base::VideoAttributes>>();
    // The watcher belongs to the track and is also the connection's context, so destroying the
    // track ends the connection and the handler is not run with a dangling this.
    QObject::connect(m_probe.get(), &QFutureWatcherBase::finished, m_probe.get(), [this, mp4] {
        // A cancelled probe may finish without a result, and result() must not be asked then. A
        // track already playing or paused keeps its kind, so it does not change under the player.
        if (m_probe->future().resultCount() == 0 || isPlaying() || isPaused()) {
            return;
        }
        const base::VideoAttributes attributes = m_probe->result();
        if (attributes.firstFrame.isNull() && attributes.hasAudio) {
            // Only its sound plays: a song, in the audio bar.
            setIsVideo(false);
            setKind(Audio);
            setHasAudio(true);
        } else {
            setVideoKind(mp4 && attributes.animated, attributes.hasAudio);
        }
        changed();
    });
    // Set after the connection, so a probe that ends at once is still noticed.
    m_probe->setFuture(base::probeVideoFile(path, base::CVDocumentMediaVideo::ThumbnailSide));
}

bool MediaTrack::isNotDocument() const
{
    return m_item != nullptr && m_item->type() != gui::MediaDocument;
}

void MediaTrack::detachMedia()
{
    // Both pointers are cleared before the owner is told, so whatever it asks the track during the
    // call no longer reaches the media.
    m_item = nullptr;
    m_giphy = nullptr;
    if (m_owner != nullptr) {
        m_owner->onTrackDetached(this);
    }
}

base::CVMediaData* MediaTrack::mediaData() const
{
    if (m_item != nullptr) {
        return m_item->media();
    }
    return m_giphy;
}

qint64 MediaTrack::mediaId() const
{
    if (m_item != nullptr) {
        return m_item->mediaId();
    }
    return m_giphy != nullptr ? m_giphy->id() : 0;
}

// The address of the media data is the key: tracks over the same data object have equal keys, and
// detached ones give null.
const void* MediaTrack::mediaKey() const
{
    return mediaData();
}

bool MediaTrack::isDownloading() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr && media->isDownloading();
}

bool MediaTrack::isUploading() const
{
    // Asks the item's media alone; a giphy track never counts as uploading.
    const base::CVMediaData* media = m_item != nullptr ? m_item->media() : nullptr;
    return media != nullptr && media->isUploading();
}

bool MediaTrack::isDownloaded() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr && media->isDownloaded();
}

// True when the media has failed, and false when there is none.
bool MediaTrack::mediaStatusFlag() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr && media->isFailed();
}

bool MediaTrack::isValid() const
{
    if (id() == 0) {
        return false;
    }
    if (m_item != nullptr) {
        // An item with a duration of 0 passes only as an animation.
        return duration() > 0 || isAnimation();
    }
    if (m_giphy != nullptr) {
        return isAnimation();
    }
    return false;
}

QByteArray MediaTrack::data() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr ? media->localData() : QByteArray();
}

QString MediaTrack::filePath() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr ? media->localPath() : QString();
}

void MediaTrack::cancelDownload()
{
    if (base::CVMediaData* media = mediaData()) {
        media->cancelDownload();
    }
}

void MediaTrack::onStateChanged(qint32 oldState, qint32 newState)
{
    if (m_item == nullptr || m_item->owner() == nullptr) {
        return;
    }
    // Starting and stopping update the item. Pausing does not, nor does resuming, where oldState
    // is Paused.
    if ((oldState != Paused && newState == Playing) || newState == Stopped) {
        m_item->owner()->requestUpdate(true);
    }
}

void MediaTrack::changed()
{
    // An item takes the update even when it has no owner yet; the giphy is told only if there is
    // no item.
    if (m_item != nullptr) {
        if (m_item->owner() != nullptr) {
            m_item->owner()->requestUpdate(false);
        }
    } else if (m_giphy != nullptr) {
        m_giphy->notifyChanged();
    }
}

} // namespace cvd::mmedia
