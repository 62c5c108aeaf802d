/*
 * Splits a schema photo into one photo object per size slot and builds the schema forms again on
 * request. The constructor runs each size through photoFromTLSize and files the result under the
 * slot that its letter names; the lookups then scan either the picture range or the avatar range
 * of that array. Downloading is judged across the whole array, while the downloaded state and the
 * byte counts come from the full slot alone. An empty slot is a null pointer, so the scans test
 * each slot before using it.
 */
#include "base/objects/cvphotomedia.h"

#include "base/objects/photoremote.h"
#include "core/applog.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// The position in this table is the slot index, so its order must agree with FullSlot and with
// rangeOf: "full" stands at 5 and "a" at 6.
const char* const Letters[CVPhotoMedia::SlotCount] = {"s", "m", "x", "y", "w", "full", "a", "b", "c", "d"};

// A null pointer or another location variant yields a default FileLocation, so a size without a
// usable location still becomes a photo object.
FileLocation locationOf(const tl::Ptr<tl::TLFileLocation>& location)
{
    if (const auto* l = location ? location->asFileLocation() : nullptr) {
        return FileLocation{l->organizationId.value, l->fileId.value, l->accessHash.value};
    }
    return {};
}

// Both bounds are inclusive, so the loops over a range run while i <= last.
QPair<int, int> rangeOf(bool avatar)
{
    return avatar ? qMakePair(6, 9) : qMakePair(0, 5);
}

} // namespace

CVPhotoMedia::CVPhotoMedia(const tl::TL_photo& photo, ContextModel* model)
    : CVMediaData(model)
{
    setMetadata(photo);
    for (const auto& size : photo.sizes) {
        const PhotoSizeEntry entry = photoFromTLSize(size);
        // The photo is null for a missing size or a variant photoFromTLSize does not handle. The
        // index is negative for a letter outside the table and must not reach the array subscript
        // below.
        if (entry.photo.isNull() || entry.index < 0) {
            log("photomedia", LogLevel::Warn, 0, "unknown photo size");
            continue;
        }
        QSharedPointer<AbstractPhoto>& slot = m_photos[entry.index];
        // When a letter occurs twice, the first entry that holds data keeps the slot; until then a
        // later entry replaces an earlier one.
        if (slot.isNull() || slot->data().isEmpty()) {
            slot = entry.photo;
            if (entry.cached) {
                // Set when the entry really took the slot, so among several inline sizes
                // cachedPhoto refers to the last one stored.
                m_cachedIndex = entry.index;
            }
        }
    }
}

void CVPhotoMedia::setMetadata(const tl::TL_photo& photo)
{
    setId(photo.id.value);
    setAccessHash(photo.accessHash.value);
    setDate(photo.date.value);
    setCaption(photo.caption.toQString());
    m_geo = photo.geo;
}

void CVPhotoMedia::updateFromTL(const tl::TL_photo& photo)
{
    setMetadata(photo);
    unloadPixmaps();
}

tl::Ptr<tl::TLInputMedia> CVPhotoMedia::toTLInputMedia() const
{
    auto media = tl::Ptr<tl::TL_inputMediaPhoto>::create();
    media->id = toTLInputPhoto();
    return media;
}

tl::Ptr<tl::TLMessageMedia> CVPhotoMedia::toTLMessageMedia() const
{
    auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    media->photo = toTLPhoto();
    return media;
}

bool CVPhotoMedia::isDownloading() const
{
    // Avatar slots count too, so this can be true while isDownloaded already reports the full slot
    // as loaded.
    for (const auto& photo : m_photos) {
        if (photo && photo->isLoading()) {
            return true;
        }
    }
    return false;
}

void CVPhotoMedia::cancelDownload()
{
    for (const auto& photo : m_photos) {
        if (photo && photo->isLoading()) {
            photo->cancel();
        }
    }
}

bool CVPhotoMedia::isDownloaded() const
{
    // A photo without a full slot reports false, even when its smaller sizes are loaded.
    return m_photos[FullSlot] && m_photos[FullSlot]->isLoaded();
}

qint32 CVPhotoMedia::size() const
{
    // Measures the data the object holds, not the totalBytes it announces.
    return m_photos[FullSlot] ? qint32(m_photos[FullSlot]->data().size()) : 0;
}

qint32 CVPhotoMedia::loadedSize() const
{
    return m_photos[FullSlot] ? m_photos[FullSlot]->loadedBytes() : 0;
}

bool CVPhotoMedia::hasPhotoFile(qint64 fileId) const
{
    for (const auto& photo : m_photos) {
        if (photo && photo->location().fileId == fileId) {
            return true;
        }
    }
    return false;
}

QSharedPointer<AbstractPhoto> CVPhotoMedia::photoAt(int index) const
{
    return index >= 0 && index < SlotCount ? m_photos[index] : QSharedPointer<AbstractPhoto>();
}

