/*
 * Loads one GIF or sticker, either for a picker tile, when it has an owner, or for a chat message.
 * The offered sizes are sorted into slots, and buildTasks() lists the sources to try; a call to
 * download() runs one task and a later call moves on to the next. Loaded bytes land in the
 * selected slot and are probed in the background. Once they decode, the preview is set and a
 * message's HTTP download is stored. m_taskKind and m_selectedIndex tie this together: progress,
 * size and localData() are read according to them.
 */
#include "base/objects/cvgiphymedia.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/files/redirectcheck.h"
#include "base/objects/filesloader.h"
#include "base/objects/giphymediaowner.h"
#include "base/objects/httploader.h"
#include "base/objects/photolocal.h"
#include "base/objects/videofileprobe.h"
#include "core/applog.h"
#include "tl/generated/gif.h"
#include "tl/generated/tl.h"

#include <QFile>
#include <QPixmap>
#include <QSaveFile>
#include <QUrl>

#include <utility>

namespace cvd::base {

namespace {

// Seed of the second hash in idFromString(); the first uses 0, so the two hashes of one string
// differ.
constexpr size_t SecondHashSeed = 0x12ABCDEF;

// An empty type, or one that starts with a character without case such as a digit, matches neither
// way.
bool startsWithCase(const QString& type, bool upper)
{
    return !type.isEmpty() && (upper ? type.at(0).isUpper() : type.at(0).isLower());
}

QString urlPath(const QString& url)
{
    // Leaves out host and query, so two addresses of the same file on different hosts compare
    // equal.
    return QUrl(url).path(QUrl::FullyDecoded);
}

} // namespace

CVGiphyMedia::CVGiphyMedia(const tl::gif::TLFoundGif& gif, bool isSticker, GiphyMediaOwner* owner,
                           ContextModel* model)
    : CVFileMedia(model)
    , m_owner(owner)
    , m_isSticker(isSticker)
    , m_selectedIndex(1)
{
    m_foundSizes = gif.sizes;
    // The picker's result is converted to the form a message carries, so that the rest of the
    // class handles one type. It brings addresses and dimensions; the file location stays empty
    // and the file size 0.
    for (const auto& found : gif.sizes) {
        auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
        size->type = found->type;
        size->url = found->url;
        size->gifUrl = found->gifUrl;
        size->width = found->width;
        size->height = found->height;
        size->file = tl::Ptr<tl::TL_fileLocation>::create();
        size->fileSize = 0;
        m_resourceSizes.append(size);
    }
    setIdString(gif.id.toQString());
    rebuildResources();
}

// A message's GIF has no owner and starts with slot 2, the one buildTasks() then asks for first.
CVGiphyMedia::CVGiphyMedia(const tl::TL_messageMediaGiphy& gif, ContextModel* model)
    : CVFileMedia(model)
    , m_selectedIndex(2)
{
    updateFromTL(gif);
}

// Takes over the list of sizes but builds its own slots from it, so bytes that the other object
// has loaded, and its preview, are not carried over.
CVGiphyMedia::CVGiphyMedia(const CVGiphyMedia& other, GiphyMediaOwner* owner, ContextModel* model)
    : CVFileMedia(model)
    , m_owner(owner)
    , m_isSticker(other.m_isSticker)
    , m_resourceSizes(other.m_resourceSizes)
    , m_selectedIndex(1)
{
    setIdString(other.m_idString);
    rebuildResources();
}

CVGiphyMedia::~CVGiphyMedia()
{
    // The loader's callbacks hold this object. The storage loader is dealt with by the base
    // destructor.
    if (m_urlLoader) {
        m_urlLoader->cancel();
    }
}

// The service names GIFs by strings while media and cache use numbers. Objects with the same
// string get the same id and so share one cache entry.
qint64 CVGiphyMedia::idFromString(const QString& idString)
{
    const QStringView view(idString);
    return qint64((quint64(qHash(view, 0)) << 32) | quint64(qHash(view, SecondHashSeed)));
}

void CVGiphyMedia::setIdString(const QString& idString)
{
    m_idString = idString;
    setId(idFromString(idString));
}

void CVGiphyMedia::updateFromTL(const tl::TL_messageMediaGiphy& gif)
{
    const QString idString = gif.id.toQString();
    // The test for 0 covers the first call with an empty string, which equals the initial
    // m_idString and would otherwise leave the id unset.
    if (idString != m_idString || id() == 0) {
        setIdString(idString);
    }
    // Set before the slots are rebuilt, because applyResourceSize() compares the sticker or the
    // plain address depending on it.
    m_isSticker = gif.isSticker.value;
    m_resourceSizes = gif.sizes;
    rebuildResources();
}

// Sizes whose type starts with a lower-case letter are preferred; the upper-case ones are used
// only if none of the former found a slot. A slot that no size names keeps what it had.
void CVGiphyMedia::rebuildResources()
{
    int applied = 0;
    for (const auto& size : std::as_const(m_resourceSizes)) {
        if (size && startsWithCase(size->type.toQString(), false) && applyResourceSize(*size)) {
            ++applied;
        }
    }
    if (applied > 0) {
        return;
    }
    for (const auto& size : std::as_const(m_resourceSizes)) {
        if (size && startsWithCase(size->type.toQString(), true)) {
            applyResourceSize(*size);
        }
    }
}

bool CVGiphyMedia::applyResourceSize(const tl::TLGiphyResourceSize& size)
{
    auto resource = std::make_unique<GiphyResource>(GiphyResource::fromTL(size));
    // A negative index means the type has no slot here; the size is skipped and not counted as
    // applied.
    if (resource->index < 0) {
        return false;
    }
    std::unique_ptr<GiphyResource>& slot = m_resources[size_t(resource->index)];
    if (slot && !slot->data.isNull()) {
        const QString& oldUrl = m_isSticker ? slot->gifUrl : slot->url;
        const QString& newUrl = m_isSticker ? resource->gifUrl : resource->url;
        // When the new size names the same file with the same dimensions, the loaded bytes move
        // over, so a repeated message does not cause another download. A change in the host or
        // query alone does not matter.
        if (urlPath(oldUrl) == urlPath(newUrl) && slot->width == resource->width &&
            slot->height == resource->height) {
            resource->data = slot->data;
        }
    }
    slot = std::move(resource);
    return true;
}

GiphyResource* CVGiphyMedia::resource(int index) const
{
    // An index outside the slots gives null, as does a slot that was never filled.
    return index >= 0 && index < SlotCount ? m_resources[size_t(index)].get() : nullptr;
}

GiphyResource* CVGiphyMedia::selectedResource() const
{
    return resource(m_selectedIndex);
}

tl::Ptr<tl::TLInputMedia> CVGiphyMedia::toTLInputMedia() const
{
    // Without an id string the GIF cannot be named to the service, so the result is null.
    if (m_idString.isEmpty()) {
        return {};
    }
    auto media = tl::Ptr<tl::TL_inputMediaGiphy>::create();
    media->id = m_idString;
    media->isSticker = m_isSticker;
    return media;
}

tl::Ptr<tl::TLMessageMedia> CVGiphyMedia::toTLMessageMedia() const
{
    // With no sizes there would be nothing to load, so an empty media is returned instead.
    if (m_resourceSizes.isEmpty()) {
        return tl::Ptr<tl::TL_messageMediaEmpty>::create();
    }
    auto media = tl::Ptr<tl::TL_messageMediaGiphy>::create();
    media->id = m_idString;
    media->isSticker = m_isSticker;
    for (const auto& size : m_resourceSizes) {
        media->sizes.append(size);
    }
    return media;
}

// A picker tile that starts at slot 1 and has slots 1 and 2 gets four HTTP tasks: url of 1, url of
// 2, gifUrl of 1, gifUrl of 2. A message gets one slot, tried in the local cache, then over HTTP,
// then in the service's storage. If it has no slot 2, the highest filled slot is used.
QList<GiphyLoadTask> CVGiphyMedia::buildTasks() const
{
    // The wanted renditions the GIF has; without any, the largest one it has.
    QList<int> wanted;
    if (!m_owner || m_selectedIndex == 0 || m_selectedIndex == 1) {
        wanted.append(m_selectedIndex);
    }
    if (m_owner && !wanted.contains(2)) {
        wanted.append(2);
    }
    // Has to come before the wanted indexes are used below, where resource(index) is dereferenced
    // unchecked.
    wanted.removeIf([this](int index) { return resource(index) == nullptr; });
    if (wanted.isEmpty()) {
        for (int index = SlotCount - 1; index >= 0; --index) {
            if (resource(index)) {
                wanted.append(index);
                break;
            }
        }
    }
    QList<GiphyLoadTask> tasks;
    if (wanted.isEmpty()) {
        return tasks;
    }
    if (m_owner) {
        for (int index : std::as_const(wanted)) {
            tasks.append({GiphyLoadTask::Http, index, resource(index)->url});
        }
        for (int index : std::as_const(wanted)) {
            tasks.append({GiphyLoadTask::Http, index, resource(index)->gifUrl});
        }
        return tasks;
    }
    const int index = wanted.first();
    const GiphyResource* selected = resource(index);
    tasks.append({GiphyLoadTask::LocalCache, index, QString()});
    tasks.append({GiphyLoadTask::Http, index, m_isSticker ? selected->gifUrl : selected->url});
    // A rendition the service holds no file of has nothing to download there.
    if (selected->fileId != 0) {
        tasks.append({GiphyLoadTask::FileStorage, index, QString()});
    }
    return tasks;
}

// Works one step per call. For a message the first call builds the list and runs the cache task,
// the second drops it and runs HTTP, the third runs the storage task if there is one. The call
// after the last task empties the list and starts nothing; a further one builds a new list unless
// the GIF is failed.
void CVGiphyMedia::download(const QString& path)
{
    if (isDownloading()) {
        return;
    }
    if (!m_tasks.isEmpty()) {
        m_tasks.removeFirst();
    } else {
        if (isFailed()) {
            return;
        }
        // Kept for the whole chain; the path passed with later steps is not looked at.
        m_targetPath = path;
        m_tasks = buildTasks();
        if (m_tasks.isEmpty()) {
            // No rendition at all: nothing can ever be shown.
            failAndNotify();
            return;
        }
    }
    if (!m_tasks.isEmpty()) {
        runTask(m_tasks.first());
    }
}

void CVGiphyMedia::runTask(const GiphyLoadTask& task)
{
    // Kind and slot are set before anything starts, because the notification below and the
    // loaders' callbacks lead to methods that read them.
    m_taskKind = task.kind;
    m_selectedIndex = task.sizeIndex;
    // The failure of the previous task must not count against this one.
    setFailed(false);
    notifyChanged();
    const GiphyResource* selected = selectedResource();
    switch (task.kind) {
    case GiphyLoadTask::Http:
        actionLoadFromHttpUrl(task);
        break;
    case GiphyLoadTask::FileStorage:
        setAccessHash(selected->accessHash);
        // Fetched by the rendition's own file id but cached under id(), since localData() asks the
        // cache for that key.
        if (!startLoader({organizationId(), selected->fileId, accessHash(), dcId()}, selected->fileSize,
                         m_targetPath, FilesLoader::GifCache, id(), false,
                         [this](bool failed, const QString& error) { onLoadFinished(failed, error); })) {
            failAndNotify();
        }
        break;
    case GiphyLoadTask::LocalCache:
        setAccessHash(selected->accessHash);
        // Looks in local storage only. It has its own callback because a miss is normal here:
        // onLoadFinished() would report it to the context as a failed download.
        if (!startLoader({organizationId(), id(), accessHash(), dcId()}, 0, m_targetPath,
                         FilesLoader::GifCache, id(), true,
                         [this](bool failed, const QString&) { onCacheLoaded(failed); })) {
            failAndNotify();
        }
        break;
    default:
        break;
    }
}

void CVGiphyMedia::onCacheLoaded(bool failed)
{
    // Anything but a loader that is done counts as a miss. It is read before releaseLoader(),
    // after which the state would be idle.
    setFailed(loaderState() != FilesLoader::Done);
    if (!failed && !isFailed()) {
        // The bytes came from the cache, so they need not be written back.
        m_storeWhenDecoded = false;
        onLoaded();
    } else {
        notifyChanged();
    }
    releaseLoader();
}

void CVGiphyMedia::actionLoadFromHttpUrl(const GiphyLoadTask& task)
{
    if (task.url.isEmpty()) {
        log(nullptr, LogLevel::Error, 0, "CVGiphyMedia::actionLoadFromHttpUrl() url is empty");
        failAndNotify();
        return;
    }
    // The service's renditions are fetched over HTTPS only; any other scheme is refused.
    const QUrl url(task.url);
    if (url.scheme() != QLatin1String("https")) {
        log(nullptr, LogLevel::Error, 0, "CVGiphyMedia::actionLoadFromHttpUrl() url is not https");
        failAndNotify();
        return;
    }
    // A message's address is its sender's choice: a load from another host would tell that host
    // the recipient's address and that the chat was opened.
    if (!m_owner && !net::isGifServiceHost(url)) {
        log(nullptr, LogLevel::Warn, 0,
            "CVGiphyMedia::actionLoadFromHttpUrl() url is not on the GIF service");
        failAndNotify();
        return;
    }
    if (m_urlLoader) {
        // The former loader is cancelled before another takes its place; it is kept in the list,
        // not let go here.
        m_urlLoader->cancel();
        m_retiredLoaders.append(m_urlLoader);
    }
    // Picker tiles and messages have separate timeouts. Both callbacks return to this object, one
    // for progress and one for the end.
    m_urlLoader = HttpLoadManager::instance()->load(
        task.url, [this] { notifyChanged(); }, [this] { onHttpLoaded(); },
        m_owner ? PickerTimeoutMs : MessageTimeoutMs);
    if (!m_urlLoader) {
        failAndNotify();
    }
}

void CVGiphyMedia::onHttpLoaded()
{
    if (m_urlLoader && m_urlLoader->state() == HttpLoader::Done) {
        // HTTP bytes are not in the cache yet; they are written once the probe has shown that they
        // decode.
        m_storeWhenDecoded = true;
        onLoaded();
        return;
    }
    if (m_urlLoader && m_urlLoader->state() == HttpLoader::Failed) {
        setFailed(true);
    }
    if (isFailed()) {
        const QString url = m_urlLoader ? m_urlLoader->url() : QString();
        const QString error = m_urlLoader ? m_urlLoader->errorString() : QString();
        log(nullptr, LogLevel::Error, 0, "giphy url download failed:", url, ", error:", error);
        // The context hears of the failure only for a message's GIF that was to be saved to a
        // chosen file; otherwise the refresh below is the only sign.
        if (!m_owner && !m_targetPath.isEmpty() && context()) {
            context()->notifyFileMediaLoadFailed(this);
        }
    }
    notifyChanged();
}

// Runs after a successful probe. Picker GIFs are not stored; a message's go to the cache under the
// id or, if a target path was given, into that file.
void CVGiphyMedia::storeLoaded()
{
    DataCache* cache = context() ? context()->dataCache() : nullptr;
    if (m_owner || cache == nullptr) {
        return;
    }
    const QByteArray bytes = localData();
    if (m_targetPath.isEmpty()) {
        cache->putGiphy(id(), bytes);
        return;
    }
    // The path is recorded only once the bytes are in the file.
    QSaveFile file(m_targetPath);
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves an existing file as it was and records no path.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        cache->setDocumentPath(id(), m_targetPath);
    }
}

