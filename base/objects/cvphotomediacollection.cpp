/*
 * Keeps an ordered list of photo pointers, which it does not delete, and reports changes to its
 * subscribers. The list is changed before the hooks run, so they read the new state.
 */
#include "base/objects/cvphotomediacollection.h"

#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollectionsubscriber.h"

namespace cvd::base {

CVPhotoMediaCollection::~CVPhotoMediaCollection()
{
    const QList<CVPhotoMediaCollectionSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    m_subscribers.clear();
    for (CVPhotoMediaCollectionSubscriber* subscriber : snapshot) {
        // The link is cut before the hook runs, so a subscriber that moves to another collection
        // from there does not call back into this dying one.
        subscriber->m_collection = nullptr;
        subscriber->onCollectionChanged();
    }
}

template <typename F> void CVPhotoMediaCollection::forEachSubscriber(F f)
{
    const QList<CVPhotoMediaCollectionSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (CVPhotoMediaCollectionSubscriber* subscriber : snapshot) {
        // A hook may unsubscribe others. The copy keeps the iteration valid, and this test skips
        // those that have left since.
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

void CVPhotoMediaCollection::append(CVPhotoMedia* photo)
{
    m_photos.append(photo);
    forEachSubscriber([photo](CVPhotoMediaCollectionSubscriber* s) { s->onPhotoAdded(photo); });
}

void CVPhotoMediaCollection::removePhoto(qint64 fileId)
{
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        if (m_photos.at(i) != nullptr && m_photos.at(i)->id() == fileId) {
            m_photos.removeAt(i);
            forEachSubscriber([fileId](CVPhotoMediaCollectionSubscriber* s) { s->onPhotoRemoved(fileId); });
            return;
        }
    }
}

void CVPhotoMediaCollection::setPhotos(const QList<CVPhotoMedia*>& photos)
{
    m_photos = photos;
    forEachSubscriber([](CVPhotoMediaCollectionSubscriber* s) { s->onCollectionChanged(); });
}

} // namespace cvd::base
