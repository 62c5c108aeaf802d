#pragma once

#include <QList>
#include <QSet>

namespace cvd::base {

class CVPhotoMedia;
class CVPhotoMediaCollectionSubscriber;

// An ordered set of photos (a business gallery, a message gallery) that tells its subscribers.
class CVPhotoMediaCollection
{
public:
    CVPhotoMediaCollection() = default;
    ~CVPhotoMediaCollection();

    CVPhotoMediaCollection(const CVPhotoMediaCollection&) = delete;
    CVPhotoMediaCollection& operator=(const CVPhotoMediaCollection&) = delete;

    const QList<CVPhotoMedia*>& photos() const { return m_photos; }
    int count() const { return int(m_photos.size()); }
    CVPhotoMedia* at(int index) const
    {
        return index >= 0 && index < m_photos.size() ? m_photos.at(index) : nullptr;
    }
    void append(CVPhotoMedia* photo);
    // Removes the first photo of that media id; nobody hears of an id that is not here.
    void removePhoto(qint64 fileId);
    void setPhotos(const QList<CVPhotoMedia*>& photos);

    void subscribe(CVPhotoMediaCollectionSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void unsubscribe(CVPhotoMediaCollectionSubscriber* subscriber) { m_subscribers.remove(subscriber); }

private:
    template <typename F> void forEachSubscriber(F f);

    QList<CVPhotoMedia*> m_photos;
    QSet<CVPhotoMediaCollectionSubscriber*> m_subscribers;
};

} // namespace cvd::base