// The first call that finds bytes copies them from the current task's source into the selected
// slot; later calls return that copy. This is why the method, though const, changes the slot.
QByteArray CVGiphyMedia::localData() const
{
    GiphyResource* selected = selectedResource();
    if (selected == nullptr) {
        return {};
    }
    if (selected->data.isNull()) {
        QByteArray bytes;
        if (m_taskKind == GiphyLoadTask::LocalCache || m_taskKind == GiphyLoadTask::FileStorage) {
            const DataCache* cache = context() ? context()->dataCache() : nullptr;
            bytes = cache ? cache->getGiphy(id()) : QByteArray();
        } else if (m_taskKind == GiphyLoadTask::Http && m_urlLoader) {
            bytes = m_urlLoader->data();
        }
        // Nothing found keeps the data null, so the GIF does not count as downloaded.
        if (!bytes.isEmpty()) {
            selected->data = bytes;
        }
    }
    return selected->data;
}

void CVGiphyMedia::onLoaded()
{
    const QByteArray data = localData();
    if (data.isEmpty()) {
        log(nullptr, LogLevel::Error, 0, "CVGiphyMedia::onLoaded() giphyData is null");
        failAndNotify();
        return;
    }
    if (!m_probe) {
        m_probe = std::make_unique<QFutureWatcher<VideoAttributes>>();
        QObject::connect(m_probe.get(), &QFutureWatcherBase::finished, m_probe.get(), [this] {
            // cancelDownload() clears m_probed, so the result of a probe that was still running is
            // ignored here.
            if (m_probed != nullptr && m_probe->future().resultCount() > 0) {
                applyAttributes(m_probe->result());
            }
        });
    }
    // Marks the slot under test: until the probe ends, isDownloading() is true and isDownloaded()
    // false, though the bytes are already there.
    m_probed = selectedResource();
    m_probe->setFuture(probeVideoData(data));
}

