#pragma once

#include "base/objects/cvphotomedia.h"
#include "gui/screens/abstractmediapreview.h"

#include <QList>

namespace cvd::base {
class HistoryItem;
}

// Writes down what the preview window was asked to show: the photos, and each request's type,
// message and gallery index.
class RecordingPreview : public cvd::gui::AbstractMediaPreview
{
public:
    struct Request
    {
        cvd::base::SharedMediaType type;
        cvd::base::CVMediaData* media;
        cvd::base::HistoryItem* item;
        int galleryIndex;
    };

    explicit RecordingPreview(QList<cvd::base::CVPhotoMedia*>* shown, QList<Request>* requests = nullptr)
        : m_shown(shown)
        , m_requests(requests)
    {}
    void open(cvd::base::SharedMediaType type, cvd::base::CVMediaData* media, cvd::base::HistoryItem* item,
              int galleryIndex) override
    {
        if (auto* photo = dynamic_cast<cvd::base::CVPhotoMedia*>(media)) {
            m_shown->append(photo);
        }
        if (m_requests != nullptr) {
            m_requests->append({type, media, item, galleryIndex});
        }
    }
    void closePreview() override {}

private:
    QList<cvd::base::CVPhotoMedia*>* m_shown;
    QList<Request>* m_requests;
};
