#pragma once

#include <QtGlobal>

namespace cvd::base {

class CVPhotoMedia;
class CVPhotoMediaCollection;

// Hears of the changes of one photo collection; the hooks do nothing by default.
class CVPhotoMediaCollectionSubscriber
{
public:
    CVPhotoMediaCollectionSubscriber() = default;
    virtual ~CVPhotoMediaCollectionSubscriber();

    CVPhotoMediaCollectionSubscriber(const CVPhotoMediaCollectionSubscriber&) = delete;
    CVPhotoMediaCollectionSubscriber& operator=(const CVPhotoMediaCollectionSubscriber&) = delete;

    CVPhotoMediaCollection* collection() const { return m_collection; }
    // Moves to another collection (or none), then calls onCollectionChanged.
    void setCollection(CVPhotoMediaCollection* collection);

    virtual void onCollectionChanged() {}
    virtual void onPhotoAdded(CVPhotoMedia*) {}
    virtual void onPhotoRemoved(qint64) {}

private:
    friend class CVPhotoMediaCollection;
    CVPhotoMediaCollection* m_collection = nullptr;
};

} // namespace cvd::base