void CVGiphyMedia::applyAttributes(const VideoAttributes& attributes)
{
    // Both marks are cleared first, so the GIF already counts as downloaded when the notification
    // below goes out.
    GiphyResource* probed = std::exchange(m_probed, nullptr);
    const bool store = std::exchange(m_storeWhenDecoded, false);
    // A usable GIF needs both dimensions and a first frame, from which the preview is made.
    if (attributes.width != 0 && attributes.height != 0 && !attributes.firstFrame.isNull()) {
        m_playsAsAnimation = attributes.animated;
        m_preview =
            QSharedPointer<PhotoLocal>::create(organizationId(), QPixmap::fromImage(attributes.firstFrame));
        if (store) {
            storeLoaded();
        }
        notifyChanged();
        return;
    }
    log(nullptr, LogLevel::Warn, 0, "CVGiphyMedia::onLoaded() getting gif video attributes is failed ( url:",
        m_isSticker ? probed->gifUrl : probed->url, ")");
    // Bytes that do not decode are not kept: the GIF is failed, not downloaded.
    probed->data = QByteArray();
    failAndNotify();
}

void CVGiphyMedia::failAndNotify()
{
    setFailed(true);
    notifyChanged();
}

// A picker GIF redraws its tile in the owner; a message's GIF refreshes the messages that show it.
void CVGiphyMedia::notifyChanged()
{
    if (m_owner) {
        m_owner->updateTile(id());
    } else if (model()) {
        model()->updateMessagesOf(this, false);
    }
}

