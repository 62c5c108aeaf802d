/*
 * Keeps a subscriber's link and the collection's subscriber set in step, so that a move or the
 * subscriber's destruction leaves no stale entry behind.
 */
#include "base/objects/cvphotomediacollectionsubscriber.h"

#include "base/objects/cvphotomediacollection.h"

namespace cvd::base {

CVPhotoMediaCollectionSubscriber::~CVPhotoMediaCollectionSubscriber()
{
    if (m_collection != nullptr) {
        m_collection->unsubscribe(this);
    }
}

void CVPhotoMediaCollectionSubscriber::setCollection(CVPhotoMediaCollection* collection)
{
    if (m_collection != nullptr) {
        m_collection->unsubscribe(this);
    }
    m_collection = collection;
    if (m_collection != nullptr) {
        m_collection->subscribe(this);
    }
    // Runs even for null or an unchanged collection.
    onCollectionChanged();
}

} // namespace cvd::base
