#pragma once

#include "base/objects/cvfilemedia.h"
#include "base/objects/giphyresource.h"
#include "base/objects/mediaprobe.h"
#include "tl/core/tlptr.h"

#include <QFutureWatcher>
#include <QList>

#include <array>
#include <memory>

namespace tl {
class TL_messageMediaGiphy;
class TLGiphyResourceSize;
} // namespace tl

namespace tl::gif {
class TLFoundGif;
class TLFoundGifSize;
} // namespace tl::gif

namespace cvd::base {

class GiphyMediaOwner;
class HttpLoader;
class PhotoLocal;

// A GIF or sticker of the outside GIF service. It picks a rendition, fetches its bytes from the
// GIF cache, over HTTPS or from the service's file storage in turn, checks that they decode and
// makes a first-frame preview off the GUI thread. Owned by the registry for GIFs of messages, by the picker
// otherwise.
class CVGiphyMedia final : public CVFileMedia
{
public:
    static constexpr int SlotCount = 3;
    static constexpr int PickerTimeoutMs = 8000;
    static constexpr int MessageTimeoutMs = 5000;

    // A search result of the picker.
    CVGiphyMedia(const tl::gif::TLFoundGif& gif, bool isSticker, GiphyMediaOwner* owner, ContextModel* model);
    // The GIF of a message.
    CVGiphyMedia(const tl::TL_messageMediaGiphy& gif, ContextModel* model);
    // The picker's copy of a sent GIF for its recent list.
    CVGiphyMedia(const CVGiphyMedia& other, GiphyMediaOwner* owner, ContextModel* model);
    ~CVGiphyMedia() override;

    static qint64 idFromString(const QString& idString);

    tl::Ptr<tl::TLInputMedia> toTLInputMedia() const override;
    tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const override;
    // Runs the next source; a GIF whose every source failed stays failed. Loaded bytes are
    // downloading until they decode.
    void download(const QString& path) override;
    bool isDownloading() const override;
    void cancelDownload() override;
    bool isDownloaded() const override;
    qint32 size() const override;
    qint32 loadedSize() const override;
    QByteArray localData() const override;
    QSharedPointer<AbstractPhoto> thumbnail() const override;

    void updateFromTL(const tl::TL_messageMediaGiphy& gif);
    // Stops loading and forgets the bytes, the preview and the sources; a failure stays.
    void reset();
    void notifyChanged();

    const QString& idString() const { return m_idString; }
    bool isSticker() const { return m_isSticker; }
    GiphyMediaOwner* owner() const { return m_owner; }
    int selectedIndex() const { return m_selectedIndex; }
    GiphyResource* selectedResource() const;
    GiphyResource* resource(int index) const;
    QSharedPointer<PhotoLocal> preview() const { return m_preview; }
    // A short silent video, as its bytes' probe found.
    bool playsAsAnimation() const { return m_playsAsAnimation; }
    const QList<GiphyLoadTask>& tasks() const { return m_tasks; }
    int taskKind() const { return m_taskKind; }

protected:
    void onLoaded() override;

private:
    void setIdString(const QString& idString);
    void rebuildResources();
    bool applyResourceSize(const tl::TLGiphyResourceSize& size);
    QList<GiphyLoadTask> buildTasks() const;
    void runTask(const GiphyLoadTask& task);
    void onCacheLoaded(bool failed);
    void actionLoadFromHttpUrl(const GiphyLoadTask& task);
    void onHttpLoaded();
    void storeLoaded();
    void applyAttributes(const VideoAttributes& attributes);
    void failAndNotify();

    GiphyMediaOwner* m_owner = nullptr;
    QString m_idString;
    bool m_isSticker = false;
    QList<tl::Ptr<tl::gif::TLFoundGifSize>> m_foundSizes;
    QList<tl::Ptr<tl::TLGiphyResourceSize>> m_resourceSizes;
    int m_selectedIndex = -1;
    std::array<std::unique_ptr<GiphyResource>, SlotCount> m_resources;
    QList<GiphyLoadTask> m_tasks;
    int m_taskKind = -1;
    QSharedPointer<HttpLoader> m_urlLoader;
    QList<QSharedPointer<HttpLoader>> m_retiredLoaders;
    QString m_targetPath;
    QSharedPointer<PhotoLocal> m_preview;
    // The probe of the bytes just loaded, and the rendition they are of (null once reset).
    std::unique_ptr<QFutureWatcher<VideoAttributes>> m_probe;
    GiphyResource* m_probed = nullptr;
    // Bytes that came over HTTPS are stored once they decode.
    bool m_storeWhenDecoded = false;
    bool m_playsAsAnimation = false;
};

} // namespace cvd::base
