#pragma once

#include "gui/screens/mediapreviewwindow.h"

#include <QList>

namespace cvd::base {
class CVPhotoMedia;
}

// Writes down the photos the preview window was asked to show.
class RecordingPreview : public cvd::gui::MediaPreviewWindow
{
public:
    explicit RecordingPreview(QList<cvd::base::CVPhotoMedia*>* shown)
        : m_shown(shown)
    {}
    void showPhoto(cvd::base::CVPhotoMedia* photo) override { m_shown->append(photo); }

private:
    QList<cvd::base::CVPhotoMedia*>* m_shown;
};