bool CVGiphyMedia::isDownloading() const
{
    // Loaded bytes count as downloaded once they decode.
    if (m_probed != nullptr) {
        return true;
    }
    switch (m_taskKind) {
    case GiphyLoadTask::LocalCache:
    case GiphyLoadTask::FileStorage:
        return CVFileMedia::isDownloading();
    case GiphyLoadTask::Http:
        return m_urlLoader && m_urlLoader->state() == HttpLoader::Loading;
    default:
        return false;
    }
}

void CVGiphyMedia::cancelDownload()
{
    // The bytes under test are dropped and the mark cleared, so the GIF does not pass as
    // downloaded without having been checked.
    if (m_probed != nullptr) {
        std::exchange(m_probed, nullptr)->data = QByteArray();
    }
    switch (m_taskKind) {
    case GiphyLoadTask::LocalCache:
    case GiphyLoadTask::FileStorage:
        CVFileMedia::cancelDownload();
        break;
    case GiphyLoadTask::Http:
        if (m_urlLoader) {
            m_urlLoader->cancel();
            // With the loader gone, localData() cannot pick up what it had received so far.
            m_urlLoader.reset();
        }
        break;
    default:
        break;
    }
}

bool CVGiphyMedia::isDownloaded() const
{
    const GiphyResource* selected = selectedResource();
    return !isFailed() && selected && !selected->data.isNull() && m_probed == nullptr;
}