// Chooses the first filled slot at least that wide, or the last filled one when none is wide
// enough, relying on the range running smallest first. With widths 90, 320 and 800, a request for
// 300 chooses 320 and one for 1000 chooses 800.
QSharedPointer<AbstractPhoto> CVPhotoMedia::photoForWidth(int width, bool avatar) const
{
    const auto [first, last] = rangeOf(avatar);
    int chosen = -1;
    for (int i = first; i <= last; ++i) {
        if (m_photos[i]) {
            chosen = i;
            if (m_photos[i]->width() >= width) {
                break;
            }
        }
    }
    if (chosen < 0) {
        return {};
    }
    // A larger size that is already loaded stands in for a chosen one that is not; smaller sizes
    // are not tried. If 320 is still missing and 800 is loaded, 800 is returned, otherwise the
    // unloaded 320 itself.
    if (!m_photos[chosen]->isLoaded()) {
        for (int i = chosen + 1; i <= last; ++i) {
            if (m_photos[i] && m_photos[i]->isLoaded()) {
                return m_photos[i];
            }
        }
    }
    return m_photos[chosen];
}

QSharedPointer<AbstractPhoto> CVPhotoMedia::largestPhoto(bool avatar) const
{
    // Avatar slots lie above the picture slots, so without the range an avatar size would pass for
    // the largest picture.
    const auto [first, last] = rangeOf(avatar);
    for (int i = last; i >= first; --i) {
        if (m_photos[i]) {
            return m_photos[i];
        }
    }
    return {};
}

QSharedPointer<AbstractPhoto> CVPhotoMedia::smallestPhoto(bool avatar) const
{
    const auto [first, last] = rangeOf(avatar);
    for (int i = first; i <= last; ++i) {
        if (m_photos[i]) {
            return m_photos[i];
        }
    }
    return {};
}

void CVPhotoMedia::unloadPixmaps()
{
    for (const auto& photo : m_photos) {
        if (photo) {
            photo->unload();
        }
    }
}

tl::Ptr<tl::TLPhoto> CVPhotoMedia::toTLPhoto() const
{
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = id();
    photo->accessHash = accessHash();
    photo->date = date();
    photo->caption = caption();
    photo->geo = m_geo;
    // Each size leaves with the letter of its slot, so a media object built from the result files
    // it in the same slot again.
    for (int i = 0; i < SlotCount; ++i) {
        if (m_photos[i]) {
            photo->sizes.append(photoSizeToTL(letterFromSizeIndex(i), m_photos[i]));
        }
    }
    return photo;
}

tl::Ptr<tl::TLInputPhoto> CVPhotoMedia::toTLInputPhoto() const
{
    auto input = tl::Ptr<tl::TL_inputPhoto>::create();
    input->id = id();
    input->accessHash = accessHash();
    return input;
}

int CVPhotoMedia::sizeIndexFromLetter(const QString& letter)
{
    for (int i = 0; i < SlotCount; ++i) {
        if (letter == QLatin1String(Letters[i])) {
            return i;
        }
    }
    return -1;
}

QString CVPhotoMedia::letterFromSizeIndex(int index)
{
    return index >= 0 && index < SlotCount ? QString::fromLatin1(Letters[index]) : QString();
}

// An unknown letter still produces a photo but leaves the index at -1, so callers must test both
// fields.
PhotoSizeEntry CVPhotoMedia::photoFromTLSize(const tl::Ptr<tl::TLPhotoSize>& size)
{
    PhotoSizeEntry entry;
    if (size.isNull()) {
        return entry;
    }
    if (const auto* remote = size->asPhotoSize()) {
        entry.index = sizeIndexFromLetter(remote->type.toQString());
        entry.photo = QSharedPointer<PhotoRemote>::create(locationOf(remote->location), remote->width.value,
                                                          remote->height.value, remote->size.value);
    } else if (const auto* cached = size->asPhotoSizeCached()) {
        entry.index = sizeIndexFromLetter(cached->type.toQString());
        entry.photo = QSharedPointer<PhotoRemote>::create(locationOf(cached->location), cached->width.value,
                                                          cached->height.value, cached->bytes.bytes());
        entry.cached = true;
    }
    return entry;
}

// The photo is dereferenced at once and must not be null; toTLPhoto tests the slot before calling.
tl::Ptr<tl::TLPhotoSize> CVPhotoMedia::photoSizeToTL(const QString& type,
                                                     const QSharedPointer<AbstractPhoto>& photo)
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = photo->location().fileId;
    location->organizationId = photo->location().organizationId;
    location->accessHash = photo->location().accessHash;
    // The data decides the variant, not the way the size arrived: a plain size that holds data by
    // now goes out as a cached one, bytes included.
    if (photo->data().isEmpty()) {
        auto size = tl::Ptr<tl::TL_photoSize>::create();
        size->type = type;
        size->location = location;
        size->width = photo->width();
        size->height = photo->height();
        size->size = photo->totalBytes();
        return size;
    }
    auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
    size->type = type;
    size->location = location;
    size->width = photo->width();
    size->height = photo->height();
    size->bytes = tl::core::TLstring::fromBytes(photo->data());
    return size;
}

} // namespace cvd::base
