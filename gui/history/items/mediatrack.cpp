#include "gui/history/items/mediatrack.h"

#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/cvgiphymedia.h"
#include "core/applog.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymessageview.h"
#include "mmedia/mediatrackowner.h"

#include <QMimeDatabase>

#include <atomic>

namespace cvd::mmedia {

namespace {

constexpr const char* Category = "mediatrack";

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
        const bool video = document->kind() == base::CVDocumentMedia::Video;
        setIsVideo(video);
        const QString mime = document->mimeType();
        if (mime.startsWith(QLatin1String("video"), Qt::CaseInsensitive)) {
            // The document's file was read off the GUI thread; until then it is a video without sound.
            const auto* file = video ? static_cast<const base::CVDocumentMediaVideo*>(document) : nullptr;
            if (mime.endsWith(QLatin1String("mp4"), Qt::CaseInsensitive) && file != nullptr &&
                file->playsAsAnimation()) {
                setKind(GifLikeVideo);
            } else {
                setKind(Video);
                setHasAudio(file != nullptr && file->hasAudio());
            }
        } else if (mime.startsWith(QLatin1String("audio"), Qt::CaseInsensitive)) {
            setKind(Audio);
            setHasAudio(true);
        } else if (mime == QLatin1String("image/gif")) {
            setKind(Gif);
        }
        break;
    }
    case gui::MediaGiphy: {
        base::CVMediaData* gif = item->media();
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

MediaTrack::MediaTrack(base::CVGiphyMedia* giphy)
    : MediaTrackBase(nextTrackId(), 0, QString())
    , m_giphy(giphy)
{
    if (giphy != nullptr) {
        setIsVideo(true);
        setKind(giphy->playsAsAnimation() ? GifLikeVideo : Gif);
    }
}

bool MediaTrack::isNotDocument() const
{
    return m_item != nullptr && m_item->type() != gui::MediaDocument;
}

void MediaTrack::detachMedia()
{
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
    const base::CVMediaData* media = m_item != nullptr ? m_item->media() : nullptr;
    return media != nullptr && media->isUploading();
}

bool MediaTrack::isDownloaded() const
{
    const base::CVMediaData* media = mediaData();
    return media != nullptr && media->isDownloaded();
}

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
    if ((oldState != Paused && newState == Playing) || newState == Stopped) {
        m_item->owner()->requestUpdate(true);
    }
}

void MediaTrack::changed()
{
    if (m_item != nullptr) {
        if (m_item->owner() != nullptr) {
            m_item->owner()->requestUpdate(false);
        }
    } else if (m_giphy != nullptr) {
        m_giphy->notifyChanged();
    }
}

} // namespace cvd::mmedia
