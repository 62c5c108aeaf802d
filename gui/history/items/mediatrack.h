#pragma once

#include "base/objects/mediaprobe.h"
#include "mmedia/mediatrackbase.h"

#include <QFutureWatcher>

#include <memory>

namespace cvd::base {
class CVDocumentMedia;
class CVGiphyMedia;
class CVMediaData;
} // namespace cvd::base

namespace cvd::gui {
class HistoryMedia;
}

namespace cvd::mmedia {

class MediaTrackOwner;

// The track of something a chat shows: a voice message, an audio or video document or a GIF of
// a message, or a GIF of the picker. The player reads its bytes from the media object; the item
// repaints when the track's state or frame changes. Items hold weak references only.
class MediaTrack final : public MediaTrackBase
{
public:
    MediaTrack(gui::HistoryMedia* item, qint32 durationSeconds, const QString& name);
    explicit MediaTrack(base::CVGiphyMedia* giphy);
    ~MediaTrack() override;

    gui::HistoryMedia* historyMedia() const { return m_item; }
    void setOwner(MediaTrackOwner* owner) { m_owner = owner; }
    bool isNotDocument() const;
    // The item or GIF goes away: the track answers as one without media from now on.
    void detachMedia();

    qint64 mediaId() const;
    const void* mediaKey() const override;
    bool isDownloading() const override;
    bool isUploading() const override;
    bool isDownloaded() const override;
    bool mediaStatusFlag() const override;
    bool isValid() const override;
    QByteArray data() const override;
    QString filePath() const override;
    void cancelDownload() override;

protected:
    void onStateChanged(qint32 oldState, qint32 newState) override;
    void changed() override;

private:
    base::CVMediaData* mediaData() const;
    void setVideoKind(bool animation, bool sound);
    // Reads a downloaded video whose document has not read it yet, off the GUI thread; the track
    // takes what it finds unless it plays by then.
    void probeFile(const base::CVDocumentMedia& document, bool mp4);

    gui::HistoryMedia* m_item = nullptr;
    base::CVGiphyMedia* m_giphy = nullptr;
    MediaTrackOwner* m_owner = nullptr;
    std::unique_ptr<QFutureWatcher<base::VideoAttributes>> m_probe;
};

} // namespace cvd::mmedia
