#pragma once

#include "base/objects/abstractphoto.h"
#include "base/objects/cvmediadata.h"
#include "tl/core/tlptr.h"

#include <array>

namespace tl {
class TL_photo;
class TLPhoto;
class TLPhotoSize;
class TLInputPhoto;
class TLGeoPoint;
} // namespace tl

namespace cvd::base {

// One size of a schema photo made into a photo object.
struct PhotoSizeEntry
{
    QSharedPointer<AbstractPhoto> photo;
    int index = -1;
    bool cached = false;
};

// A schema photo with one photo object per size slot: "s" "m" "x" "y" "w" "full" for pictures,
// "a" "b" "c" "d" for avatars, each range smallest first.
class CVPhotoMedia final : public CVMediaData
{
public:
    static constexpr int SlotCount = 10;
    static constexpr int FullSlot = 5;

    CVPhotoMedia(const tl::TL_photo& photo, ContextModel* model);

    tl::Ptr<tl::TLInputMedia> toTLInputMedia() const override;
    tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const override;
    bool isDownloading() const override;
    void cancelDownload() override;
    bool isDownloaded() const override;
    qint32 size() const override;
    qint32 loadedSize() const override;
    bool hasPhotoFile(qint64 fileId) const override;

    // Refreshes the metadata and releases decoded pixmaps; the size slots stay.
    void updateFromTL(const tl::TL_photo& photo);

    QSharedPointer<AbstractPhoto> photoAt(int index) const;
    QSharedPointer<AbstractPhoto> photoForWidth(int width, bool avatar) const;
    QSharedPointer<AbstractPhoto> largestPhoto(bool avatar) const;
    QSharedPointer<AbstractPhoto> smallestPhoto(bool avatar) const;
    QSharedPointer<AbstractPhoto> cachedPhoto() const { return photoAt(m_cachedIndex); }
    tl::Ptr<tl::TLGeoPoint> geo() const { return m_geo; }
    void unloadPixmaps();

    tl::Ptr<tl::TLPhoto> toTLPhoto() const;
    tl::Ptr<tl::TLInputPhoto> toTLInputPhoto() const;

    static int sizeIndexFromLetter(const QString& letter);
    static QString letterFromSizeIndex(int index);
    static PhotoSizeEntry photoFromTLSize(const tl::Ptr<tl::TLPhotoSize>& size);
    static tl::Ptr<tl::TLPhotoSize> photoSizeToTL(const QString& type,
                                                  const QSharedPointer<AbstractPhoto>& photo);

private:
    void setMetadata(const tl::TL_photo& photo);

    std::array<QSharedPointer<AbstractPhoto>, SlotCount> m_photos;
    tl::Ptr<tl::TLGeoPoint> m_geo;
    int m_cachedIndex = -1;
};

} // namespace cvd::base