// The total belongs to the running source: the storage task knows it from the rendition, HTTP from
// its loader, and without a loader it is 0.
qint32 CVGiphyMedia::size() const
{
    switch (m_taskKind) {
    case GiphyLoadTask::LocalCache:
        return CVFileMedia::size();
    case GiphyLoadTask::FileStorage:
        return selectedResource() ? selectedResource()->fileSize : 0;
    case GiphyLoadTask::Http:
        return m_urlLoader ? qint32(m_urlLoader->totalBytes()) : 0;
    default:
        return 0;
    }
}

qint32 CVGiphyMedia::loadedSize() const
{
    switch (m_taskKind) {
    // The cache and storage tasks both run on the loader of CVFileMedia, so its count applies.
    case GiphyLoadTask::LocalCache:
    case GiphyLoadTask::FileStorage:
        return CVFileMedia::loadedSize();
    case GiphyLoadTask::Http:
        return m_urlLoader ? qint32(m_urlLoader->receivedBytes()) : 0;
    default:
        return 0;
    }
}

QSharedPointer<AbstractPhoto> CVGiphyMedia::thumbnail() const
{
    return m_preview;
}

void CVGiphyMedia::reset()
{
    // Cancelled while the task kind and the selected slot still describe the running load. Only
    // the selected slot loses its bytes; other slots keep theirs.
    cancelDownload();
    releaseLoader();
    if (GiphyResource* selected = selectedResource()) {
        selected->data = QByteArray();
    }
    m_preview.reset();
    // With the list empty, the next download() does not continue the old chain.
    m_tasks.clear();
}

} // namespace cvd::base
